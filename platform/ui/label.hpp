#pragma once
// A text label. Sizes are canvas units. The game's text is bold with a dark outline so that
// it reads on any background; those are the defaults. The text fits its rectangle: words wrap
// onto the lines that its height holds and the size shrinks down to `minFontSize` where it
// still does not fit (platform/ui/text_fit.hpp); a word is never cut. A change of text (setText with a
// different text) records a "label" trace event with the new text.

#include <cstdint>
#include <string>

#include "platform/runtime/engine.hpp"

namespace fr {

enum class TextAlign : std::uint8_t { Left, Center, Right };
template <>
struct EnumNames<TextAlign> {
    static constexpr const char* typeName = "TextAlign";
    static constexpr const char* names[] = {"Left", "Center", "Right"};
};

class Label : public Component {
    FR_COMPONENT(Label)
public:
    float fontSize = 48;
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::Center;
    bool bold = true;
    bool outline = true;
    Color outlineColor{0.1f, 0.1f, 0.1f, 1};
    bool raycastTarget = false;  // labels let pointer hits through by default
    bool wrap = true;            // false: one line (the size shrinks alone)
    float minFontSize = 24;      // the smallest size a long text shrinks to

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    void setColor(Color c) { color = c; }
    static void describe(TypeBuilder<Label>& t);

private:
    std::string text_;
};

}  // namespace fr
