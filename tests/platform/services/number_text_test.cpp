/*
 * Checks how floats become text, as money and as plain numbers, under the rules of a culture. The
 * tables compare whole strings, so sign, symbol, separators and digits are checked together. Tests
 * that need unusual rules change a local copy of a built-in culture, which leaves the shared ones
 * as they are.
 */
#include "platform/services/number_text.hpp"
#include "platform/services/culture.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// The statics keep one copy of each culture, so the returned reference stays valid between calls.
// A name other than "pt-BR" or "de-DE" gives en-US, so a table row for a further culture needs a
// branch here first.
const fr::Culture& culture(const char* name) {
    static const fr::Culture enUS = *fr::findCulture("en-US");
    static const fr::Culture ptBR = *fr::findCulture("pt-BR");
    static const fr::Culture deDE = *fr::findCulture("de-DE");
    std::string n = name;
    return n == "pt-BR" ? ptBR : n == "de-DE" ? deDE : enUS;
}

struct CurrencyCase {
    const char* culture;
    float value;
    // -1 leaves the count to the culture: 1234.5 in en-US then shows two decimals, "$1,234.50".
    int decimals;
    const char* text;
};

// NaN is unequal even to itself, so the tests compare the resulting text and not the number.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

}  // namespace

TEST(NumberText, CurrencyTexts) {
    // Rounding happens twice: first to seven significant digits, then to the decimals asked for.
    // So 1234567.5 becomes 1234568 and shows as "$1,234,568.00". The sign is settled after that,
    // which is why -0.004 at two decimals has no minus. Grouping also uses the rounded figure:
    // 99999.5 gains a digit and shows as "$100,000".
    const CurrencyCase cases[] = {
        {"en-US", 0.0f, 0, "$0"},
        {"en-US", 1234.5f, 2, "$1,234.50"},
        {"en-US", 1.5f, 6, "$1.500000"},
        {"en-US", 1234.5f, -1, "$1,234.50"},
        {"pt-BR", 0.0f, 0, "R$ 0"},
        {"pt-BR", 1234.5f, 2, "R$ 1.234,50"},
        {"pt-BR", 1.5f, 6, "R$ 1,500000"},
        {"de-DE", 0.0f, 0, "0 \xE2\x82\xAC"},
        {"de-DE", 1234.5f, 2, "1.234,50 \xE2\x82\xAC"},
        {"de-DE", 1.5f, 6, "1,500000 \xE2\x82\xAC"},
        // Negatives in each culture's negative form.
        {"en-US", -1.0f, 2, "-$1.00"},
        {"en-US", -50.0f, 0, "-$50"},
        {"pt-BR", -1.0f, 2, "-R$ 1,00"},
        {"de-DE", -1234.5f, 2, "-1.234,50 \xE2\x82\xAC"},
        // A figure that shows as zero has no minus.
        {"en-US", -0.0f, 2, "$0.00"},
        {"en-US", -0.004f, 2, "$0.00"},
        // Halves away from zero, after the seven significant digits of a float.
        {"en-US", 99999.5f, 0, "$100,000"},
        {"en-US", 0.125f, 2, "$0.13"},
        {"en-US", -0.125f, 2, "-$0.13"},
        {"en-US", 1234567.5f, 2, "$1,234,568.00"},
        {"en-US", 0.015f, 2, "$0.02"},   // 0.01499999966... is 0.01500000 at seven digits
        {"en-US", 2.4999999f, 0, "$3"},  // 2.49999988... is 2.500000 at seven digits
        {"en-US", 0.6f, 0, "$1"},
        {"en-US", 0.0004f, 2, "$0.00"},
        {"en-US", 999.9996f, 3, "$1,000.000"},
        // Far beyond any integer type.
        {"en-US", 2e18f, 6, "$2,000,000,000,000,000,000.000000"},
        {"en-US", std::numeric_limits<float>::max(), 0, "$340,282,300,000,000,000,000,000,000,000,000,000,000"},
        {"en-US", std::numeric_limits<float>::denorm_min(), 6, "$0.000000"},
        // What the money display builds on: C0, C and C3 to C6 of the divided figure.
        {"en-US", 950.0f, 0, "$950"},
        {"en-US", 12345.0f, 0, "$12,345"},
        {"en-US", 99999.0f, 0, "$99,999"},
        {"en-US", 100000.0f / 1000.0f, -1, "$100.00"},
        {"en-US", 123456.0f / 1000.0f, -1, "$123.46"},
        {"en-US", 1234567.0f / 1e6f, 3, "$1.235"},
        {"en-US", 1500000.0f / 1e6f, 3, "$1.500"},
        {"en-US", 2.5e9f / 1e9f, 4, "$2.5000"},
        {"en-US", 3.2e12f / 1e12f, 5, "$3.20000"},
        {"en-US", 2e18f / 1e15f, 6, "$2,000.000000"},
        {"pt-BR", 12345.0f, 0, "R$ 12.345"},
        // Not a sum of money: no symbol.
        {"en-US", kNaN, 0, "NaN"},
        {"de-DE", kNaN, 2, "NaN"},
        {"en-US", kInf, 2, "Infinity"},
        {"pt-BR", -kInf, 2, "-Infinity"},
    };
    for (const CurrencyCase& c : cases)
        EXPECT_EQ(fr::formatCurrency(c.value, culture(c.culture), c.decimals), c.text)
            << c.culture << " " << c.value << " with " << c.decimals << " decimals";
}

