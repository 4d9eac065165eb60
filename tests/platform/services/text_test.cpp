/*
 * Pins placeholder substitution and the text form of floats. Fixed examples show the expected
 * spelling, and a sweep over random bit patterns then holds shortestFloatForm to std::to_chars.
 */
#include "platform/services/text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

TEST(Text, FormatsPlaceholders) {
    EXPECT_EQ(fr::format("{0}th", 7), "7th");
    EXPECT_EQ(fr::format("${0}", 2400), "$2400");
    EXPECT_EQ(fr::format("[]Loader: {0} | index: {1}", "Loader(Clone)", 3), "[]Loader: Loader(Clone) | index: 3");
    // A placeholder without a matching argument stays in the text as it is, as do braces that hold
    // no index.
    EXPECT_EQ(fr::format("{1}{0}{2}", "a", "b"), "ba{2}");
    EXPECT_EQ(fr::format("{x} {}"), "{x} {}");
}

TEST(Text, FloatsInShortestExactForm) {
    EXPECT_EQ(fr::toText(0.1f), "0.1");
    EXPECT_EQ(fr::toText(16777216.0f), "16777216");
    EXPECT_EQ(fr::toText(std::numeric_limits<float>::quiet_NaN()), "nan");
    for (float f : {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1e-45f, -2.5e-7f})
        EXPECT_EQ(std::strtof(fr::toText(f).c_str(), nullptr), f);
}

// The browser build writes the stored settings' floats with shortestFloatForm, the desktop
// with std::to_chars: the same progress must give the same file.
TEST(Text, ShortestFloatFormIsWhatToCharsWrites) {
    struct Case {
        float value;
        const char* text;
    };
    // The shorter of fixed and exponent notation wins: 27880 stays as it is, while 1e20 becomes
    // 1e+20. The exponent has at least two digits, as in 1.5e-05.
    const Case cases[] = {{7550.0f, "7550"},
                          {27880.0f, "27880"},
                          {0.1f, "0.1"},
                          {1e20f, "1e+20"},
                          {-0.5f, "-0.5"},
                          {0.33333334f, "0.33333334"},
                          {3.4028235e38f, "3.4028235e+38"},
                          {1e-45f, "1e-45"},
                          {123456.79f, "123456.79"},
                          {0.0f, "0"},
                          {100.0f, "100"},
                          {1.5e-5f, "1.5e-05"}};
    for (const Case& c : cases) EXPECT_EQ(fr::shortestFloatForm(c.value), c.text) << c.text;
#if !defined(__EMSCRIPTEN__)
    // The fixed seed repeats the same patterns on each run. Random bits, unlike random values,
    // spread over all exponents and reach subnormals too.
    std::mt19937 bits(7);
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t pattern = bits();
        float value;
        std::memcpy(&value, &pattern, sizeof value);
        if (!std::isfinite(value)) continue;
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        // to_chars writes no terminating zero, so the text ends at result.ptr. The printed pattern
        // identifies the failing float exactly.
        ASSERT_EQ(fr::shortestFloatForm(value), std::string(buffer, result.ptr)) << pattern;
    }
#endif
}
