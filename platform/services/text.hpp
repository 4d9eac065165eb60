#pragma once
// Small text helpers for the game's own texts: placeholder substitution in the style of the
// game data ("{0}th", "${0}", "[]Loader: {0} | index: {1}") and decimal forms of numbers.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace fr {

// Decimal text of an integer ("-12").
std::string toText(std::int64_t value);
inline std::string toText(int value) {
    return toText(static_cast<std::int64_t>(value));
}
inline std::string toText(unsigned value) {
    return toText(static_cast<std::int64_t>(value));
}
inline std::string toText(long unsigned value) {
    return toText(static_cast<std::int64_t>(value));
}
// Shortest text that reads back as the same float ("0.1", "1e+20", "nan", "inf").
std::string toText(float value);
// The shortest decimal form of a finite float that reads back as the same float, written as
// std::to_chars(value) writes it: the fewest significant digits, in fixed notation unless the
// scientific one is shorter ("7550", "0.1", "1e+20", "3.4028235e+38"). For the targets whose
// standard library has no to_chars for floats (the browser build).
std::string shortestFloatForm(float value);
inline std::string toText(double value) {
    return toText(static_cast<float>(value));
}
inline std::string toText(bool value) {
    return value ? "True" : "False";
}
inline std::string toText(std::string_view value) {
    return std::string(value);
}
inline std::string toText(const std::string& value) {
    return value;
}
inline std::string toText(const char* value) {
    return value ? value : "";
}

// Replaces {0}, {1}, ... by the texts of the arguments; other braces are kept as they are.
std::string formatText(std::string_view pattern, const std::string* args, int count);

template <class... Args>
std::string format(std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return std::string(pattern);
    } else {
        const std::string texts[] = {toText(args)...};
        return formatText(pattern, texts, static_cast<int>(sizeof...(Args)));
    }
}

}  // namespace fr
