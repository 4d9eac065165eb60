#pragma once
// How a label's text fits its rectangle: the words wrap at spaces onto as many lines as the
// height holds, and where the text still does not fit the size shrinks, step by step, down
// to the label's minimum (a best fit, as UI toolkits offer). A word is never cut: at the
// minimum size a word wider than the rectangle stands on a line of its own. Explicit line
// breaks are kept. Sizes are in the caller's units (the renderer uses pixels).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fr {

struct FittedText {
    float size = 0;                  // the font size chosen
    std::vector<std::string> lines;  // the lines at that size
};

// The width of a text at font size 1.
using TextMeasure = std::function<float(std::string_view)>;

// Line height as a multiple of the font size.
inline constexpr float kLineSpacing = 1.2f;

// Fits `text` into `width` × `height` starting at `size`, no smaller than `minSize` (a
// minimum above `size` keeps `size`). `wrap` false keeps one line (the size shrinks alone).
FittedText fitText(std::string_view text, float width, float height, float size, float minSize, bool wrap,
                   const TextMeasure& measure);

}  // namespace fr
