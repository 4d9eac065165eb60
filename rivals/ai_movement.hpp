#pragma once
// A rival harvester: drives straight along its own forward axis at the coordinator's speed
// while active, spins its wheels and reel, shows its lap progress, and carries a train of
// rival loaders that grows and merges (two of a level into one of the next) at random on
// timers. Its body and its loaders hide the first child of the crop plants they touch, which
// grows back after 12 − speed seconds. It switches itself off when the player's harvester is
// more than the coordinator's forwardView away; the coordinator brings it back in front of
// the player with a fresh random train.

#include <cstdint>
#include <vector>

#include "platform/effects/feedback_player.hpp"
#include "platform/physics/components/box_collider.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/label.hpp"
#include "race/harvester_movement.hpp"

namespace fr {

class Loader_IA;

class AIMovement : public Behaviour {
    FR_COMPONENT(AIMovement)
public:
    // Loaders of these levels and above never merge.
    static constexpr std::int32_t kMergeLevels = 10;

    std::int32_t myPositionRace = 0;
    Handle<Label> rndPos;
    Handle<FeedbackPlayer> labelPositionTractorFeedBack;
    ObjectRef childRoot;  // the visible body: shown while active
    float speed = 1;      // world units per second along the forward axis
    bool isActive = false;
    std::vector<ObjectRef> wheels;
    ObjectRef rotatives;  // the header reel, parent of the loaders
    float speedRotative = 5;
    std::vector<Platforms> platforms;  // moneyRise is not used by rivals
    ObjectRef LoaderPrefab;
    float snapeXValue = 0.15f;
    std::vector<Handle<Loader_IA>> loaders;  // the train, index 0 at the reel
    std::int32_t platformIndex = 0;
    Handle<BoxCollider> machineBodyCollider;
    bool Finish = false;  // set by no operation: freezes the progress, loaders ignore crops
    ObjectRef posEnd;
    float distanceTotal = 0;    // to posEnd, 3 s after the start
    float distance = 0;         // covered since then
    float distanceHarvest = 0;  // to the player's harvester, every fifth frame
    ObjectRef fillPlane;
    float timePlatformChange = 5;  // seconds between growth draws
    float timeMergeLoaders = 8;    // seconds between merge draws

    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;

    // Shows the platform model of platformIndex (only while active).
    void ChangePlatform();
    // Lays the train out on the reel of the current platform; createNew appends one loader of
    // the template's level first. Only while active.
    void ReorganizeLoaders(bool createNew);
    // Whether the train holds two loaders of one level from 0 to 9.
    bool CanMerge();
    // Merges the first such pair of the lowest level: the second rises a level, the first goes.
    void Merge();
    void MergeLoaders(std::vector<Handle<Loader_IA>> pair);
    // A fresh random train at activation; returns the merge passes made (0 for 1 or 2 loaders).
    std::int32_t RandomLoadersCount();
    // Hides a crop plant's first child (visible plant) and shows it again `seconds` later
    // (0 or less: the next frame). A plant without a child is left as it is.
    void hidePlantFor(SceneObject& plant, float seconds);
    // The regrowth wait of a crop plant touched at this rival's speed.
    float regrowthSeconds() const { return 10 - speed + 2; }

    static void describe(TypeBuilder<AIMovement>& t);

private:
    void GetDistanceTotal();
    void ChangePlatformRandom();
    void MergeLoadersRandom();
    // The first two loaders, in train order, of the lowest level 0 … 9 that has two.
    void searchPair();
    Sequence Regrow(ObjectRef plant, float seconds);

    std::int32_t countLevel = 0;
    std::vector<Handle<Loader_IA>> loadersTemp;
};

}  // namespace fr
