#pragma once
// A text label. Sizes are canvas units. The game's text is bold with a dark outline so that
// it reads on any background; those are the defaults. A change of text (setText with a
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

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    void setColor(Color c) { color = c; }
    static void describe(TypeBuilder<Label>& t);

private:
    std::string text_;
};

}  // namespace fr
