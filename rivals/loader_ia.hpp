#pragma once
// One loader of a rival's train: a level from 0 with one model per level (only the model of
// its level is shown), a harvest effect every 3 seconds, and crop contacts that hide a
// plant's visible child until it grows back. It earns nothing.

#include <cstdint>
#include <vector>

#include "platform/effects/feedback_player.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class AIMovement;

class Loader_IA : public Behaviour {
    FR_COMPONENT(Loader_IA)
public:
    // Levels 0 to 10: two loaders of level 9 merge into one of level 10.
    static constexpr std::int32_t kLevelModels = 11;

    std::int32_t level = 0;
    std::vector<ObjectRef> loadersPrefabs;  // entry L is the model of level L
    Handle<AIMovement> harvesterIA;         // the rival that carries it
    Handle<FeedbackPlayer> feedbackStart;
    Handle<FeedbackPlayer> feedbackBuyLoaders;
    Handle<FeedbackPlayer> feedbackHarvest;

    void start() override;
    void onTriggerEnter(Collider& other) override;

    void PlayFeedbacks();
    void buyedLoader();
    // One level up; shows the model of the new level.
    void SetLevel();

    static void describe(TypeBuilder<Loader_IA>& t);
};

}  // namespace fr
