/*
 * Checks three ways to get a culture: lookup by name, lookup with a logged fallback, and building
 * one from the parts of a formatted number. The first two draw on the built-in table, whose first
 * entry, en-US, is also the expected fallback. The third compares the parsed fields with a table
 * of cases, then hands the same culture to formatCurrency, so parsing and formatting are tested as
 * one chain.
 */
#include "platform/services/culture.hpp"
#include "platform/services/log.hpp"
#include "platform/services/number_text.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(Culture, FindsBuiltInsByAnySpelling) {
    // Letter case and the choice of hyphen or underscore must not matter, while the culture found
    // carries its canonical name.
    for (const char* name : {"pt-BR", "pt_BR", "PT-br", "pt_br"}) {
        auto culture = fr::findCulture(name);
        ASSERT_TRUE(culture) << name;
        EXPECT_EQ(culture->name, "pt-BR");
        EXPECT_EQ(culture->currencySymbol, "R$");
        EXPECT_EQ(culture->decimalSeparator, ",");
    }
    for (const fr::Culture& culture : fr::builtInCultures())
        EXPECT_EQ(fr::findCulture(culture.name)->name, culture.name);
    // Matching is otherwise exact: a bare language, an encoding suffix or a trailing space finds
    // nothing, and no near match is offered.
    for (const char* name : {"", "pt", "pt-BR.UTF-8", "xx-YY", "en-US "}) EXPECT_FALSE(fr::findCulture(name)) << name;
    EXPECT_EQ(fr::builtInCultures().front().name, "en-US");
    EXPECT_EQ(fr::findCulture("de-de")->currencySymbol, "\xE2\x82\xAC");
}

TEST(Culture, ResolvesTheRequestedName) {
    fr::Log log;
    log.setEcho(nullptr);
    EXPECT_EQ(fr::resolveCulture("de_DE", log, nullptr).name, "de-DE");
    EXPECT_TRUE(log.recent().empty());

    // The known name above logged nothing, so the count of one below belongs to this fallback
    // alone.
    EXPECT_EQ(fr::resolveCulture("xx-YY", log, nullptr).name, "en-US");
    ASSERT_EQ(log.recent().size(), 1u);
    EXPECT_TRUE(log.contains("xx-YY"));
}

// A browser's own money format, as its number formatter splits a negative amount: the
// cultures that no built-in covers come out with their own symbol, order, separators and
// sign; parts without a currency or a number give none.
TEST(Culture, ReadFromANumberFormattersParts) {
    const std::string nbsp = "\xC2\xA0";
    // Some expected strings are split after a hex escape because the escape would otherwise
    // swallow the digits that follow it.
    const struct {
        const char* name;
        // One part per line, as type, tab, value. The group size comes from the digits between
        // separators: 1, 234, 567 gives 3.
        std::string parts;
        const char* symbol;
        bool symbolFirst, spaced;
        const char* group;
        const char* decimal;
        int groupSize, decimals;
        fr::NegativeForm negative;
        const char* formatted;  // formatCurrency(-1234.5)
    } cases[] = {
        {"it-IT",
         "minusSign\t-\ninteger\t1\ngroup\t.\ninteger\t234\ngroup\t.\ninteger\t567\ndecimal\t,"
         "\nfraction\t89\nliteral\t" +
             nbsp + "\ncurrency\t\xE2\x82\xAC",
         "\xE2\x82\xAC", false, true, ".", ",", 3, 2, fr::NegativeForm::MinusFirst, "-1.234,50 \xE2\x82\xAC"},
        {"de-CH",
         "currency\tCHF\nminusSign\t-"
         "\ninteger\t1\ngroup\t\xE2\x80\x99\ninteger\t234\ngroup\t\xE2\x80\x99\ninteger\t567\n"
         "decimal\t.\nfraction\t89",
         "CHF", true, false, "\xE2\x80\x99", ".", 3, 2, fr::NegativeForm::MinusBeforeNumber,
         "CHF-1\xE2\x80\x99"
         "234.50"},
        {"pt-PT",
         "minusSign\t-\ninteger\t1\ngroup\t" + nbsp + "\ninteger\t234\ngroup\t" + nbsp +
             "\ninteger\t567\ndecimal\t,\nfraction\t89\nliteral\t" + nbsp + "\ncurrency\t\xE2\x82\xAC",
         "\xE2\x82\xAC", false, true, " ", ",", 3, 2, fr::NegativeForm::MinusFirst, "-1 234,50 \xE2\x82\xAC"},
        {"ja-JP", "minusSign\t-\ncurrency\t\xEF\xBF\xA5\ninteger\t1\ngroup\t,\ninteger\t234\ngroup\t,\ninteger\t568",
         "\xEF\xBF\xA5", true, false, ",", ".", 3, 0, fr::NegativeForm::MinusFirst,
         "-\xEF\xBF\xA5"
         "1,235"},
        {"nl-NL",
         "currency\t\xE2\x82\xAC\nliteral\t" + nbsp +
             "\nminusSign\t-\ninteger\t1\ngroup\t.\ninteger\t234\ngroup\t.\ninteger\t567\ndecimal\t,\nfraction\t89",
         "\xE2\x82\xAC", true, true, ".", ",", 3, 2, fr::NegativeForm::MinusBeforeNumber, "\xE2\x82\xAC -1.234,50"},
    };
    // A list with no decimal part, as for ja-JP, must give zero decimals and "." as separator.
    // No-break spaces in the parts are expected back as plain spaces.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto culture = fr::cultureFromFormatParts(c.name, c.parts);
        ASSERT_TRUE(culture);
        EXPECT_EQ(culture->name, c.name);
        EXPECT_EQ(culture->currencySymbol, c.symbol);
        EXPECT_EQ(culture->symbolFirst, c.symbolFirst);
        EXPECT_EQ(culture->symbolSpaced, c.spaced);
        EXPECT_EQ(culture->groupSeparator, c.group);
        EXPECT_EQ(culture->decimalSeparator, c.decimal);
        EXPECT_EQ(culture->groupSize, c.groupSize);
        EXPECT_EQ(culture->currencyDecimals, c.decimals);
        EXPECT_EQ(culture->negativeForm, c.negative);
        // -1234.5 is exact in binary, so the ja-JP row rounds a true tie, and expects 1,235 rather
        // than the even 1,234.
        EXPECT_EQ(fr::formatCurrency(-1234.5f, *culture), c.formatted);
    }
    EXPECT_FALSE(fr::cultureFromFormatParts("xx", "integer\t1\ndecimal\t.\nfraction\t00"));
    EXPECT_FALSE(fr::cultureFromFormatParts("xx", "currency\t$"));
    EXPECT_FALSE(fr::cultureFromFormatParts("xx", ""));
}
