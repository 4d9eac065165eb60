/*
 * Turns touches or keys into the walking direction `JoystickVec`, which Player_Basics reads each
 * frame. PointerDown() sets the origin that Drag() measures from, and PointerUp() clears the
 * output and returns both elements to the place start() recorded. While `touching_` is set,
 * update() leaves the output to the finger.
 */
#include "arena/joystick_inputs.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr {

void Joystick_Inputs::start() {
    const SceneObject* bg = JoystickBG.get();
    if (!bg) return;
    const Vec2 screen = engine().screenSize();
    // The rest position has to be taken before a press moves the background. A background 200
    // pixels high with the default divisor 2 gives a radius of 100.
    joystickOriginalPos = screenPivotOf(*bg, screen);
    // A radius divisor of 0 or less leaves a radius of 0: the output is then a unit vector or
    // zero, never a division by zero.
    joystickRadius = radiusJoystick > 0 ? screenBoxOf(*bg, screen).size().y / radiusJoystick : 0.0f;
}

void Joystick_Inputs::place(const ObjectRef& element, Vec2 at) {
    if (SceneObject* e = element.get()) placeAtScreenPoint(*e, at, engine().screenSize());
}

void Joystick_Inputs::PointerDown(Vec2 pointer) {
    touching_ = true;
    place(Joystick, pointer);
    place(JoystickBG, pointer);
    joystickTouchPos = pointer;
}

void Joystick_Inputs::Drag(Vec2 pointer) {
    if (!touching_) return;
    const Vec2 offset = pointer - joystickTouchPos;
    const float d = glm::length(offset);
    if (d < joystickRadius) {
        // Being below the radius implies a radius above 0, so this cannot divide by zero. With
        // radius 100, an offset of (30, 40) gives (0.3, 0.4).
        JoystickVec = offset / joystickRadius;
        place(Joystick, joystickTouchPos + d * JoystickVec);
    } else {
        // With a radius of 0 even an unmoved finger lands here, hence the test for length 0.
        JoystickVec = d > 0 ? offset / d : Vec2(0);
        place(Joystick, joystickTouchPos + joystickRadius * JoystickVec);
    }
}

void Joystick_Inputs::PointerUp() {
    touching_ = false;
    JoystickVec = Vec2(0);
    place(Joystick, joystickOriginalPos);
    place(JoystickBG, joystickOriginalPos);
}

void Joystick_Inputs::update() {
    if (touching_) return;
    const Input& in = engine().input();
    Vec2 keys{0};
    if (in.getKey(Key::Left) || in.getKey(Key::A)) keys.x -= 1;
    if (in.getKey(Key::Right) || in.getKey(Key::D)) keys.x += 1;
    if (in.getKey(Key::Down) || in.getKey(Key::S)) keys.y -= 1;
    if (in.getKey(Key::Up) || in.getKey(Key::W)) keys.y += 1;
    const float len = glm::length(keys);
    // Keys only take the output over while one is held, and clear it once, on their release.
    if (len > 0) {
        // Dividing by the length keeps diagonals no faster: (1, 1) becomes about (0.71, 0.71).
        // Opposite keys cancel out and count as released.
        JoystickVec = keys / len;
        keysMoved_ = true;
    } else if (keysMoved_) {
        JoystickVec = Vec2(0);
        keysMoved_ = false;
    }
}

void Joystick_Inputs::describe(TypeBuilder<Joystick_Inputs>& t) {
    t.field("radiusJoystick", &Joystick_Inputs::radiusJoystick)
        .field("Joystick", &Joystick_Inputs::Joystick)
        .field("JoystickBG", &Joystick_Inputs::JoystickBG);
    t.check([](const Joystick_Inputs& j, std::vector<std::string>& faults) {
        // Written as a negation so that NaN is reported too.
        if (!(j.radiusJoystick > 0)) faults.push_back("the joystick's radiusJoystick must be above 0");
    });
}

FR_DEFINE_COMPONENT(Joystick_Inputs)

}  // namespace fr
