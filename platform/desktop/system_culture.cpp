// The desktop's system culture: the environment's monetary locale (LC_ALL, LC_MONETARY, LANG
// in that order of precedence), read through the C library; a built-in culture of the name
// stands in where the locale is not installed.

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
    // The system's own locale data first; a built-in culture of that name where the locale is
    // not installed or has no currency format.
    const auto fallback = [&](const char* why) {
        if (auto culture = findCulture(name)) return *culture;
        log.write("culture: locale \"" + locale + "\" " + why + ", using en-US");
        return defaultCulture();
    };

    // Only LC_MONETARY is switched, and only for the time of the read: number texts elsewhere
    // (printf, strtod) keep the C locale.
    const char* current = std::setlocale(LC_MONETARY, nullptr);
    const std::string previous = current ? current : "C";
    if (!std::setlocale(LC_MONETARY, locale.c_str())) return fallback("is not installed");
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

    if (culture.currencySymbol.empty() || culture.decimalSeparator.empty()) return fallback("has no currency format");
    return culture;
}

}  // namespace fr
