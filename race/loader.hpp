#pragma once
// One loader of the harvester's train: a level from 0, one model per level (only the
// model of its level is shown), and its effects.

#include <cstdint>
#include <vector>

#include "platform/effects/feedback_player.hpp"
#include "platform/engine.hpp"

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
    // One level up; shows the model of the new level. To give level L, write L − 1 first.
    void SetLevel();
    void buyedLoader();

    static void describe(TypeBuilder<Loader>& t);

private:
    [[maybe_unused]] bool startTrail = false;  // set at the first crop contact
};

}  // namespace fr
