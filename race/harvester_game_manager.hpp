#pragma once
// The race scene's driver: builds the player's harvester from the stored progress and
// restores its platform, race position, speed step and loader train; pays the passive store
// income; saves the harvester on quit, on pause and before opening the store; clears the
// race part of the stored progress after a win; offers the boost tap and keyboard shortcuts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/harvester_saving.hpp"
#include "core/shop_upgrades.hpp"
#include "core/wallet_listener.hpp"
#include "platform/animation/animator.hpp"
#include "platform/effects/effect_hook.hpp"
#include "platform/effects/feedback_player.hpp"
#include "platform/graphics/follow_camera.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/slider.hpp"

namespace fr {

class HarvesterMovement;
class HarvestNew;
class Loader;
class TouchManager;
class Tutorial;
class FollowMe;

// The saved harvester as LoadHarvest reads it.
struct HarvestToLoad {
    static constexpr std::string_view kTypeName = "HarvestToLoad";
    std::string harvestID;  // object name of the model
    std::int32_t platformIndex = 0;
    std::int32_t loadersCount = 0;
    std::int32_t posRnd = 0;  // race position, 1 leads
    static void describe(TypeBuilder<HarvestToLoad>& t);
};

// The driver is what the lower components of the race call upward: the level flow's and the
// shop's save (HarvesterSaving), the wallet's listener (WalletListener) and the shop's
// upgrades (ShopUpgrades), all registered on wake.
class Harvester_GameManager : public Behaviour, public HarvesterSaving, public WalletListener, public ShopUpgrades {
    FR_COMPONENT(Harvester_GameManager)
public:
    // The last driver to wake wins.
    static inline SceneInstance<Harvester_GameManager> Instance;

    Handle<HarvesterMovement> harvesterMovement;
    HarvestToLoad harvestToLoad;
    std::vector<std::int32_t> loadersLevels;
    Handle<HarvestNew> createCulture;
    std::int32_t raceCarsEnemiesCounter = 100;  // racing places: the last position
    Handle<FollowMe> envirovment;
    ObjectRef posEnd;
    ObjectRef finishLine;
    Handle<Slider> fillMap;
    Handle<Label> labelEstimatedMoneyInKM;  // the HUD's gain per kilometre, handed to each harvester built
    Handle<FollowCamera> cvirtual;
    ObjectRef posStartHarvest;
    std::vector<ObjectRef> harvesterMovementsPrefabs;  // models in unlock order; name = harvester ID
    std::int32_t earnedMoney = 50;
    std::int32_t earnedGolden = 50;
    std::int32_t countLevel = 0;
    std::vector<Handle<Loader>> loadersTemp;
    std::int32_t maxLevel = 10;  // highest loader level
    Handle<TouchManager> touch;
    Handle<Tutorial> tutorial;
    std::int32_t storePassive = 0;
    std::int32_t incomeStore = 0;
    float moneyGainStore = 0;
    std::int32_t silosCount = 0;
    std::int32_t silosLevelTotal = 0;
    float timeGainProfitPassive = 3;  // seconds
    Handle<Label> AnimTextRise;
    Handle<Animator> AnimTextRiseAnimator;
    Handle<FeedbackPlayer> AnimTextRiseFeedbacks;
    Handle<FeedbackPlayer> MoneyGainFeedbacks;
    float increaseValue = 0.0001f;
    Handle<FillImage> fillNewHarvest;
    float fillNewHarvestValue = 0;
    bool get = false;
    std::int32_t indexNewHarvest = 0;
    bool enabledToBuy = false;
    EffectHook NewHarvestUnlock;
    EffectHook NoMoreHarvest;
    EffectHook winScreen;
    EffectHook loseScreen;
    bool isLoadingScene = false;

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

    // Replaces the harvester by a fresh copy of the saved model and restores it.
    void SetHarvest();
    // A copy of the stored model at posStartHarvest; null when there is no model.
    HarvesterMovement* CreateInstance();
    // Reads the passive-income inputs, loads the harvester record, starts one more income timer.
    void LoadStart();
    // Restores position, platform and loader train from the stored progress.
    void LoadHarvest();
    // One passive store income payment.
    void ProfitPassiveStore();
    Sequence AnimatorTextRise(float waitTime);
    // Writes the harvester record; after ResetPositions only the model and unlock keys.
    void SaveHarvest() override;
    // The race is won: clears the race part of the stored progress.
    void ResetPositions();
    // Saves, then loads the named scene in the background (once per scene visit).
    void OpenStoreScene(std::string sceneName);
    Sequence LoadSceneRoutine(std::string sceneName);
    void ClearGC();
    void WinScreen();
    void LoseScreen();
    void BuyMoreSpeed() override;
    // Plays the harvester's Golden gain effect and shows earnedGolden × (income level + 1).
    void PlayFeedback_GoldenGain();
    // The shop's drawbar: the harvester's BuyDrawbar.
    void BuyMoreDrawbar() override;
    // Runs the triple search: true when three loaders of one level below maxLevel exist.
    bool CanMerge() override;
    // Merges the triple of the search (the first three loaders, in train order, of the
    // lowest level that has three); nothing without one. The shop charges, not this.
    void Merge() override;
    // Raises A, B and C one level, removes A and B, shrinks the platform by two (not below
    // 0) and closes the train up; C survives.
    void MergeLoaders(std::vector<Handle<Loader>> loadersToMerge);
    // The unlock bar grows by increaseValue at every money gain while a next model exists and
    // no unlock is announced; it may pass 1 until the next announcement check.
    void IncreaseNewHarvestValue() override;
    // Takes the next model whoever calls (the bar and Money are not checked): saves, rebuilds
    // the harvester, empties the bar, halves its growth, raises "Income" by 3 × index + 3.
    void BuyNewHarvest();

    // The wallet's boost: the harvester's increaseSpeed, and "Accell" when it goes on.
    void BoostHarvester(bool state) override;
    // The shop's view of the player's harvester.
    bool HasHarvester() const override;
    std::int32_t MaxIncome() const override;
    void SetCurrentIncome(std::int32_t income) override;
    bool TrainAtMaximum() const override;
    bool SpeedAtMaximum() const override;

    // The race money format (isMoneyFormat has no effect).
    static std::string ToKMB(float num, bool isMoneyFormat);

    // Platforms of the harvester models (every model has the same count), 0 without models.
    std::int32_t platformCount() const;

    static void describe(TypeBuilder<Harvester_GameManager>& t);

private:
    // Every 3 s: a bar at 1 or more is announced once (NewHarvestUnlock).
    void CheckNewHarvestFeel();
    SceneObject* model(std::int64_t index) const;
    // Fills loadersTemp and countLevel with the first triple of the lowest level.
    void searchTriple();
    std::int32_t storedUnlockedIndex() const;

    bool raceReset_ = false;  // ResetPositions ran in this scene visit
};

}  // namespace fr
