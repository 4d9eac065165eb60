#pragma once
// One loader of the harvester's train: a level from 0, one model per level (only the
// model of its level is shown), and its effects. Its trigger harvests the crop plants
// ("Maize") it touches: each pays earnedMoney × (income level + 1) × (level + 1) and is
// hidden, which hands it back to the pool; the first contact of each loader also starts the
// harvester's harvesting state.

#include <cstdint>
#include <vector>

#include "platform/effects/feedback_player.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class HarvesterMovement;

class Loader : public Behaviour {
    FR_COMPONENT(Loader)
public:
    std::int32_t level = 0;
    std::vector<ObjectRef> loadersPrefabs;  // entry L is the model of level L
    Handle<HarvesterMovement> harvester;
    Handle<FeedbackPlayer> feedbackStart;
    Handle<FeedbackPlayer> feedbackBuyLoaders;
    Handle<FeedbackPlayer> feedbackHarvest;
    bool hasCollisionWithCulture = false;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    // One level up; shows the model of the new level. To give level L, write L − 1 first.
    void SetLevel();
    void buyedLoader();
    // The money one crop plant pays: earnedMoney × (income + 1) × (level + 1), saturated to
    // 32 bits.
    static std::int32_t cropPayment(std::int32_t earnedMoney, std::int32_t income, std::int32_t level);
    bool startedTrail() const { return startTrail; }

    static void describe(TypeBuilder<Loader>& t);

private:
    [[maybe_unused]] bool startTrail = false;  // set at the first crop contact
};

}  // namespace fr
