// The desktop's system culture: the environment's monetary locale (LC_ALL, LC_MONETARY, LANG
// in that order of precedence), read through the C library when it is not a built-in.

#include "platform/desktop/system_culture.hpp"

#include "platform/services/log.hpp"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fr {

namespace {

std::string environmentLocale() {
    for (const char* variable : {"LC_ALL", "LC_MONETARY", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return {};
}

// "pt_BR.UTF-8@euro" -> "pt-BR".
std::string cultureName(std::string_view locale) {
    std::string name(locale.substr(0, locale.find_first_of(".@")));
    for (char& c : name)
        if (c == '_') c = '-';
    return name;
}

// Separators with no-break spaces (U+00A0, U+202F) become plain ASCII spaces.
std::string plainSpaces(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, 2) == "\xC2\xA0") {
            out += ' ';
            i += 2;
        } else if (text.substr(i, 3) == "\xE2\x80\xAF") {
            out += ' ';
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

NegativeForm negativeForm(char signPosition, bool symbolFirst) {
    switch (signPosition) {
        case 0:
            return NegativeForm::Parentheses;
        case 2:
            return NegativeForm::MinusLast;
        case 3:
            return symbolFirst ? NegativeForm::MinusFirst : NegativeForm::MinusAfterNumber;
        case 4:
            return symbolFirst ? NegativeForm::MinusBeforeNumber : NegativeForm::MinusLast;
        default:
            return NegativeForm::MinusFirst;
    }
}

}  // namespace

Culture systemCulture(Log& log) {
    const std::string locale = environmentLocale();
    const std::string name = cultureName(locale);
    if (name.empty() || name == "C" || name == "POSIX") return defaultCulture();
    if (auto culture = findCulture(name)) return *culture;

    // Only LC_MONETARY is switched, and only for the time of the read: number texts elsewhere
    // (printf, strtod) keep the C locale.
    const char* current = std::setlocale(LC_MONETARY, nullptr);
    const std::string previous = current ? current : "C";
    if (!std::setlocale(LC_MONETARY, locale.c_str())) {
        log.write("culture: locale \"" + locale + "\" is not installed, using en-US");
        return defaultCulture();
    }
    const std::lconv* conv = std::localeconv();
    Culture culture;
    culture.name = name;
    culture.currencySymbol = conv->currency_symbol;
    culture.symbolFirst = conv->p_cs_precedes == 1;
    culture.symbolSpaced = conv->p_sep_by_space == 1 || conv->p_sep_by_space == 2;
    culture.groupSeparator = plainSpaces(conv->mon_thousands_sep);
    culture.decimalSeparator = plainSpaces(conv->mon_decimal_point);
    const int group = conv->mon_grouping ? conv->mon_grouping[0] : 0;
    culture.groupSize = group > 0 && group < CHAR_MAX ? group : 0;
    const int decimals = conv->frac_digits;  // CHAR_MAX when the locale leaves it open
    culture.currencyDecimals = decimals >= 0 && decimals <= 6 ? decimals : 2;
    culture.negativeForm = negativeForm(conv->n_sign_posn, culture.symbolFirst);
    std::setlocale(LC_MONETARY, previous.c_str());

    if (culture.currencySymbol.empty() || culture.decimalSeparator.empty()) {
        log.write("culture: locale \"" + locale + "\" has no currency format, using en-US");
        return defaultCulture();
    }
    return culture;
}

}  // namespace fr
