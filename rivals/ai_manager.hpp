#pragma once
// The rival coordinator: brings the next free rival of its pool into the race,
// forwardOffset in front of the player, each time the player leads the last one by more
// than forwardOffset, with the race positions counted down from the player's stored one. It
// holds the speed the rivals drive at and the view distance past which they switch off.

#include <cstdint>
#include <vector>

#include "platform/runtime/engine.hpp"

namespace fr {

class AIMovement;

class AIManager : public Behaviour {
    FR_COMPONENT(AIManager)
public:
    // After the race driver (order 0): the first check must see the harvester it builds.
    static constexpr int kExecutionOrder = 100;

    // The last coordinator to wake wins.
    static inline SceneInstance<AIManager> Instance;

    std::int32_t currentPosition = 999;           // the next rival takes one less
    float harvestsSpeed = 2;                      // rivals drive at this − 0.5
    std::vector<Handle<AIMovement>> aIMovements;  // the pool, in the order of use
    float forwardOffset = 20;
    float forwardView = 35;
    Handle<AIMovement> lastHarvest;  // the rival activated last; never cleared
    float distanceLastHarvest = 0;   // player's world z − lastHarvest's

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    static void describe(TypeBuilder<AIManager>& t);

private:
    // The first rival of the pool that is not active; null when all are.
    AIMovement* CheckNextAIState() const;
    // One activation check; the last step starts the next one, a frame later.
    Sequence CheckAI();
    void activate(AIMovement& rival);

    bool go = false;  // a check is under way
};

}  // namespace fr
