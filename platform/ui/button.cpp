#include "platform/ui/button.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr {

void Button::press() {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.fire();
    // A listener may add listeners: walk by index over the ones present now.
    const std::size_t count = listeners_.list.size();
    // The second bound ends the walk if a listener clears the list.
    for (std::size_t i = 0; i < count && i < listeners_.list.size(); ++i) {
        // Called through a copy, since a listener that changes the list could destroy the function
        // while it runs.
        auto listener = listeners_.list[i];
        listener();
    }
}

void Button::onPointerDown(const PointerEvent& event) {
    // Buttons answer the primary button (a finger, the mouse's left), as in the engines.
    pressed_ = interactable && event.button == 0;
}

void Button::onPointerUp(const PointerEvent& event) {
    const bool wasPressed = pressed_;
    // Cleared before the checks, so a release outside also ends the pressed state.
    pressed_ = false;
    if (!wasPressed || !interactable) return;
    if (screenBoxOf(object(), engine().screenSize()).contains(event.position)) press();
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor);
    t.op("press", &Button::press).op("setInteractable", &Button::setInteractable);
}

FR_DEFINE_COMPONENT(Button)

}  // namespace fr
