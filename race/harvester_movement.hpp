#pragma once
// The player's combine harvester: drives straight along its own forward axis (world z is the
// track) at a speed set by the bought speed step and the wallet's boost, turns its wheels
// and reel, shows one header platform with its grain trails, shows the race position, and
// carries the loader train as children of its reel.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator.hpp"
#include "platform/effects/effect_hook.hpp"
#include "platform/effects/feedback_player.hpp"
#include "platform/graphics/particle_system.hpp"
#include "platform/graphics/trail_renderer.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/slider.hpp"

namespace fr {

class HarvestNew;
class Loader;
class AIMovement;

// One header width: its model, where the reel (the train's anchor) sits with it, and its
// rising-money effects, one per loader.
struct Platforms {
    static constexpr std::string_view kTypeName = "Platforms";
    ObjectRef platform;
    ObjectRef rotativePos;  // its local position is the reel's with this header
    std::vector<Handle<FeedbackPlayer>> moneyRise;
    static void describe(TypeBuilder<Platforms>& t);
};

// One speed step: the cruising speed it buys, world units per second.
struct SpeedUp {
    static constexpr std::string_view kTypeName = "SpeedUp";
    float speed = 0;
    static void describe(TypeBuilder<SpeedUp>& t);
};

// A race position as the tags show it: "{0}th" for every place.
std::string positionText(std::int32_t position);

class HarvesterMovement : public Behaviour {
    FR_COMPONENT(HarvesterMovement)
public:
    // Under the race progress slider's handle, the child that holds the position label.
    static constexpr std::string_view kHandleLabelPath = "Position";

    std::int32_t myPositionRace = 0;  // 1 leads
    Handle<Label> labelPositionHUD;
    Handle<Label> labelPositionTractor;
    Handle<FeedbackPlayer> labelPositionTractorFeedBack;
    float curSpeed = 1;  // world units per second
    float minSpeed = 1;
    float maxSpeed = 20;
    ObjectRef fillPlane;
    Handle<Animator> anim;
    std::vector<ObjectRef> wheels;
    Handle<HarvestNew> createCulture;  // the crop grid, set by the driver
    Handle<Animator> harvestBodyAnim;
    ObjectRef rotatives;  // the header reel, parent of the loaders
    float speedRotative = 5;
    std::vector<Platforms> platforms;
    ObjectRef LoaderPrefab;
    float snapeXValue = 0.15f;
    std::vector<Handle<TrailRenderer>> trails;
    ObjectRef trailRoot;
    std::vector<Handle<Animator>> cultureHarvest;
    std::vector<ObjectRef> cultureHarvestRootCulture;  // one per level scene
    std::vector<Handle<Animator>> cultureHarvester;
    std::vector<ObjectRef> cultureHarvesterRootCulture;  // one per level scene
    bool playingCultureAnimator = false;
    std::vector<ObjectRef> particles;    // one per level scene
    std::vector<Color> colorsFillplane;  // one per level scene
    std::vector<SpeedUp> speedUps;
    std::int32_t platformIndex = 0;
    std::int32_t speedUpIndex = 0;
    bool increaseSpeed = false;  // the boost is on
    std::int32_t currentIncome = 0;
    std::int32_t maxIncome = 15;
    bool Finish = false;
    ObjectRef posEnd;
    float distance = 0;                   // to posEnd, world units
    std::vector<Handle<Loader>> loaders;  // the train, index 0 at the anchor
    bool isHarvesting = false;
    float estimatedGainInKM = 0;
    Handle<Slider> fillMap;
    Handle<Label> labelEstimatedMoneyInKM;
    Handle<FeedbackPlayer> gainGolden;
    Handle<Label> labelGoldenGain;
    Handle<ParticleSystem> particleGrainFall;
    EffectHook genericFeel;
    std::int32_t curLevel = 0;  // build-list index of the active scene
    std::int32_t savedLevel = 0;
    bool completedLevels = false;
    float time = 0;  // seconds since the last harvest payment
    float goldenIncrease = 1.1f;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    // "EndLine": the win when leading, else the field's pivot one block on; "Maize": the
    // plant lies cut; a rival is overtaken.
    void onTriggerEnter(Collider& other) override;

