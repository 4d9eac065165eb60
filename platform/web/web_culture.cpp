/*
 * Reads the browser's preferred language and picks a built-in culture for it, from the closest
 * match to the loosest: by name, by language alone, then the default.
 */
#include "platform/web/web_culture.hpp"

#include <emscripten/emscripten.h>

#include <string>

#include "platform/log.hpp"

namespace {

// Writes the browser's first language into `out` (empty where there is no navigator).
// clang-format off
EM_JS(void, fr_browser_language, (char* out, int capacity), {
    var tag = "";
    try {
        if (typeof navigator !== "undefined") {
            // The languages list may be missing or empty, so each step falls through to the next
            // and ends at an empty string.
            tag = (navigator.languages && navigator.languages[0]) || navigator.language || "";
        }
    } catch (e) {
    }
    stringToUTF8(String(tag), out, capacity);
});
// clang-format on

char lower(char c) {
    // ASCII only, so the result does not depend on the C locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameLanguage(std::string_view tag, std::string_view culture) {
    const std::size_t end = tag.find_first_of("-_");
    // Without a separator `end` is npos and the whole tag is the language. Comparing sizes next
    // keeps "fil" from matching "fi".
    const std::string_view language = tag.substr(0, end);
    const std::string_view cultureLanguage = culture.substr(0, culture.find('-'));
    if (language.size() != cultureLanguage.size()) return false;
    for (std::size_t i = 0; i < language.size(); ++i)
        if (lower(language[i]) != lower(cultureLanguage[i])) return false;
    return true;
}

}  // namespace

namespace fr {

Culture cultureForLanguage(std::string_view tag, Log& log) {
    if (tag.empty()) return defaultCulture();
    if (auto culture = findCulture(tag)) return *culture;
    // Built-ins in their order, en-US first: "en-AU" gives en-US rather than en-GB.
    for (const Culture& culture : builtInCultures())
        if (sameLanguage(tag, culture.name)) return culture;
    log.write("culture: browser language \"" + std::string(tag) + "\" has no built-in culture, using en-US");
    return defaultCulture();
}

Culture systemCulture(Log& log) {
    char tag[128];
    // The size passed includes the terminator; stringToUTF8 cuts a longer tag to fit and still
    // terminates it.
    fr_browser_language(tag, sizeof tag);
    return cultureForLanguage(tag, log);
}

}  // namespace fr
