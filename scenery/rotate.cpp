/*
 * Turns its object each frame about the world axes, by an angle scaled with frame time.
 */
#include "scenery/rotate.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void rotate::update() {
    object().rotate(rotation * engine().time().deltaTime, Space::World);
}

void rotate::describe(TypeBuilder<rotate>& t) {
    t.field("rotation", &rotate::rotation);
}

FR_DEFINE_COMPONENT(rotate)

}  // namespace fr