    void RotateWheels();
    // Writes "{n}th" into the position labels that are set.
    void SetPositionRND();
    // Next speed step with this cruising speed; nothing past the last step.
    void IncreaseSpeed(float newSpeed);
    // Buys the next speed step if there is one.
    void BuySpeed();
    // Shows the header of platformIndex and lights its trails.
    void ChangePlatform();
    // While harvesting: p + 1 trails centred on trail 4 for platform p (0 … 8), else none.
    void SetTrailsRenderers();
    // After 0.5 s the overtaken rival takes the player's old position `pos`.
    Sequence SetPosition(std::int32_t pos, Handle<AIMovement> harvest);
    // An active rival ahead (smaller position) is overtaken: positions swap, Golden is paid.
    void OvertakeRival(AIMovement& rival);
    // Lays out the train on the reel of the current platform (createNew: one more loader,
    // by the new-loader rule); replays both layout effects on every loader.
    void ReorganizeLoaders(bool createNew);
    // One more platform and one more loader while the platform can grow; else nothing.
    void BuyDrawbar();
    // Stops the purchase, harvest and start effects of every loader (showcase runs).
    void StopLoaders_Creative();
    // The level a bought loader gets with a train of n loaders and P platforms: the last
    // loader's when n > P − 3, no triple can merge and n ≥ 4; else 0. Asks `canMerge` only
    // when n > P − 3.
    template <class CanMerge>
    static std::int32_t newLoaderLevel(std::int64_t n, std::int64_t platformCount, std::int32_t lastLevel,
                                       CanMerge canMerge) {
        if (n > platformCount - 3 && !canMerge() && n >= 4) return lastLevel;
        return 0;
    }
    // Shows the header crop animation of the current platform while harvesting (all hidden
    // otherwise), at 1.5 below speed 2, else at curSpeed.
    void SetCultureHarvestAnim();
    // While the header animation plays: the crop inside the harvester shows when harvesting
    // on platform 0 or less, else the first one is hidden.
    void CheckHarvestCultureDestroyAnimator();
    // Keeps the end marker ahead of the harvester every 0.5 s until the finish; started only
    // by the scene set-up (the operation "CheckCurrentEndPosLap").
    Sequence CheckCurrentEndPosLap();
    void startCheckCurrentEndPosLap();

    // Inside the fixed step while harvesting and not finished: every interval, pays each
    // loader of the train and updates the estimate per kilometre. A paying step adds no time.
    void harvestPaymentStep(float step);
    // The rising-money effects over the loaders, every second for the harvester's life.
    Sequence PlayFeedbacks();

    // 4^(L+1) as the 32-bit shift by two bits per level gives it: 1 below level 0, 0 from
    // level 15 on.
    static std::int32_t loaderFactor(std::int32_t level);
    // Seconds between harvest payments: 0.3 up to 0.6 × maxSpeed, 0.1 from 0.8 × maxSpeed.
    static float harvestInterval(float curSpeed, float minSpeed, float maxSpeed);
    // What one loader of level L earns per harvest payment: earnedMoney × (income + 1) + 4^L.
    static std::int32_t harvestPayment(std::int32_t earnedMoney, std::int32_t income, std::int32_t level);
    // The figure over a loader: earnedMoney × (income + 1) × 4^L, in 64 bits.
    static std::int64_t riseLabelFigure(std::int32_t earnedMoney, std::int32_t income, std::int32_t level);
    // The estimate per kilometre from the last loader's payment.
    static float estimateInKM(std::int32_t lastAmount, float curSpeed, float minSpeed, float maxSpeed);
    // "$5.4K/Km": the estimate truncated, in the race money format.
    static std::string estimateText(float estimate);

    // The rivals' speed after a purchased step of cruising speed `speed`.
    static float rivalSpeedAfterPurchase(float speed);
    // Playback speed of the header crop animations at a driving speed.
    static float cropAnimationSpeed(float speed);

    static void describe(TypeBuilder<HarvesterMovement>& t);

private:
    void setCropAnimationSpeeds();
    void appendNewLoader(SceneObject& reel);
};

}  // namespace fr
