#pragma once
// Culture data: how the running culture writes sums of money (symbol, its place, separators,
// default decimals, where the minus goes). Built-in tables give the same text on every
// machine; the system's own culture is read natively by each backend.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fr {

class Log;

// Where the minus of a negative sum goes. Sign next to the number or at the outer edge.
enum class NegativeForm {
    MinusFirst,         // -$1.00, -R$ 1,00, -1,00 €
    MinusBeforeNumber,  // $-1.00, R$ -1,00 (with the symbol after: as MinusFirst)
    MinusAfterNumber,   // 1,00- € (with the symbol before: as MinusLast)
    MinusLast,          // $1.00-, 1,00 €-
    Parentheses,        // ($1.00), (1,00 €)
};

struct Culture {
    std::string name = "en-US";
    std::string currencySymbol = "$";  // UTF-8
    bool symbolFirst = true;           // "$1.00" rather than "1.00 $"
    bool symbolSpaced = false;         // an ASCII space between symbol and number
    std::string groupSeparator = ",";  // UTF-8; may be empty
    std::string decimalSeparator = ".";
    int groupSize = 3;         // digits per group of the integer part; 0 = no grouping
    int currencyDecimals = 2;  // decimals of the plain currency form, 0 to 6
    NegativeForm negativeForm = NegativeForm::MinusFirst;
};

// The built-in en-US culture (also the fallback of every lookup).
const Culture& defaultCulture();
// A built-in culture by name: case-insensitive, "-" or "_" ("pt-BR", "pt_br"); none if unknown.
std::optional<Culture> findCulture(std::string_view name);
// Every built-in culture, en-US first.
std::span<const Culture> builtInCultures();

// The text with its no-break spaces (U+00A0, U+202F) as plain ASCII spaces.
std::string plainSpaces(std::string_view text);

// A culture read from a number formatter's parts (the browser's Intl.NumberFormat
// formatToParts of a negative amount in the locale's own currency): `parts` holds one part a
// line, its type, a tab and its text ("minusSign\t-", "currency\t€", "integer\t1",
// "group\t.", "integer\t234", "decimal\t,", "fraction\t57", "literal\t "). Group and decimal
// separators and the symbol come as given (no-break spaces become plain spaces), the group
// size from the last integer group, the decimals from the fraction. None when the parts hold
// no number or no currency.
std::optional<Culture> cultureFromFormatParts(std::string_view name, std::string_view parts);

// The system's culture as a backend reads it (the desktop's environment locale, the
// browser's language: systemCulture() of platform/desktop/system_culture.hpp and
// platform/web/web_culture.hpp).
using SystemCulture = Culture (*)(Log& log);
// The culture named on the command line; an unknown name gives en-US and one log line; an
// empty name gives the system's.
Culture resolveCulture(std::string_view requestedName, Log& log, SystemCulture system);

}  // namespace fr
