/*
 * Checks how a browser language tag turns into one of the game's cultures, first as a plain
 * mapping and then through a faked navigator object. The fake replaces node's global navigator and
 * stays in place until the next call, so the second test installs one before each group of reads.
 */
#include "platform/web/web_culture.hpp"

#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include "platform/services/log.hpp"

namespace {

// Puts a navigator with these languages (a JSON list) and this language in node's place.
// (JavaScript, left as written: clang-format would split "===" into "== =".)
// clang-format off
EM_JS(void, fakeNavigator, (const char* languages, const char* language), {
    var value = {language : UTF8ToString(language)};
    var list = JSON.parse(UTF8ToString(languages));
    if (list) value.languages = list;
    Object.defineProperty(globalThis, "navigator", {value : value, configurable : true});
});
// clang-format on

}  // namespace

TEST(WebCulture, BrowserLanguagesMapOntoTheBuiltIns) {
    // An unlisted region falls back by language, so de-AT gives de-DE, and an empty tag gives
    // en-US silently. A tag with no matching language, such as xx-YY, also gives en-US but logs
    // one line.
    const struct {
        const char* tag;
        const char* culture;
        bool logs;
    } cases[] = {
        {"pt-BR", "pt-BR", false}, {"de-de", "de-DE", false},  {"en-GB", "en-GB", false}, {"de-AT", "de-DE", false},
        {"fr-CA", "fr-FR", false}, {"es-419", "es-ES", false}, {"ja", "ja-JP", false},    {"en", "en-US", false},
        {"en-AU", "en-US", false}, {"", "en-US", false},       {"xx-YY", "en-US", true},  {"e", "en-US", true},
    };
    fr::Log log;
    log.setEcho(nullptr);
    for (const auto& c : cases) {
        log.clear();
        EXPECT_EQ(fr::cultureForLanguage(c.tag, log).name, c.culture) << c.tag;
        EXPECT_EQ(log.recent().size(), c.logs ? 1u : 0u) << c.tag;
    }
}

TEST(WebCulture, SystemCultureReadsTheNavigator) {
    fr::Log log;
    log.setEcho(nullptr);
    fakeNavigator("[\"pt-BR\", \"en-US\"]", "en-US");
    EXPECT_EQ(fr::systemCulture(log).name, "pt-BR");
    EXPECT_EQ(fr::resolveCulture("", log, fr::systemCulture).name, "pt-BR");
    EXPECT_EQ(fr::resolveCulture("de_DE", log, fr::systemCulture).name, "de-DE");
    // JSON null leaves the languages property out, so the single language is what remains to be
    // read.
    fakeNavigator("null", "ja-JP");
    EXPECT_EQ(fr::systemCulture(log).name, "ja-JP");
    EXPECT_TRUE(log.recent().empty());
}
