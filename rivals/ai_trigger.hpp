#pragma once
// A rival's sensor: bumping into a slower rival slows its own rival to that speed until the
// rival's next fixed step sets the speed from the coordinator again.

#include "platform/runtime/engine.hpp"

namespace fr {

class AIMovement;

class AITrigger : public Behaviour {
    FR_COMPONENT(AITrigger)
public:
    Handle<AIMovement> myHarvest;

    void onCollisionEnter(const Collision& collision) override;

    static void describe(TypeBuilder<AITrigger>& t);
};

}  // namespace fr
