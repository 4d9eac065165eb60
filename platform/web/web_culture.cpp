#include "platform/web/web_culture.hpp"

#include <emscripten/emscripten.h>

#include <string>

#include "platform/services/log.hpp"

namespace {

// Writes the browser's first language into `out` (empty where there is no navigator).
// (JavaScript, left as written: clang-format would split "===" into "== =".)
// clang-format off
EM_JS(void, fr_browser_language, (char* out, int capacity), {
    var tag = "";
    try {
        if (typeof navigator !== "undefined") {
            tag = (navigator.languages && navigator.languages[0]) || navigator.language || "";
        }
    } catch (e) {
    }
    stringToUTF8(String(tag), out, capacity);
});
// Writes the browser's own money format for its first language: the language tag on the
// first line, then the parts of a negative amount in the currency of the language's region
// (Intl.NumberFormat's formatToParts), one "type<TAB>text" a line; only the tag where the
// browser has no Intl or the region no known currency.
EM_JS(void, fr_browser_money_parts, (char* out, int capacity), {
    var text = "";
    try {
        var tag = "";
        if (typeof navigator !== "undefined") {
            tag = (navigator.languages && navigator.languages[0]) || navigator.language || "";
        }
        text = String(tag);
        if (tag && typeof Intl !== "undefined" && Intl.NumberFormat && Intl.Locale) {
            var locale = new Intl.Locale(tag);
            var region = locale.region || (locale.maximize ? locale.maximize().region : "");
            var euro = "AT BE CY DE EE ES FI FR GR HR IE IT LT LU LV MC MT NL PT SI SK SM VA AD ME XK";
            var others = {
                US: "USD", GB: "GBP", CH: "CHF", LI: "CHF", BR: "BRL", JP: "JPY", CN: "CNY", IN: "INR", RU: "RUB",
                CA: "CAD", AU: "AUD", NZ: "NZD", MX: "MXN", AR: "ARS", CL: "CLP", CO: "COP", PE: "PEN", UY: "UYU",
                PL: "PLN", CZ: "CZK", HU: "HUF", SE: "SEK", NO: "NOK", DK: "DKK", IS: "ISK", TR: "TRY", KR: "KRW",
                TW: "TWD", HK: "HKD", SG: "SGD", ZA: "ZAR", IL: "ILS", SA: "SAR", AE: "AED", EG: "EGP", ID: "IDR",
                TH: "THB", VN: "VND", PH: "PHP", MY: "MYR", UA: "UAH", RO: "RON", BG: "BGN", RS: "RSD", NG: "NGN",
                KE: "KES", PK: "PKR", BD: "BDT", MA: "MAD", AO: "AOA", MZ: "MZN", CV: "CVE"
            };
            var currency = euro.split(" ").indexOf(region) >= 0 ? "EUR" : others[region];
            if (currency) {
                var parts = new Intl.NumberFormat(tag, {style: "currency", currency: currency}).formatToParts(-1234567.891);
                for (var i = 0; i < parts.length; i++) text += "\n" + parts[i].type + "\t" + parts[i].value;
            }
        }
    } catch (e) {
    }
    stringToUTF8(text, out, capacity);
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
    // The browser's own money format first; the built-in culture of the language otherwise.
    char text[1024];
    fr_browser_money_parts(text, sizeof text);
    const std::string_view all(text);
    const std::string_view tag = all.substr(0, all.find('\n'));
    if (tag.size() < all.size())
        if (auto culture = cultureFromFormatParts(tag, all.substr(tag.size() + 1))) return *culture;
    char language[128];
    fr_browser_language(language, sizeof language);
    return cultureForLanguage(language, log);
}

}  // namespace fr
