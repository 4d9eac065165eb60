/*
 * Turns three axis flags into factors at start, then spins the object by them each frame.
 */
#include "scenery/rotate_object.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void RotateObject::start() {
    // Flags are read once here, so one changed later has no effect on the spin.
    if (X) xvalue = 1;
    if (Y) yvalue = 1;
    if (Z) zvalue = 1;
}

void RotateObject::update() {
    object().rotate(Vec3(xvalue, yvalue, zvalue) * (speed * engine().time().deltaTime), Space::Self);
}

void RotateObject::describe(TypeBuilder<RotateObject>& t) {
    t.field("X", &RotateObject::X)
        .field("Y", &RotateObject::Y)
        .field("Z", &RotateObject::Z)
        .field("speed", &RotateObject::speed);
}

FR_DEFINE_COMPONENT(RotateObject)

}  // namespace fr
