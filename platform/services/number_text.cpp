#include "platform/services/number_text.hpp"

#include "platform/services/culture.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fr {

namespace {

// A non-negative figure in decimal digits: 0.d1d2d3... × 10^point, so `point` is the number
// of digits before the decimal point (zero or less for figures below 1).
struct Decimal {
    std::string digits;
    int point = 0;
};

char digitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

bool isZero(const Decimal& d) {
    return std::all_of(d.digits.begin(), d.digits.end(), [](char c) { return c == '0'; });
}

// Keeps the first `keep` digits, rounding halves away from zero; a carry out of the first
// digit adds a digit in front ("999.5" kept to 3 becomes "1000").
void roundTo(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();  // the first dropped digit lies before the first digit: a zero
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up) return;
    int i = keep - 1;
    for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.point;
    }
}

// |value| (finite) to seven significant digits, halves away from zero. "%.120e" prints the
// exact binary value (glibc and musl print exactly; a float has at most 112 significant
// decimal digits), so the rounding decision sees the true eighth digit, not a rounded one.
Decimal sevenDigits(float value) {
    char text[160];
    std::snprintf(text, sizeof text, "%.120e", std::fabs(static_cast<double>(value)));
    Decimal d;
    d.digits.push_back(text[0]);
    d.digits.append(text + 2, 7);  // text[1] is the decimal point
    const char* exponent = std::strchr(text, 'e');
    d.point = std::atoi(exponent + 1) + 1;
    roundTo(d, 7);
    return d;
}

std::string nonFinite(float value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

std::string groupedInteger(const Decimal& d, const Culture& culture) {
    const int length = std::max(d.point, 1);
    std::string out;
    out.reserve(static_cast<std::size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
        if (i > 0 && culture.groupSize > 0 && (length - i) % culture.groupSize == 0) out += culture.groupSeparator;
        out += d.point > 0 ? digitAt(d, i) : '0';
    }
    return out;
}

}  // namespace

std::string formatCurrency(float value, const Culture& culture, int decimals) {
    assert(decimals >= -1 && decimals <= 6);
    if (!std::isfinite(value)) return nonFinite(value);
    if (decimals < 0) decimals = culture.currencyDecimals;
    decimals = std::clamp(decimals, 0, 6);

    Decimal d = sevenDigits(value);
    roundTo(d, d.point + decimals);
    std::string number = groupedInteger(d, culture);
    if (decimals > 0) {
        number += culture.decimalSeparator;
        for (int i = 0; i < decimals; ++i) number += digitAt(d, d.point + i);
    }

    const std::string space = culture.symbolSpaced ? " " : "";
    const std::string& symbol = culture.currencySymbol;
    if (!std::signbit(value) || isZero(d))
        return culture.symbolFirst ? symbol + space + number : number + space + symbol;
    switch (culture.negativeForm) {
        case NegativeForm::MinusFirst:
            return culture.symbolFirst ? "-" + symbol + space + number : "-" + number + space + symbol;
        case NegativeForm::MinusBeforeNumber:
            return culture.symbolFirst ? symbol + space + "-" + number : "-" + number + space + symbol;
        case NegativeForm::MinusAfterNumber:
            return culture.symbolFirst ? symbol + space + number + "-" : number + "-" + space + symbol;
        case NegativeForm::MinusLast:
            return culture.symbolFirst ? symbol + space + number + "-" : number + space + symbol + "-";
        case NegativeForm::Parentheses:
            return culture.symbolFirst ? "(" + symbol + space + number + ")" : "(" + number + space + symbol + ")";
    }
    return number;
}

std::string formatGeneral(float value, const Culture& culture) {
    if (!std::isfinite(value)) return nonFinite(value);
    Decimal d = sevenDigits(value);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) return "0";

    std::string out = std::signbit(value) ? "-" : "";
    const int exponent = d.point - 1;
    const int count = static_cast<int>(d.digits.size());
    if (exponent >= 7 || exponent <= -5) {
        out += d.digits[0];
        if (count > 1) out += culture.decimalSeparator + d.digits.substr(1);
        char text[16];
        std::snprintf(text, sizeof text, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + text;
    }
    if (d.point <= 0) return out + "0" + culture.decimalSeparator + std::string(-d.point, '0') + d.digits;
    for (int i = 0; i < d.point; ++i) out += digitAt(d, i);
    if (count > d.point) out += culture.decimalSeparator + d.digits.substr(d.point);
    return out;
}

}  // namespace fr
