/*
 * Checks how the race driver turns stored keys into a harvester with its train of loaders, and how
 * it writes them back on save, pause, quit, reset and a change of scene. Most tests follow one
 * order: build the scene, put keys into the store, then run, because the driver reads the store
 * when it starts. Later steps change the live harvester and look at the keys again. The stored
 * record and the model on the track can differ, and several tests rest on that difference.
 */
#include "race/harvester_game_manager.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/stored_keys.hpp"
#include "race/race_fixture.hpp"
#include "scenery/follow_me.hpp"

namespace fr::test {
namespace {

using DriverTest = RaceScene;

TEST_F(DriverTest, FirstStartBuildsTheFirstModelWithAFreshTrain) {
    build();
    SceneObject* cameraObject = engine.createObject("Camera");
    auto* camera = cameraObject->addComponent<FollowCamera>();
    // The camera, follower and slider are handed over before run(), because the start-up is what
    // gives them their target and range.
    driver->cvirtual = camera;
    auto* follower = engine.createObject("Environment")->addComponent<FollowMe>();
    driver->envirovment = follower;
    SceneObject* sliderObject = engine.createObject("Progress");
    auto* slider = sliderObject->addComponent<Slider>();
    driver->fillMap = slider;
    run();

    HarvesterMovement& h = harvester();
    // The suffix shows that the object on the track is a copy of the model, not the model itself.
    EXPECT_EQ(h.object().name(), "Harvester_A(Clone)");
    EXPECT_EQ(h.object().position(), Vec3(0, 0, 5));
    EXPECT_EQ(h.platformIndex, 1);
    EXPECT_EQ(h.myPositionRace, 100);
    EXPECT_EQ(h.speedUpIndex, 0);
    EXPECT_EQ(h.minSpeed, 6);
    EXPECT_EQ(slider->maxValue, 100);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(loaderLevels(), (std::vector<int>{0, 0}));
    EXPECT_EQ(h.loaders[0]->object().localPosition(), Vec3(0, 0, 0));
    // The second loader hangs 0.15 along negative x from the first, under the same reel.
    EXPECT_EQ(h.loaders[1]->object().localPosition(), Vec3(-0.15f, 0, 0));
    EXPECT_EQ(h.loaders[0]->object().parent(), h.rotatives.get());
    EXPECT_TRUE(h.loaders[1]->loadersPrefabs[0]->activeSelf());
    EXPECT_FALSE(h.loaders[1]->loadersPrefabs[1]->activeSelf());
    // The reel sits at platform 1's anchor, and only platform 1 is shown.
    EXPECT_EQ(h.rotatives->localPosition(), h.platforms[1].rotativePos->localPosition());
    for (std::size_t p = 0; p < h.platforms.size(); ++p) EXPECT_EQ(h.platforms[p].platform->activeSelf(), p == 1) << p;
    EXPECT_EQ(follower->target.get(), &h.object());
    EXPECT_EQ(camera->target.get(), &h.object());
    EXPECT_EQ(driver->harvestToLoad.harvestID, "Harvester_A");
    // Loading went through the wallet: both balances are written at the first start.
    EXPECT_TRUE(store().hasKey("Money"));
    EXPECT_TRUE(store().hasKey("Golden"));
}

TEST_F(DriverTest, StoredHarvesterIsRestored) {
    build();
    store().setString("harvestID", "Harvester_B");
    store().setInt("indexNewHarvest", 1);
    store().setInt("harvestPlatformIndex", 3);
    store().setInt("harvestLoadersCount", 4);
    // The levels 3, 2, 1, 0 are all different, so a train restored in the wrong order would fail.
    for (int i = 0; i < 4; ++i) store().setInt("harvestLoaderLevel_" + std::to_string(i), 3 - i);
    store().setInt("harvestPosRnd", 7);
    store().setInt("SpeedUpIndex", 2);
    run();
    HarvesterMovement& h = harvester();
    EXPECT_EQ(h.object().name(), "Harvester_B(Clone)");
    EXPECT_EQ(h.platformIndex, 3);
    EXPECT_EQ(loaderLevels(), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(h.myPositionRace, 7);
    EXPECT_EQ(h.speedUpIndex, 2);
    // The minimum speed follows from the stored speed step: step 0 gives 6 in the first test, step
    // 2 gives 8 here.
    EXPECT_EQ(h.minSpeed, 8);
}

TEST_F(DriverTest, MissingIdBuildsTheFirstModelWhileTheRecordNamesTheUnlockedOne) {
    build();
    store().setInt("indexNewHarvest", 1);
    run();
    EXPECT_EQ(harvester().object().name(), "Harvester_A(Clone)");
    // The record follows the unlocked index while the model follows the missing ID. The next save
    // takes its ID from the record, so the two agree after a reload.
    EXPECT_EQ(driver->harvestToLoad.harvestID, "Harvester_B");
}

TEST_F(DriverTest, StoredLoaderCountOfOneLoadsTwoLoaders) {
    build();
    // A train has at least two loaders, so a count of 1 is raised to 2. The second level is still
    // read from its key, and the missing first one reads as 0.
    store().setInt("harvestLoadersCount", 1);
    store().setInt("harvestLoaderLevel_1", 2);
    run();
    EXPECT_EQ(loaderLevels(), (std::vector<int>{0, 2}));
}

// Hand-edited or damaged values read within what the game itself writes.
TEST_F(DriverTest, StoredValuesOutsideWhatTheGameWritesAreClamped) {
    // An id of nullptr leaves harvestID unset, which is a different case from an ID that names no
    // model.
    struct Row {
        const char* what;
        std::vector<std::pair<const char*, std::int32_t>> ints;
        const char* id;
        const char* model;
        std::int32_t platform, speedStep, position;
        std::vector<int> levels;
    };
    // Numbers go to the nearest valid value: speed step 99 becomes 5, platform 40 becomes 8, a
    // train of 1000000 becomes 10 and one of -5 becomes 2, loader level 99 becomes 10. Positions
    // of 0 or less go back to the starting 100 instead. An unknown ID falls back to the unlocked
    // index, itself clamped, so 7 gives the last model.
    const Row rows[] = {
        {"speed step below 0", {{"SpeedUpIndex", -3}}, nullptr, "Harvester_A", 1, 0, 100, {0, 0}},
        {"speed step past the last", {{"SpeedUpIndex", 99}}, nullptr, "Harvester_A", 1, 5, 100, {0, 0}},
        {"unknown ID builds the unlocked model", {{"indexNewHarvest", 1}}, "Tractor", "Harvester_B", 1, 0, 100, {0, 0}},
        {"unlocked index past the models", {{"indexNewHarvest", 7}}, "Tractor", "Harvester_C", 1, 0, 100, {0, 0}},
        {"unlocked index below 0", {{"indexNewHarvest", -7}}, "Tractor", "Harvester_A", 1, 0, 100, {0, 0}},
        {"platform past the last", {{"harvestPlatformIndex", 40}}, nullptr, "Harvester_A", 8, 0, 100, {0, 0}},
        {"platform below 0", {{"harvestPlatformIndex", -2}}, nullptr, "Harvester_A", 0, 0, 100, {0, 0}},
        {"train longer than the game stores",
         {{"harvestLoadersCount", 1000000}},
         nullptr,
         "Harvester_A",
         1,
         0,
         100,
         std::vector<int>(10, 0)},
        {"negative train", {{"harvestLoadersCount", -5}}, nullptr, "Harvester_A", 1, 0, 100, {0, 0}},
        {"loader levels beyond the models",
         {{"harvestLoaderLevel_0", 99}, {"harvestLoaderLevel_1", -4}},
         nullptr,
         "Harvester_A",
         1,
         0,
         100,
         {10, 0}},
        {"position 0 reads as none", {{"harvestPosRnd", 0}}, nullptr, "Harvester_A", 1, 0, 100, {0, 0}},
        {"negative position reads as none", {{"harvestPosRnd", -9}}, nullptr, "Harvester_A", 1, 0, 100, {0, 0}},
        {"silos beyond the yard, huge levels",
         {{"StorePassive", 1},
          {"SilosCount", std::numeric_limits<std::int32_t>::max()},
          {"SilosLevel_0", std::numeric_limits<std::int32_t>::max()}},
         nullptr,
         "Harvester_A",
         1,
         0,
         100,
         {0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new world for each row keeps the keys of one row out of the next.
        RaceWorld scene;
        scene.build();
        for (const auto& [key, value] : r.ints) scene.store().setInt(key, value);
        if (r.id) scene.store().setString("harvestID", r.id);
        // 3e9 is above the int32 maximum of 2147483647, so each row also loads with a gain that
        // does not fit the integer it may be truncated to.
        scene.store().setFloat("moneyGainStore", 3e9f);
        scene.run();
        HarvesterMovement& h = scene.harvester();
        EXPECT_EQ(h.object().name(), std::string(r.model) + "(Clone)");
        EXPECT_EQ(h.platformIndex, r.platform);
        EXPECT_EQ(h.speedUpIndex, r.speedStep);
        EXPECT_EQ(h.myPositionRace, r.position);
        EXPECT_EQ(scene.loaderLevels(), r.levels);
        EXPECT_LE(scene.driver->silosCount, keys::kSiloYardCapacity);
    }
}

TEST_F(DriverTest, PassiveIncomeWorkedFigure) {
    build();
    SceneObject* text = engine.createObject("PassiveText");
    // The text starts hidden, so finding it active later shows that the payment switched it on.
    text->setActive(false);
    auto* rise = text->addComponent<Label>();
    text->addComponent<Animator>();
    driver->AnimTextRise = rise;
    store().setInt("StorePassive", 1);
    store().setInt("IncomeStore", 2);
    store().setFloat("moneyGainStore", 1.5f);
    store().setInt("SilosCount", 2);
    store().setInt("SilosLevel_0", 0);
    store().setInt("SilosLevel_1", 1);
    run();
    EXPECT_EQ(driver->silosLevelTotal, 3);  // (0+1)×1 + (1+1)×1: the gain 1.5 truncates to 1
    // The first payment must fall between the 270 and 330 marks, so the balance is checked on both
    // sides of it.
    run(60 * 5 - 30);
    EXPECT_EQ(wallet->Money, 0);
    run(60);
    // The payment uses the gain with its fraction, unlike the silo total: a truncated 1 would pay
    // 12.
    EXPECT_EQ(wallet->Money, 18);  // 1.5 × 2 × (2 × 3)
    EXPECT_TRUE(text->activeSelf());
    EXPECT_EQ(rise->text(), "$18");
    EXPECT_EQ(text->getComponent<Animator>()->record(), (std::vector<std::string>{"trigger Play"}));
    run(60 * 3);
    // Exactly one more payment fits into this stretch, and it adds the same 18.
    EXPECT_EQ(wallet->Money, 36);
}

TEST_F(DriverTest, SiloLevelsPastTheModelsPayAsTheTopLevel) {
    build();
    store().setInt("StorePassive", 1);
    store().setFloat("moneyGainStore", 1);
    store().setInt("SilosCount", 2);
    store().setInt("SilosLevel_0", 1000);
    store().setInt("SilosLevel_1", -50);
    run();
    // Level 1000 is cut to the top level and -50 is raised to 0. Each silo counts as its level
    // plus one, and the gain of 1 leaves the sum as it is.
    EXPECT_EQ(driver->silosLevelTotal, (keys::kSiloTopLevel + 1) + 1);
}

TEST_F(DriverTest, NoPassiveIncomeWithoutStoredSilos) {
    build();
    // Runs longer than the stretch in which the passive income test above collects two payments.
    run(60 * 9);
    EXPECT_EQ(wallet->Money, 0);
}

TEST_F(DriverTest, SaveHarvestWritesTheChangedTrain) {
    build();
    // Without a stored ID the first model is on the track while the record names the third, so the
    // saved ID shows which of the two was used.
    store().setInt("indexNewHarvest", 2);
    run();
    HarvesterMovement& h = harvester();
    h.platformIndex = 2;
    h.myPositionRace = 42;
    h.BuySpeed();
    // Just the second loader changes, so the two saved levels show that each loader is written
    // under its own index.
    h.loaders[1]->level = 4;
    driver->fillNewHarvestValue = 0.25f;
    driver->SaveHarvest();
    EXPECT_EQ(store().getInt("harvestToLoad"), 1);
    EXPECT_EQ(store().getString("harvestID"), "Harvester_C");  // the unlocked model, not the one on the track
    EXPECT_EQ(store().getInt("harvestPlatformIndex"), 2);
    EXPECT_EQ(store().getInt("harvestLoadersCount"), 2);
    EXPECT_EQ(store().getInt("harvestLoaderLevel_0"), 0);
    EXPECT_EQ(store().getInt("harvestLoaderLevel_1"), 4);
    EXPECT_EQ(store().getInt("harvestPosRnd"), 42);
    EXPECT_EQ(store().getInt("SpeedUpIndex"), 1);
    EXPECT_EQ(store().getFloat("fillNewHarvestValue"), 0.25f);
}

TEST_F(DriverTest, QuitAndPauseSave) {
    build();
    run();
    harvester().myPositionRace = 12;
    engine.setPaused(true);  // a phone may kill the game from here without a quit
    EXPECT_EQ(store().getInt("harvestPosRnd"), 12);
    engine.setPaused(false);
    // A value different from the one saved at the pause proves that the quit wrote it.
    harvester().myPositionRace = 11;
    engine.quit();
    EXPECT_EQ(store().getInt("harvestPosRnd"), 11);
}

TEST_F(DriverTest, ResetPositionsClearsTheRacePart) {
    build();
    run();
    // The stored count is 5 while the live train has two loaders. The reset must delete level keys
    // by the stored count, or levels 2 to 4 would be left behind for a later, longer train.
    store().setInt("harvestLoadersCount", 5);
    for (int i = 0; i < 5; ++i) store().setInt("harvestLoaderLevel_" + std::to_string(i), 1);
    for (const char* key :
         {"SpeedUpIndex", "decreaseMultiples", "Income", "PricesStore0", "PricesStore1", "PricesStore2"})
        store().setInt(key, 3);
    store().setInt("indexNewHarvest", 1);
    store().setFloat("Money", 500);
    driver->ResetPositions();
    // Platform 1, position 100 and two loaders are the values a first start gives.
    EXPECT_EQ(store().getInt("harvestPlatformIndex"), 1);
    EXPECT_EQ(store().getInt("harvestPosRnd"), 100);
    EXPECT_EQ(store().getInt("harvestLoadersCount"), 2);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(store().hasKey("harvestLoaderLevel_" + std::to_string(i))) << i;
    for (const char* key :
         {"SpeedUpIndex", "decreaseMultiples", "Income", "PricesStore0", "PricesStore1", "PricesStore2"})
        EXPECT_FALSE(store().hasKey(key)) << key;
    // The unlocked model and the money belong to the player's lasting progress, so the reset
    // leaves them alone.
    EXPECT_EQ(store().getInt("indexNewHarvest"), 1);
    EXPECT_EQ(store().getFloat("Money"), 500);
}

TEST_F(DriverTest, ResetWithAStoredCountOfOneDeletesTheStaleSecondLevel) {
    build();
    run();
    // Loading turns a count of 1 into two loaders and reads the second level, so the reset has to
    // cover that key too. Otherwise the fresh train would start with its second loader at level 3.
    store().setInt("harvestLoadersCount", 1);
    store().setInt("harvestLoaderLevel_0", 3);
    store().setInt("harvestLoaderLevel_1", 3);
    driver->ResetPositions();
    EXPECT_FALSE(store().hasKey("harvestLoaderLevel_0"));
    EXPECT_FALSE(store().hasKey("harvestLoaderLevel_1"));
}

TEST_F(DriverTest, SavesAfterTheWinKeepTheReset) {
    build();
    run();
    HarvesterMovement& h = harvester();
    h.myPositionRace = 1;
    h.platformIndex = 4;
    h.BuySpeed();
    // The live harvester keeps position 1, platform 4 and its bought speed step after the reset.
    // Later saves must not write these back, or the next race would start from the finished one.
    driver->ResetPositions();
    driver->fillNewHarvestValue = 0.5f;
    driver->SaveHarvest();  // the store button after the win
    engine.quit();          // and the quit
    EXPECT_EQ(store().getInt("harvestPosRnd"), 100);
    EXPECT_EQ(store().getInt("harvestPlatformIndex"), 1);
    EXPECT_EQ(store().getInt("harvestLoadersCount"), 2);
    EXPECT_FALSE(store().hasKey("SpeedUpIndex"));
    EXPECT_FALSE(store().hasKey("harvestLoaderLevel_0"));
    // The parts outside the race, such as the model ID and the fill value, are still saved after
    // the reset.
    EXPECT_EQ(store().getInt("harvestToLoad"), 1);
    EXPECT_EQ(store().getString("harvestID"), "Harvester_A");
    EXPECT_EQ(store().getFloat("fillNewHarvestValue"), 0.5f);
}

TEST_F(DriverTest, OpenStoreSceneSavesThenSwitchesOnce) {
    int builds = 0;
    // The builder counts its calls, and the comma expression then returns true to report success.
    engine.setBuildList({SceneDef{"Store", [&builds](Engine&) { return ++builds, true; }}});
    build();
    run();
    harvester().myPositionRace = 9;
    driver->OpenStoreScene("Store");
    // The key is checked before any further frame runs: the save happens inside the call, while
    // the scene changes later.
    EXPECT_EQ(store().getInt("harvestPosRnd"), 9);
    EXPECT_TRUE(driver->isLoadingScene);
    harvester().myPositionRace = 8;
    driver->OpenStoreScene("Store");  // a second press only saves again
    EXPECT_EQ(store().getInt("harvestPosRnd"), 8);
    run(3);
    EXPECT_EQ(engine.activeSceneName(), "Store");
    // Two presses lead to one build, as the second comes while isLoadingScene is set.
    EXPECT_EQ(builds, 1);
}

TEST_F(DriverTest, TapAndTheSpeedShortcut) {
    build();
    run();
    engine.input().queue(InputEvent{InputEvent::Type::VirtualDown, Key::None, {}, 0, "Tap"});
    engine.input().queue(InputEvent{InputEvent::Type::KeyDown, Key::Num2, {}, 0, ""});
    // With an empty wallet a shortcut that charged would either fail to raise the step or change
    // the balance.
    wallet->Money = 0;
    run();
    EXPECT_EQ(harvester().anim->record().front(), "trigger Accell");
    EXPECT_EQ(harvester().speedUpIndex, 1);  // free: the shortcut does not charge
    EXPECT_EQ(wallet->Money, 0);
}

TEST_F(DriverTest, NewHarvesterKeepsTheTrainAndLeavesTheTrailNode) {
    build();
    run();
    // Moves away from the starting z of 5, so the check below can tell a replacement at the old
    // harvester's place from one at the start.
    harvester().object().setPosition(Vec3(0, 0, 40));
    // Taken before the change, because harvester() returns the new one afterwards.
    SceneObject* oldTrails = harvester().trailRoot.get();
    driver->SaveHarvest();
    driver->SetHarvest();
    EXPECT_EQ(harvester().object().position(), Vec3(0, 0, 40));
    run();
    EXPECT_NE(oldTrails, nullptr);
    // Having no parent means the trail node was let go before the old harvester was removed, so
    // the trails already drawn stay on the field.
    EXPECT_EQ(oldTrails->parent(), nullptr);  // detached, still in the scene
    EXPECT_EQ(loaderLevels(), (std::vector<int>{0, 0}));
}

TEST_F(DriverTest, SetUpChecksNameWhatIsMissing) {
    build();
    // Three scenes are listed but the message expects two levels: the store scene does not count
    // as one.
    engine.setBuildList({SceneDef{"L0", {}}, SceneDef{"L1", {}}, SceneDef{"Store", {}}});
    auto& h = *models[0]->getComponent<HarvesterMovement>();
    // One change causes two faults: too few platforms on this model, and a count that no longer
    // matches the 9 of Harvester_B.
    h.platforms.resize(1);
    h.particles.push_back({});
    const std::vector<std::string> found = setupFaults(h);
    EXPECT_TRUE(mentions(found, "two platforms"));
    EXPECT_TRUE(mentions(found, "cultureHarvestRootCulture has 0 entries; the build list has 2 level scenes"));
    EXPECT_TRUE(mentions(found, "particles has 1 entries"));
    EXPECT_TRUE(mentions(found, "colorsFillplane"));
    // Levels run from 0 to 10 inclusive, so 11 models are needed and 5 leave the upper levels
    // without one.
    loaderTemplate->getComponent<Loader>()->loadersPrefabs.resize(5);
    const std::vector<std::string> driverFaults = setupFaults(*driver);
    EXPECT_TRUE(mentions(driverFaults, "Harvester_B has 9 platforms, the first has 1"));
    EXPECT_TRUE(mentions(driverFaults, "the loader of Harvester_A has 5 level models; levels 0 to 10 need 11"));
}

}  // namespace
}  // namespace fr::test
