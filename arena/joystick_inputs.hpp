#pragma once
// The floating joystick: it rests at its place until a finger touches its area, then jumps to
// the touch; its knob follows the finger within `joystickRadius` and `JoystickVec` (x
// sideways, y forwards, length at most 1) says where to walk. Its object takes the area's
// pointer events (the release reaches it wherever the finger is lifted, since the runtime
// gives a release to the object that took the press). All positions are screen pixels.
// While no finger is down, the arrow keys and WASD give the direction on the desktop.

#include "platform/runtime/engine.hpp"
#include "platform/runtime/input.hpp"

namespace fr {

class Joystick_Inputs : public Behaviour {
    FR_COMPONENT(Joystick_Inputs)
public:
    float radiusJoystick = 2;  // the background's height ÷ this is the knob's radius
    ObjectRef Joystick;        // the knob (a screen element)
    ObjectRef JoystickBG;      // the background (a screen element)
    Vec2 JoystickVec{0};
    Vec2 joystickTouchPos{0};
    Vec2 joystickOriginalPos{0};
    float joystickRadius = 0;  // pixels

    void start() override;
    void update() override;
    void onPointerDown(const PointerEvent& event) override { PointerDown(event.position); }
    void onDrag(const PointerEvent& event) override { Drag(event.position); }
    void onPointerUp(const PointerEvent& /*event*/) override { PointerUp(); }

    // The joystick jumps to the pointer.
    void PointerDown(Vec2 pointer);
    // Knob and output follow the pointer: inside the radius the output is the offset ÷ the
    // radius; at or beyond it, the unit vector towards the pointer with the knob on the rim.
    void Drag(Vec2 pointer);
    // Output cleared, joystick back to rest.
    void PointerUp();
    bool touching() const { return touching_; }

    static void describe(TypeBuilder<Joystick_Inputs>& t);

private:
    void place(const ObjectRef& element, Vec2 at);
    bool touching_ = false;
    bool keysMoved_ = false;
};

}  // namespace fr
