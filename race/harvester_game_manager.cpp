/*
 * Builds the player's harvester from the settings store, keeps the stored record up to date and
 * runs the race scene around it. start() calls SetHarvest, which copies a model through
 * CreateInstance, wires it to the scene and goes on to LoadStart; that reads the income inputs and
 * has LoadHarvest restore position, platform and loader train. The store is the link between scene
 * visits: SaveHarvest writes the keys that the load path reads, and after ResetPositions it leaves
 * the race keys alone. Merging is a search that fills loadersTemp and countLevel, then a merge
 * that uses them.
 */
#include "race/harvester_game_manager.hpp"

#include <algorithm>

#include "core/money_format.hpp"
#include "core/shop.hpp"
#include "core/stored_keys.hpp"
#include "core/touch_manager.hpp"
#include "fields/harvest_new.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"
#include "race/harvester_movement.hpp"
#include "race/loader.hpp"
#include "rivals/ai_manager.hpp"
#include "scenery/follow_me.hpp"

namespace fr {

void HarvestToLoad::describe(TypeBuilder<HarvestToLoad>& t) {
    t.field("harvestID", &HarvestToLoad::harvestID)
        .field("platformIndex", &HarvestToLoad::platformIndex)
        .field("loadersCount", &HarvestToLoad::loadersCount)
        .field("posRnd", &HarvestToLoad::posRnd);
}

std::string Harvester_GameManager::ToKMB(float num, bool /*isMoneyFormat*/) {
    return moneyText(num);
}

void Harvester_GameManager::awake() {
    Instance.set(this);
    HarvesterSaving::registerSaver(this);  // the level flow saves through it before a reload
    WalletListener::registerListener(this);
    ShopUpgrades::registerUpgrades(this);
}

// SetHarvest has to come first: it fills indexNewHarvest from the store, and the test after it
// compares that index with the last model. With 4 models the test holds at index 3.
void Harvester_GameManager::start() {
    SetHarvest();
    // A scene that starts with the last model has nothing left to unlock: the bar gives way
    // to "Top harvester!" at once.
    if (indexNewHarvest >= count(harvesterMovementsPrefabs) - 1) NoMoreHarvest.fire();
    invokeRepeating(3, 3, [this] { CheckNewHarvestFeel(); });
    invokeRepeating(45, 45, [this] { ClearGC(); });
}

// Gives null for an index outside the list as well as for a reference that is empty, so callers
// test the result instead of the range.
SceneObject* Harvester_GameManager::model(std::int64_t index) const {
    return index >= 0 && index < count(harvesterMovementsPrefabs)
               ? harvesterMovementsPrefabs[static_cast<std::size_t>(index)].get()
               : nullptr;
}

// "indexNewHarvest" within the models (a hand-edited store may hold any number).
std::int32_t Harvester_GameManager::storedUnlockedIndex() const {
    // Held at 0 so that the upper bound does not fall below the lower one when there are no
    // models; model() then still gives null for index 0. With 3 models a stored 9 becomes 2 and a
    // stored -4 becomes 0.
    const std::int32_t last =
        static_cast<std::int32_t>(std::max<std::int64_t>(count(harvesterMovementsPrefabs) - 1, 0));
    return clampLowerFirst(keys::read(engine().settings(), keys::indexNewHarvest), 0, last);
}

std::int32_t Harvester_GameManager::platformCount() const {
    // The live harvester's own count is preferred, and the first model answers while none is
    // built. Either will do, because the check in describe() asks for equal counts.
    if (HarvesterMovement* h = harvesterMovement.get()) return static_cast<std::int32_t>(h->platforms.size());
    if (SceneObject* first = model(0))
        if (auto* h = first->getComponent<HarvesterMovement>()) return static_cast<std::int32_t>(h->platforms.size());
    return 0;
}

void Harvester_GameManager::SetHarvest() {
    SettingsStore& store = engine().settings();
    // Only the lower bound can be applied here. The upper one depends on the speedUps of the
    // harvester that is yet to be built.
    std::int32_t speedStep = std::max(keys::read(store, keys::SpeedUpIndex), 0);

    Vec3 previous(0);
    // The position is read and the trail detached before the destroy call, while the old harvester
    // is still there to ask.
    if (HarvesterMovement* old = harvesterMovement.get()) {
        previous = old->object().position();
        // The trail node stays in the scene, without a parent.
        if (SceneObject* trails = old->trailRoot.get()) trails->setParent(nullptr, true);
        engine().destroy(&old->object());
    }
    HarvesterMovement* harvester = CreateInstance();
    // Assigned even when null, so that the handle does not stay on the destroyed harvester. The
    // return below then skips LoadStart, and with it the income timer.
    harvesterMovement = harvester;
    if (!harvester) return;

    // With 5 speed steps a stored 9 becomes 4. With none the step becomes 0, and the size test
    // further down skips the speed setup.
    speedStep =
        std::min(speedStep, static_cast<std::int32_t>(std::max<std::int64_t>(count(harvester->speedUps) - 1, 0)));
    // A zero vector stands for "no old harvester". The squared length is compared with 1e-10, a
    // distance of 0.00001 from the origin; anything nearer leaves the copy where CreateInstance
    // put it.
    if (previous.x * previous.x + previous.y * previous.y + previous.z * previous.z >= 1e-10f)
        harvester->object().setPosition(previous);
    // Grid and harvester refer to each other, so both sides are set. Without the second line a
    // rebuild would leave the grid on the destroyed harvester.
    if (HarvestNew* grid = createCulture.get()) {
        harvester->createCulture = grid;
        grid->me = harvester;
    }
    if (FollowMe* follower = envirovment.get()) follower->target = &harvester->object();
    harvester->posEnd = posEnd;
    harvester->fillMap = fillMap;
    if (labelEstimatedMoneyInKM) harvester->labelEstimatedMoneyInKM = labelEstimatedMoneyInKM;
    if (Slider* slider = fillMap.get()) {
        // The maximum is the size of the field and stays. The value is provisional: LoadHarvest,
        // reached through LoadStart below, replaces it with the number of places gained.
        slider->maxValue = static_cast<float>(raceCarsEnemiesCounter);
        slider->setValue(static_cast<float>(raceCarsEnemiesCounter));
    }
    harvester->speedUpIndex = speedStep;
    if (speedStep < count(harvester->speedUps)) {
        // One speed serves both sides: a step of 6 gives the harvester a minimum of 6 and the
        // rivals 5.5.
        const float speed = harvester->speedUps[static_cast<std::size_t>(speedStep)].speed;
        if (AIManager* rivals = AIManager::Instance.get()) rivals->harvestsSpeed = speed - 0.5f;  // no floor of 2 here
        harvester->minSpeed = speed;
    }
    if (FollowCamera* camera = cvirtual.get()) camera->setTarget(&harvester->object());
    // Must be set before LoadStart, because LoadHarvest takes the name of this model as the
    // default harvester ID.
    indexNewHarvest = storedUnlockedIndex();
    fillNewHarvestValue = keys::read(store, keys::fillNewHarvestValue);
    LoadStart();
}

HarvesterMovement* Harvester_GameManager::CreateInstance() {
    SceneObject* first = model(0);
    if (!first) return nullptr;
    const std::string id = keys::read(engine().settings(), keys::harvestID, first->name());
    SceneObject* chosen = nullptr;
    // Object names act as IDs, so if two models share a name the first in the list is built.
    for (const ObjectRef& m : harvesterMovementsPrefabs)
        if (SceneObject* candidate = m.get(); candidate && candidate->name() == id) {
            chosen = candidate;
            break;
        }
    // An ID that names no model (never written by the game) builds the unlocked model.
    if (!chosen) chosen = model(storedUnlockedIndex());
    if (!chosen) chosen = first;
    const SceneObject* start = posStartHarvest.get();
    SceneObject* copy = engine().instantiate(*chosen, start ? start->position() : Vec3(0), identityQuat());
    return copy->getComponent<HarvesterMovement>();
}

void Harvester_GameManager::LoadStart() {
    SettingsStore& store = engine().settings();
    touch = TouchManager::Instance.get();
    // The guided tutorial's instance is taken here when the scene has one.
    storePassive = keys::read(store, keys::StorePassive);
    incomeStore = keys::read(store, keys::IncomeStore);
    moneyGainStore = keys::read(store, keys::moneyGainStore);
    silosCount = clampLowerFirst(keys::read(store, keys::SilosCount), 0, keys::kSiloYardCapacity);
    silosLevelTotal = 0;
    if (Shop* shop = Shop::Instance.get()) shop->LoadStart();
    // Truncated once, before the loop, so that the silo total is built from whole numbers, while
    // ProfitPassiveStore multiplies by the untruncated gain.
    const std::int64_t gain = saturatingToInt(moneyGainStore);  // the gain alone is truncated
    // Each silo adds (level + 1) × whole gain, and the sum saturates at the 32-bit limit instead
    // of wrapping. With a gain of 2.5 and two silos of levels 0 and 3 the total is 1 × 2 + 4 × 2 =
    // 10.
    for (std::int32_t i = 0; i < silosCount; ++i) {
        const std::int64_t level = keys::read(store, keys::SilosLevel_, i);  // within 0 … kSiloTopLevel
        silosLevelTotal = saturate32(silosLevelTotal + static_cast<std::int64_t>(saturate32(mul64(level + 1, gain))));
    }
    LoadHarvest();
    if (HarvesterMovement* harvester = harvesterMovement.get()) harvester->myPositionRace = harvestToLoad.posRnd;
    // Each run starts one more timer; those already running go on paying.
    invokeRepeating(5, timeGainProfitPassive, [this] { ProfitPassiveStore(); });
}

void Harvester_GameManager::LoadHarvest() {
    SettingsStore& store = engine().settings();
    HarvesterMovement* harvester = harvesterMovement.get();
    const std::int32_t platforms = platformCount();
    const SceneObject* unlocked = model(indexNewHarvest);

    // Stored values are read within what the game itself writes.
    harvestToLoad.harvestID = keys::read(store, keys::harvestID, unlocked ? unlocked->name() : std::string());
    harvestToLoad.platformIndex =
        clampLowerFirst(keys::read(store, keys::harvestPlatformIndex), 0, std::max(platforms - 1, 0));
    // A train may have one loader more than there are platforms: with 8 platforms a stored 15
    // becomes 9. Before the levels are read, a count of 1 or less is raised to 2, so a stored 0
    // still gives a train of two.
    harvestToLoad.loadersCount = std::min(keys::read(store, keys::harvestLoadersCount), platforms + 1);
    harvestToLoad.posRnd = keys::read(store, keys::harvestPosRnd, raceCarsEnemiesCounter);
    // A position the race cannot have (below 1, or behind the last of this scene's field)
    // reads as absent: the race not begun.
    if (harvestToLoad.posRnd < 1 || (harvestToLoad.posRnd > raceCarsEnemiesCounter && harvestToLoad.posRnd != 100))
        harvestToLoad.posRnd = 100;
    // In a field of 20 a stored 35 has just become 100 and now becomes 20, the last place, while a
    // stored 7 stays 7. In a field of 100 the mark and the last place are the same number.
    if (harvestToLoad.posRnd == 100) harvestToLoad.posRnd = raceCarsEnemiesCounter;  // 100: no race begun

    if (harvester) {
        harvester->myPositionRace = harvestToLoad.posRnd;
        if (AIManager* rivals = AIManager::Instance.get()) rivals->currentPosition = harvestToLoad.posRnd;
        // Shows the places gained since the last position: in a field of 20, position 7 gives 13
        // and the leader 19, one short of the maximum.
        if (Slider* slider = fillMap.get())
            slider->setValue(static_cast<float>(raceCarsEnemiesCounter - harvestToLoad.posRnd));
        harvester->SetPositionRND();
    }

    Loader* loaderModel = nullptr;
    if (harvester)
        if (SceneObject* prefab = harvester->LoaderPrefab.get()) loaderModel = prefab->getComponent<Loader>();
    // Highest level that has a model, used to clamp the stored levels. Without a loader model it
    // is 0, and so is each level read below.
    const std::int32_t topLevel =
        loaderModel ? static_cast<std::int32_t>(std::max<std::int64_t>(count(loaderModel->loadersPrefabs) - 1, 0)) : 0;

    loadersLevels.clear();
    if (harvestToLoad.loadersCount <= 1) harvestToLoad.loadersCount = 2;
    for (std::int32_t i = 0; i < harvestToLoad.loadersCount; ++i)
        loadersLevels.push_back(clampLowerFirst(keys::read(store, keys::harvestLoaderLevel_, i), 0, topLevel));
    engine().log().write(format("[]loadersLevels: {0}", static_cast<int>(loadersLevels.size())));
    // The record and loadersLevels are complete by now, so they reflect the store even when there
    // is no harvester to apply them to.
    if (!harvester) return;

    // ChangePlatform takes no argument, so the index has to be in the field before the call.
    harvester->platformIndex = harvestToLoad.platformIndex;
    harvester->ChangePlatform();
    // Loaders that the harvester already holds are destroyed and dropped from the list first,
    // otherwise the restored train would be appended to them.
    for (const Handle<Loader>& old : harvester->loaders)
        if (Loader* l = old.get()) engine().destroy(&l->object());
    harvester->loaders.clear();

    SceneObject* reel = harvester->rotatives.get();
    // Without a loader model the train stays empty, since the old loaders are already gone.
    if (!loaderModel) return;
    for (std::size_t i = 0; i < loadersLevels.size(); ++i) {
        SceneObject* copy = reel ? engine().instantiate(loaderModel->object(), reel->position(), reel->rotation(), reel)
                                 : engine().instantiate(loaderModel->object(), &harvester->object());
        Loader* loader = copy->getComponent<Loader>();
        // SetLevel raises the level by one, so the loader starts one below its target: a stored 3
        // is set to 2 and comes out as 3, and a stored 0 starts at -1.
        loader->level = loadersLevels[i] - 1;
        loader->SetLevel();
        harvester->loaders.push_back(loader);
        engine().log().write(format("[]Loader: {0} | index: {1}", copy->name(), static_cast<int>(i)));
    }
    harvester->ReorganizeLoaders(false);
}

// Pays from the values LoadStart put into the fields; the store is not read again here. The timer
// runs even while passive income is off, and this test makes those ticks do nothing.
void Harvester_GameManager::ProfitPassiveStore() {
    if (storePassive != 1) return;
    // The silo count enters a second time here, on top of the sum over silos. Two silos with a
    // total of 10 give 20; with a gain of 2.5 and an income of 3 the payment is 2.5 × 3 × 20 =
    // 150.
    const float silos = static_cast<float>(saturate32(mul64(silosCount, silosLevelTotal)));
    // Each product in single precision, held at the largest finite float.
    const float amount =
        truncFloat(saturatingMul(saturatingMul(moneyGainStore, static_cast<float>(incomeStore)), silos));
    if (TouchManager* wallet = touch.get()) wallet->AddMoney(amount);
    if (Label* label = AnimTextRise.get()) {
        if (!label->object().activeSelf()) label->object().setActive(true);
        label->setText(ToKMB(amount, true));
    }
    startSequence(AnimatorTextRise(timeGainProfitPassive));
}

Sequence Harvester_GameManager::AnimatorTextRise(float waitTime) {
    // Looked up on the first payment and kept in the field, so later payments skip the component
    // search.
    if (!AnimTextRiseAnimator)
        if (Label* label = AnimTextRise.get()) AnimTextRiseAnimator = label->object().getComponent<Animator>();
    if (Animator* animator = AnimTextRiseAnimator.get()) animator->setTrigger("Play");
    if (FeedbackPlayer* feedback = AnimTextRiseFeedbacks.get()) feedback->play();
    co_await waitSeconds(waitTime - 1);
}

void Harvester_GameManager::SaveHarvest() {
    SettingsStore& store = engine().settings();
    // The index is read back from the store and the field's value is dropped. Code that raises the
    // index must therefore write its key before it calls this.
    indexNewHarvest = storedUnlockedIndex();
    keys::write(store, keys::harvestToLoad, 1);
    if (const SceneObject* unlocked = model(indexNewHarvest)) keys::write(store, keys::harvestID, unlocked->name());
    keys::write(store, keys::fillNewHarvestValue, fillNewHarvestValue);
    // After a win the race part stays cleared for the next race scene.
    if (raceReset_) return;
    HarvesterMovement* harvester = harvesterMovement.get();
    // Without a harvester the race keys keep what was stored before, rather than being overwritten
    // with defaults.
    if (!harvester) return;
    keys::write(store, keys::harvestPlatformIndex, harvester->platformIndex);
    keys::write(store, keys::harvestLoadersCount, static_cast<std::int32_t>(harvester->loaders.size()));
    keys::write(store, keys::harvestPosRnd, harvester->myPositionRace);
    keys::write(store, keys::SpeedUpIndex, harvester->speedUpIndex);
    // These keys belong to the count written above, because LoadHarvest reads as many levels as
    // the count says. A loader that no longer exists is skipped, and its key keeps the earlier
    // level.
    for (std::size_t i = 0; i < harvester->loaders.size(); ++i)
        if (const Loader* loader = harvester->loaders[i].get())
            keys::write(store, keys::harvestLoaderLevel_, static_cast<std::int64_t>(i), loader->level);
}

void Harvester_GameManager::ResetPositions() {
    SettingsStore& store = engine().settings();
    keys::write(store, keys::harvestPlatformIndex, 1);
    keys::write(store, keys::harvestPosRnd, 100);
    // At least the two keys of a fresh train go, even when the stored count is 0 or 1; at
    // most the longest train the game stores.
    const std::int32_t stored = std::min(keys::read(store, keys::harvestLoadersCount, 0), platformCount() + 1);
    // The old count has to be read before the line below overwrites it with 2, or the level keys
    // of a longer train would stay behind. With 8 platforms, a stored 5 erases levels 0 to 4 and a
    // stored 40 erases 0 to 8.
    for (std::int32_t i = 0; i < std::max(stored, 2); ++i) keys::erase(store, keys::harvestLoaderLevel_, i);
    keys::write(store, keys::harvestLoadersCount, 2);
    keys::erase(store, keys::SpeedUpIndex);
    keys::erase(store, keys::decreaseMultiples);
    keys::erase(store, keys::Income);
    // Without a shop in the scene, the keys of the four slots that every race shop has.
    const Shop* shop = Shop::Instance.get();
    // The number of price keys follows the shop in the scene, so the erased range matches its own
    // price list.
    const std::int64_t slots = shop ? count(shop->prices) : Shop::kSlots;
    for (std::int64_t i = 0; i < slots; ++i) {
        keys::erase(store, keys::Prices, i);
        keys::erase(store, keys::PricesMult, i);
    }
    for (std::int32_t i = 0; i < 3; ++i) keys::erase(store, keys::PricesStore, i);
    // From here on SaveHarvest returns before its race part. Otherwise the save on pause or quit
    // would write the finished race's train and position back over the cleared keys.
    raceReset_ = true;
}

void Harvester_GameManager::OpenStoreScene(std::string sceneName) {
    // The save stands before the guard, so a repeated call still stores the current state even
    // though it starts no second load.
    SaveHarvest();
    if (isLoadingScene) return;
    isLoadingScene = true;
    startSequence(LoadSceneRoutine(std::move(sceneName)));
}

// The name is taken by value so that the coroutine owns its text. A reference could outlive the
// caller's string by the time the body runs.
Sequence Harvester_GameManager::LoadSceneRoutine(std::string sceneName) {
    std::shared_ptr<AsyncLoad> load = engine().loadSceneAsync(sceneName);
    // A load that could not be started gives a null pointer and ends the sequence at once.
    // Otherwise `load` is held across the frames until it reports done.
    if (!load) co_return;
    while (!load->done) co_await nextFrame();
}

// The runtime holds no cache of loaded assets: scene files are read when their scene is
// built and released with it, so there is nothing to release here.
void Harvester_GameManager::ClearGC() {}

void Harvester_GameManager::update() {
    const Input& input = engine().input();
    HarvesterMovement* harvester = harvesterMovement.get();
    if (input.getButtonDown("Tap") && harvester)
        if (Animator* anim = harvester->anim.get()) anim->setTrigger("Accell");
    // Shortcuts run the operations directly: nothing is charged. Space takes the next model.
    if (input.getKeyDown(Key::Space)) {
        BuyNewHarvest();
        // BuyNewHarvest rebuilds the harvester, so the pointer taken at the top of this function
        // is stale. Keys 1 and 2 in the same frame must act on the new one.
        harvester = harvesterMovement.get();
    }
    // The keypad's digits and the top row's alike.
    auto digit = [&](int d) { return input.getKeyDown(keypadKey(d)) || input.getKeyDown(static_cast<Key>('0' + d)); };
    if (digit(1) && harvester) harvester->BuyDrawbar();
    if (digit(2) && harvester) harvester->BuySpeed();
    if (digit(3)) Merge();
}

void Harvester_GameManager::onApplicationPause(bool paused) {
    // A phone may kill a paused game without a quit: save as on quit.
    if (paused) SaveHarvest();
}

void Harvester_GameManager::onApplicationQuit() {
    SaveHarvest();
}

void Harvester_GameManager::WinScreen() {
    winScreen.fire();
}

void Harvester_GameManager::LoseScreen() {
    loseScreen.fire();
}

void Harvester_GameManager::BuyMoreSpeed() {
    if (HarvesterMovement* harvester = harvesterMovement.get()) harvester->BuySpeed();
}

void Harvester_GameManager::BuyMoreDrawbar() {
    if (HarvesterMovement* harvester = harvesterMovement.get()) harvester->BuyDrawbar();
}

void Harvester_GameManager::BoostHarvester(bool state) {
    HarvesterMovement* harvester = harvesterMovement.get();
    if (!harvester) return;
    harvester->increaseSpeed = state;
    if (state)
        if (Animator* anim = harvester->anim.get()) anim->setTrigger("Accell");
}

bool Harvester_GameManager::HasHarvester() const {
    return static_cast<bool>(harvesterMovement);
}

std::int32_t Harvester_GameManager::MaxIncome() const {
    const HarvesterMovement* harvester = harvesterMovement.get();
    return harvester ? harvester->maxIncome : 0;
}

void Harvester_GameManager::SetCurrentIncome(std::int32_t income) {
    if (HarvesterMovement* harvester = harvesterMovement.get()) harvester->currentIncome = income;
}

// The last platform index counts as the maximum: with 8 platforms that is 7. Without a harvester
// the answer is false, so a caller that must tell the two cases apart needs HasHarvester as well.
bool Harvester_GameManager::TrainAtMaximum() const {
    const HarvesterMovement* harvester = harvesterMovement.get();
    return harvester && harvester->platformIndex >= count(harvester->platforms) - 1;
}

// Same rule as for the train. A harvester without any speed steps has a bound of -1 and so reads
// as being at its maximum.
bool Harvester_GameManager::SpeedAtMaximum() const {
    const HarvesterMovement* harvester = harvesterMovement.get();
    return harvester && harvester->speedUpIndex >= count(harvester->speedUps) - 1;
}

// Levels are tried from 0 up to maxLevel - 1; maxLevel itself is left out because a merge would
// raise it past the top. For a train of levels 2, 1, 2, 1, 1, 2 the search stops at level 1 with
// the second, fourth and fifth loaders, although level 2 has three as well.
void Harvester_GameManager::searchTriple() {
    const HarvesterMovement* harvester = harvesterMovement.get();
    for (std::int32_t level = 0; level < maxLevel; ++level) {
        // Both results start afresh for each level. After a search without a triple they hold the
        // leftovers of the last level tried, so loadersTemp may be used only when countLevel is
        // above 2.
        countLevel = 0;
        loadersTemp.clear();
        if (!harvester) continue;
        for (const Handle<Loader>& l : harvester->loaders) {
            if (countLevel > 2) break;  // the rest of the train is passed over
            if (const Loader* loader = l.get(); loader && loader->level == level) {
                loadersTemp.push_back(l);
                ++countLevel;
            }
        }
        if (countLevel >= 3) return;
    }
}

// Not a plain query: it overwrites countLevel and loadersTemp.
bool Harvester_GameManager::CanMerge() {
    searchTriple();
    return countLevel > 2;
}

void Harvester_GameManager::Merge() {
    // Searches again instead of relying on an earlier CanMerge, since the train may have changed
    // in between.
    searchTriple();
    if (countLevel > 2) MergeLoaders(loadersTemp);
}

// Takes its own copy of the handles, so changes to loadersTemp cannot affect a merge in progress.
// Example: levels 1, 0, 0, 0, 2 on platform 4 become 1, 1, 1, 1, 2 after the raise, and once A and
// B are gone the train is 1, 1, 2 on platform 2.
void Harvester_GameManager::MergeLoaders(std::vector<Handle<Loader>> loadersToMerge) {
    HarvesterMovement* harvester = harvesterMovement.get();
    if (!harvester || loadersToMerge.size() < 3) return;
    // Each of the three rises one level first; A and B then leave the train and go.
    for (std::size_t i = 0; i < 3; ++i)
        if (Loader* l = loadersToMerge[i].get()) l->SetLevel();
    for (std::size_t i = 0; i < 2; ++i) {
        const Handle<Loader> gone = loadersToMerge[i];
        auto& train = harvester->loaders;
        // Found by handle rather than by a remembered index, because erasing the first loader
        // shifts the places of those behind it.
        const auto at = std::find(train.begin(), train.end(), gone);
        if (at != train.end()) train.erase(at);
    }
    // A store visit after merging down to one loader brings back a train of two on platform
    // 0, so a later merge would reach −1: the platform stays at 0 at least.
    harvester->platformIndex = std::max(harvester->platformIndex - 2, 0);
    harvester->ChangePlatform();
    harvester->ReorganizeLoaders(false);
    // Destroyed only after the train has been closed up. By then the list no longer holds these
    // two, so ReorganizeLoaders works on the survivors alone.
    for (std::size_t i = 0; i < 2; ++i)
        if (Loader* l = loadersToMerge[i].get()) engine().destroy(&l->object());
    loadersTemp.clear();
}

void Harvester_GameManager::describe(TypeBuilder<Harvester_GameManager>& t) {
    // Working state such as loadersLevels, loadersTemp, countLevel and the cached income inputs is
    // left out of this list, because the load path or the triple search fills it at run time.
    t.field("harvesterMovement", &Harvester_GameManager::harvesterMovement)
        .field("createCulture", &Harvester_GameManager::createCulture)
        .field("raceCarsEnemiesCounter", &Harvester_GameManager::raceCarsEnemiesCounter)
        .field("envirovment", &Harvester_GameManager::envirovment)
        .field("posEnd", &Harvester_GameManager::posEnd)
        .field("finishLine", &Harvester_GameManager::finishLine)
        .field("fillMap", &Harvester_GameManager::fillMap)
        .field("labelEstimatedMoneyInKM", &Harvester_GameManager::labelEstimatedMoneyInKM)
        .field("cvirtual", &Harvester_GameManager::cvirtual)
        .field("posStartHarvest", &Harvester_GameManager::posStartHarvest)
        .field("harvesterMovementsPrefabs", &Harvester_GameManager::harvesterMovementsPrefabs)
        .field("earnedMoney", &Harvester_GameManager::earnedMoney)
        .field("earnedGolden", &Harvester_GameManager::earnedGolden)
        .field("maxLevel", &Harvester_GameManager::maxLevel)
        .field("timeGainProfitPassive", &Harvester_GameManager::timeGainProfitPassive)
        .field("AnimTextRise", &Harvester_GameManager::AnimTextRise)
        .field("AnimTextRiseFeedbacks", &Harvester_GameManager::AnimTextRiseFeedbacks)
        .field("MoneyGainFeedbacks", &Harvester_GameManager::MoneyGainFeedbacks)
        .field("increaseValue", &Harvester_GameManager::increaseValue)
        .field("fillNewHarvest", &Harvester_GameManager::fillNewHarvest)
        .field("NewHarvestUnlock", &Harvester_GameManager::NewHarvestUnlock)
        .field("NoMoreHarvest", &Harvester_GameManager::NoMoreHarvest)
        .field("winScreen", &Harvester_GameManager::winScreen)
        .field("loseScreen", &Harvester_GameManager::loseScreen);
    t.op("OpenStoreScene", &Harvester_GameManager::OpenStoreScene)
        .op("WinScreen", &Harvester_GameManager::WinScreen)
        .op("LoseScreen", &Harvester_GameManager::LoseScreen)
        .op("BuyMoreSpeed", &Harvester_GameManager::BuyMoreSpeed)
        .op("BuyMoreDrawbar", &Harvester_GameManager::BuyMoreDrawbar)
        .op("CanMerge", &Harvester_GameManager::CanMerge)
        .op("Merge", &Harvester_GameManager::Merge)
        .op("BuyNewHarvest", &Harvester_GameManager::BuyNewHarvest);
    // Collects faults instead of stopping at the first, so one run can report several wrong models
    // and settings together.
    t.check([](const Harvester_GameManager& d, std::vector<std::string>& faults) {
        if (d.harvesterMovementsPrefabs.empty()) faults.push_back("the driver needs at least one harvester model");
        // -1 means that no valid model has been seen yet. The first one sets the count that later
        // models are compared with, and entries that are not harvesters are skipped.
        std::int64_t platforms = -1;
        for (std::size_t i = 0; i < d.harvesterMovementsPrefabs.size(); ++i) {
            const SceneObject* m = d.harvesterMovementsPrefabs[i].get();
            const HarvesterMovement* h = m ? m->getComponent<HarvesterMovement>() : nullptr;
            if (!h) {
                faults.push_back(
                    format("harvesterMovementsPrefabs[{0}] is not a harvester model", static_cast<int>(i)));
                continue;
            }
            // The stored platform index carries over to a new model unchanged.
            if (platforms >= 0 && count(h->platforms) != platforms)
                faults.push_back(format("harvester model {0} has {1} platforms, the first has {2}", m->name(),
                                        static_cast<int>(h->platforms.size()), static_cast<int>(platforms)));
            if (platforms < 0) platforms = count(h->platforms);
            const SceneObject* prefab = h->LoaderPrefab.get();
            const Loader* loader = prefab ? prefab->getComponent<Loader>() : nullptr;
            // Levels start at 0, so a maxLevel of 10 needs 11 level models. The sum is done in 64
            // bits so that a huge maxLevel cannot overflow in the comparison.
            if (loader && count(loader->loadersPrefabs) < static_cast<std::int64_t>(d.maxLevel) + 1)
                faults.push_back(format("the loader of {0} has {1} level models; levels 0 to {2} need {3}", m->name(),
                                        static_cast<int>(loader->loadersPrefabs.size()), d.maxLevel, d.maxLevel + 1));
        }
        if (d.raceCarsEnemiesCounter < 1) faults.push_back("raceCarsEnemiesCounter must be at least 1");
        if (d.raceCarsEnemiesCounter > 100)
            faults.push_back("raceCarsEnemiesCounter must be at most 100 (100 is the stored mark for no race begun)");
        // Written as a negated comparison so that NaN is reported too; `<= 0` would let it pass.
        if (!(d.timeGainProfitPassive > 0)) faults.push_back("timeGainProfitPassive must be above 0 seconds");
        if (d.maxLevel < 1) faults.push_back("maxLevel must be at least 1");
    });
}

FR_DEFINE_COMPONENT(Harvester_GameManager)

}  // namespace fr
