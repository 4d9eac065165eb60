#pragma once
// A button. Its press listeners are the `onClick` effect hook (from the scene set-up) and
// the functions added by code. A press then a release inside the button's screen rectangle
// calls them once; a release outside does not; a button that is not interactable never
// does. press() calls them directly (keyboard, tests) under the same rule. The renderer
// tints the button's image by currentColor().

#include <functional>
#include <vector>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class Button : public Component {
    FR_COMPONENT(Button)
public:
    bool interactable = true;
    EffectHook onClick;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.604f, 0.627f, 0.651f, 1};  // locked grey #9AA0A6

    // Calls the listeners when interactable and active.
    void press();
    void setInteractable(bool value) { interactable = value; }
    // Code listeners run after onClick, in the order added. They are not copied with the
    // object (their captures point at the original's partners).
    void addListener(std::function<void()> listener) { listeners_.list.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.list.clear(); }
    bool isPressed() const { return pressed_; }
    Color currentColor() const { return !interactable ? disabledColor : pressed_ ? pressedColor : normalColor; }

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onDisable() override { pressed_ = false; }
    static void describe(TypeBuilder<Button>& t);

private:
    struct Listeners {
        std::vector<std::function<void()>> list;
        Listeners() = default;
        Listeners(const Listeners&) {}
        Listeners& operator=(const Listeners&) { return *this; }
    };
    Listeners listeners_;
    bool pressed_ = false;
};

}  // namespace fr
