#pragma once
// Number texts of the running culture: sums of money ("$12,345", "-R$ 1,00", "1.234,50 €")
// and plain general numbers ("-50", "1.5E+09").
//
// A float carries about seven significant digits, so both forms first round the figure to
// seven significant digits, halves away from zero, and work on decimal digits from then on:
// no figure passes through an integer type, so 3.4e38 and 2e18 with six decimals are exact.

#include <string>

namespace fr {

struct Culture;

// Currency text with `decimals` decimals (0 to 6), or the culture's default when -1. Rounds
// halves away from zero; a figure that shows as zero carries no minus. NaN, +inf and -inf
// are "NaN", "Infinity" and "-Infinity", with no symbol.
std::string formatCurrency(float value, const Culture& culture, int decimals = -1);

// General number text: up to seven significant digits, trailing zeros dropped, the culture's
// decimal separator, no grouping; scientific ("1.5E+09", "1E-05") when the decimal exponent
// is 7 or more or -5 or less. -0 is "0"; NaN, +inf, -inf as in formatCurrency.
std::string formatGeneral(float value, const Culture& culture);

}  // namespace fr
