/*
 * Passes a key press and two bound operations on to effect hooks and to the harvester. The
 * harvester handle is resolved anew on each call, so with no harvester both operations do nothing.
 */
#include "fields/creative_destroy_machine.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "race/harvester_movement.hpp"

namespace fr {

void CreativeDestroyMachine::update() {
    if (engine().input().getKeyDown(kFeelsKey)) feels.fire();
}

void CreativeDestroyMachine::ChangeSpeed(float newSpeed) {
    // Only minSpeed is written; the harvester's other values stay as they are.
    if (HarvesterMovement* h = harvesterMovement.get()) h->minSpeed = newSpeed;
}

void CreativeDestroyMachine::CallGenericFeelHarvest() {
    if (HarvesterMovement* h = harvesterMovement.get()) h->genericFeel.fire();
}

void CreativeDestroyMachine::describe(TypeBuilder<CreativeDestroyMachine>& t) {
    t.field("feels", &CreativeDestroyMachine::feels)
        .field("harvesterMovement", &CreativeDestroyMachine::harvesterMovement);
    t.op("ChangeSpeed", &CreativeDestroyMachine::ChangeSpeed)
        .op("CallGenericFeelHarvest", &CreativeDestroyMachine::CallGenericFeelHarvest);
}

FR_DEFINE_COMPONENT(CreativeDestroyMachine)

}  // namespace fr
