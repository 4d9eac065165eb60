#include "platform/ui/text_fit.hpp"

#include <gtest/gtest.h>

namespace fr {
namespace {

// Every character is as wide as the font size: widths are easy to reckon.
float monospace(std::string_view s) {
    // The result is the width at size 1, to be scaled by the font size: the 8 characters of
    // "$126.16K" fill a width of 60 at 7.5. It counts bytes, so the rows keep to ASCII.
    return static_cast<float>(s.size());
}

TEST(TextFit, WrapsAtSpacesThenShrinksNeverCuttingAWord) {
    struct Row {
        const char* what;
        const char* text;
        float width, height, size, minSize;
        bool wrap;
        float expectSize;
        std::vector<std::string> expectLines;
    };
    // In the shrinking row, "Merge three" has 11 characters: 110 wide at size 10, too much for
    // 100, but 99 at size 9. The 20-letter word is still 100 wide at its minimum of 5, and
    // overflows its box of 50 rather than being split.
    const Row rows[] = {
        {"fits as it is", "Level 1", 100, 20, 10, 5, true, 10, {"Level 1"}},
        {"wraps onto the lines that the height holds",
         "Merge three loaders",
         100,
         40,
         10,
         5,
         true,
         10,
         {"Merge", "three", "loaders"}},
        {"two lines where three do not fit: shrinks",
         "Merge three loaders",
         100,
         25,
         10,
         5,
         true,
         9,
         {"Merge three", "loaders"}},
        {"one line: shrinks to the width", "$126.16K", 60, 12, 10, 5, false, 7.5f, {"$126.16K"}},
        {"no smaller than the minimum, the word whole",
         "Supercalifragilistic",
         50,
         12,
         10,
         5,
         true,
         5,
         {"Supercalifragilistic"}},
        {"a minimum above the size keeps the size", "Wide text here", 20, 100, 4, 8, false, 4, {"Wide text here"}},
        {"explicit breaks are kept", "a\nb", 100, 100, 10, 5, true, 10, {"a", "b"}},
        {"runs of spaces are one gap", "a   b", 100, 20, 10, 5, true, 10, {"a b"}},
    };
    for (const Row& row : rows) {
        const FittedText fitted = fitText(row.text, row.width, row.height, row.size, row.minSize, row.wrap, monospace);
        EXPECT_NEAR(fitted.size, row.expectSize, 0.01f) << row.what;
        EXPECT_EQ(fitted.lines, row.expectLines) << row.what;
        // Whatever the case, the words are the text's own, in order.
        std::string joined;
        for (const std::string& l : fitted.lines) joined += (joined.empty() ? "" : " ") + l;
        std::string words;
        for (char c : std::string(row.text)) {
            const char w = c == '\n' ? ' ' : c;
            // Drops leading and repeated gaps, so "a   b" and "a\nb" both become "a b". A trailing
            // space would survive, so row texts must not end in one.
            if (w == ' ' && (words.empty() || words.back() == ' ')) continue;
            words += w;
        }
        EXPECT_EQ(joined, words) << row.what;
    }
}

}  // namespace
}  // namespace fr
