/*
 * Checks how a culture is found by name, and how a requested name is resolved, with a fallback and
 * a log entry when it is unknown.
 */
#include "platform/services/culture.hpp"
#include "platform/services/log.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(Culture, FindsBuiltInsByAnySpelling) {
    for (const char* name : {"pt-BR", "pt_BR", "PT-br", "pt_br"}) {
        auto culture = fr::findCulture(name);
        ASSERT_TRUE(culture) << name;
        EXPECT_EQ(culture->name, "pt-BR");
        EXPECT_EQ(culture->currencySymbol, "R$");
        EXPECT_EQ(culture->decimalSeparator, ",");
    }
    for (const fr::Culture& culture : fr::builtInCultures())
        EXPECT_EQ(fr::findCulture(culture.name)->name, culture.name);
    // Letter case and "_" for "-" are forgiven, but a bare language, an encoding suffix or a
    // trailing space is no match.
    for (const char* name : {"", "pt", "pt-BR.UTF-8", "xx-YY", "en-US "}) EXPECT_FALSE(fr::findCulture(name)) << name;
    EXPECT_EQ(fr::builtInCultures().front().name, "en-US");
    EXPECT_EQ(fr::findCulture("de-de")->currencySymbol, "\xE2\x82\xAC");
}

TEST(Culture, ResolvesTheRequestedName) {
    fr::Log log;
    log.setEcho(nullptr);
    EXPECT_EQ(fr::resolveCulture("de_DE", log, nullptr).name, "de-DE");
    // Must come before the next call, which adds the entry that the later checks count.
    EXPECT_TRUE(log.recent().empty());

    EXPECT_EQ(fr::resolveCulture("xx-YY", log, nullptr).name, "en-US");
    ASSERT_EQ(log.recent().size(), 1u);
    EXPECT_TRUE(log.contains("xx-YY"));
}