TEST(NumberText, NegativeForms) {
    fr::Culture before = *fr::findCulture("en-US");
    fr::Culture after = *fr::findCulture("de-DE");
    // Each form is tried with the symbol before and after the number, because one layout alone
    // can't tell them all apart. With the symbol last, MinusFirst and MinusBeforeNumber look the
    // same; with it first, MinusAfterNumber and MinusLast do.
    const struct {
        fr::NegativeForm form;
        const char* symbolFirst;
        const char* symbolLast;
    } cases[] = {
        {fr::NegativeForm::MinusFirst, "-$1.50", "-1,50 \xE2\x82\xAC"},
        {fr::NegativeForm::MinusBeforeNumber, "$-1.50", "-1,50 \xE2\x82\xAC"},
        {fr::NegativeForm::MinusAfterNumber, "$1.50-", "1,50- \xE2\x82\xAC"},
        {fr::NegativeForm::MinusLast, "$1.50-", "1,50 \xE2\x82\xAC-"},
        {fr::NegativeForm::Parentheses, "($1.50)", "(1,50 \xE2\x82\xAC)"},
    };
    for (const auto& c : cases) {
        before.negativeForm = after.negativeForm = c.form;
        EXPECT_EQ(fr::formatCurrency(-1.5f, before, 2), c.symbolFirst);
        EXPECT_EQ(fr::formatCurrency(-1.5f, after, 2), c.symbolLast);
    }
}

TEST(NumberText, GroupingFollowsTheCulture) {
    fr::Culture c = *fr::findCulture("en-US");
    // A group size of 0 turns grouping off.
    c.groupSize = 0;
    EXPECT_EQ(fr::formatCurrency(1234567.0f, c, 0), "$1234567");
    // Groups are counted from the right, so 1234567 splits into 123 and 4567. The four digits of
    // 1234 fill one group exactly and get no leading separator.
    c.groupSize = 4;
    c.groupSeparator.assign(1, '\'');
    EXPECT_EQ(fr::formatCurrency(1234567.0f, c, 0), "$123'4567");
    EXPECT_EQ(fr::formatCurrency(1234.0f, c, 0), "$1234");
    EXPECT_EQ(fr::formatCurrency(123456.0f, *fr::findCulture("fr-FR"), 2), "123 456,00 \xE2\x82\xAC");
    // With no decimals argument the culture decides, and ja-JP shows none, so 1234.4 ends as
    // 1,234. The expected text is split in two because a hex escape takes in every hex digit that
    // follows: joined up, the "1" would become part of the \xA5 escape.
    EXPECT_EQ(fr::formatCurrency(1234.4f, *fr::findCulture("ja-JP")),
              "\xC2\xA5"
              "1,234");
}

TEST(NumberText, GeneralTexts) {
    // General texts have up to seven significant digits, no grouping and no trailing zeros.
    // Exponents begin at 1E+07 and, for small values, show at 1E-05, while 0.0001 stays plain.
    // Some literals change before formatting: floats near ten million are 1 apart, so 9999999.5f
    // is already 10000000, and 16777217.0f is stored as 16777216.
    const struct {
        const char* culture;
        float value;
        const char* text;
    } cases[] = {
        {"en-US", 0.0f, "0"},
        {"en-US", -0.0f, "0"},
        {"en-US", -50.0f, "-50"},
        {"en-US", 2.5f, "2.5"},
        {"pt-BR", 2.5f, "2,5"},
        {"de-DE", 1234567.0f, "1234567"},
        {"en-US", 0.1f, "0.1"},
        {"en-US", 1.0f / 3.0f, "0.3333333"},
        {"en-US", 123456.7f, "123456.7"},
        {"en-US", 16777217.0f, "1.677722E+07"},
        {"en-US", 9999999.0f, "9999999"},
        {"en-US", 9999999.5f, "1E+07"},
        {"en-US", 1.5e9f, "1.5E+09"},
        {"pt-BR", 1.5e9f, "1,5E+09"},
        {"en-US", -2147483648.0f, "-2.147484E+09"},
        {"en-US", 0.0001f, "0.0001"},
        {"en-US", 0.00001f, "1E-05"},
        {"en-US", 1.25e-20f, "1.25E-20"},
        {"en-US", std::numeric_limits<float>::max(), "3.402823E+38"},
        {"en-US", kNaN, "NaN"},
        {"en-US", kInf, "Infinity"},
        {"en-US", -kInf, "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fr::formatGeneral(c.value, culture(c.culture)), c.text) << c.culture << " " << c.value;
}
