/*
 * Turns a collision into a write to the rival's public speed: the handle gives the rival to slow,
 * the object hit gives the speed to compare.
 */
#include "rivals/ai_trigger.hpp"

#include "platform/physics/collision.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "rivals/ai_movement.hpp"

namespace fr {

void AITrigger::onCollisionEnter(const Collision& collision) {
    AIMovement* mine = myHarvest.get();
    const AIMovement* other = collision.object ? collision.object->getComponent<AIMovement>() : nullptr;
    // With 6 here and 4 there, 6 becomes 4; an equal or faster rival changes nothing.
    if (mine && other && other->speed < mine->speed) mine->speed = other->speed;
}

void AITrigger::describe(TypeBuilder<AITrigger>& t) {
    t.field("myHarvest", &AITrigger::myHarvest);
    t.check([](const AITrigger& s, std::vector<std::string>& faults) {
        if (!s.myHarvest) faults.push_back("a rival sensor needs its rival (myHarvest)");
    });
}

FR_DEFINE_COMPONENT(AITrigger)

}  // namespace fr
