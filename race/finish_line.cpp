/*
 * Deactivates objects tagged "Maize" as their colliders enter the trigger; others pass without
 * effect.
 */
#include "race/finish_line.hpp"

#include "platform/physics/components/collider.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void FinishLine::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("Maize")) other.object().setActive(false);
}

FR_DEFINE_COMPONENT(FinishLine)

}  // namespace fr
