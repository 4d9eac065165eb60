/*
 * Changes a label's text, tracing each change, and registers the label's fields for reflection.
 */
#include "platform/ui/label.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void Label::setText(const std::string& text) {
    // Setting the same text every frame records nothing, so the trace holds one event per actual
    // change, whether or not detailed tracing is on.
    if (text == text_) return;
    text_ = text;
    engine().trace().record(TraceEvent{"label", object().path(), "Label", "", -1, text_});
}

void Label::describe(TypeBuilder<Label>& t) {
    t.field("text", &Label::text_)
        .field("fontSize", &Label::fontSize)
        .field("color", &Label::color)
        .field("alignment", &Label::alignment)
        .field("bold", &Label::bold)
        .field("outline", &Label::outline)
        .field("outlineColor", &Label::outlineColor)
        .field("raycastTarget", &Label::raycastTarget)
        .field("wrap", &Label::wrap)
        .field("minFontSize", &Label::minFontSize);
    t.op("setText", &Label::setText);
}

FR_DEFINE_COMPONENT(Label)

}  // namespace fr
