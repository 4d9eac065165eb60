#include "platform/services/text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fr {

std::string toText(std::int64_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    return buffer;
}

std::string toText(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    // The first precision that reads back exactly is the shortest form.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}

std::string shortestFloatForm(float value) {
    // The fewest significant digits that read back exactly, in scientific notation first.
    char scientific[64];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
        for (char* p = scientific; *p; ++p)
            if (*p == ',') *p = '.';  // a locale's decimal comma
        if (std::strtof(scientific, nullptr) == value) break;
    }
    // The same digits in fixed notation, built from the text; a whole number with more
    // digits than those is written exactly, as to_chars does (90282311680, not 90282310000).
    const std::string sci = scientific;
    const bool negative = sci[0] == '-';
    const std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const int count = static_cast<int>(digits.size());
    std::string fixed = negative ? "-" : "";
    if (exponent >= 0) {
        if (exponent + 1 >= count) {
            char whole[64];
            std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
            fixed = whole;
        } else {
            const std::size_t point = static_cast<std::size_t>(exponent) + 1;  // digits before the point
            fixed += digits.substr(0, point) + "." + digits.substr(point);
        }
    } else {
        const std::size_t zeros = static_cast<std::size_t>(-exponent) - 1;  // after the point, before the digits
        fixed += "0." + std::string(zeros, '0') + digits;
    }
    return fixed.size() <= sci.size() ? fixed : sci;
}

std::string formatText(std::string_view pattern, const std::string* args, int count) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{') {
            std::size_t close = pattern.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
                int index = 0;
                bool digits = true;
                for (std::size_t k = i + 1; k < close; ++k) {
                    if (pattern[k] < '0' || pattern[k] > '9')
                        digits = false;
                    else
                        index = index * 10 + (pattern[k] - '0');
                }
                if (digits && index < count) {
                    out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace fr
