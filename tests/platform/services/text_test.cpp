#include "platform/services/text.hpp"

#include <gtest/gtest.h>

#include <limits>

TEST(Text, FormatsPlaceholders) {
    EXPECT_EQ(fr::format("{0}th", 7), "7th");
    EXPECT_EQ(fr::format("${0}", 2400), "$2400");
    EXPECT_EQ(fr::format("[]Loader: {0} | index: {1}", "Loader(Clone)", 3), "[]Loader: Loader(Clone) | index: 3");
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
