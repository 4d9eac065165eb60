/*
 * Runs a GameManager in code-built level scenes and checks what it leaves in the settings store,
 * the analytics lines, the trace and the visible screens. Most tests write the stored progress and
 * load a scene, then call the manager's win, fail, reload or next-level method. Frames are stepped
 * by hand afterwards, because the win screen and scene changes come later than the call that asks
 * for them.
 */
#include "core/game_manager.hpp"

#include <limits>
#include <optional>

#include "core/stored_keys.hpp"
#include "level_flow_scenes.hpp"

using namespace fr;
using namespace fr::test;

namespace {

// Looks objects up anew on every call, because a scene load replaces the manager and its screens;
// a reference kept across a load would dangle.
struct GameManagerTest : LevelFlowTest {
    GameManager& manager() { return *GameManager::Instance.get(); }
    SceneObject& screen(const char* name) { return *engine.findObject(name, true); }
    std::string levelLabel() { return engine.findObject("LevelName")->getComponent<Label>()->text(); }
    // With no harvesters by default nothing routes the player away, so the scene asked for stays
    // the active one.
    void start(int scenes, int scene, LevelScenes setup = {.harvesters = 0}) {
        engine.setBuildList(levelBuildList(scenes, setup));
        ASSERT_TRUE(engine.loadSceneNow(scene));
        frames(1);
    }
    // Truncates and then adds a frame, so slightly more than s passes at 60 frames a second: 2.9
    // gives 175 frames and 0.2 gives 13, together about 3.13 s.
    void seconds(double s) { frames(static_cast<int>(s * 60) + 1); }
};

using Lines = std::vector<std::string>;

TEST_F(GameManagerTest, StartReportsTheLevelAndShowsTheStoredLevelNumber) {
    struct Row {
        int scene;
        std::optional<int> saved;
        const char* label;
        const char* event;
    };
    // The label is the stored level plus one while the event names the scene index: scene 3 with 4
    // stored gives "Level 5" and "Level3". The largest int must give 2147483648, so the addition
    // has to be done in a wider type.
    const Row rows[] = {
        {0, {}, "Level 1", "start Starting Level0"},
        {3, 4, "Level 5", "start Starting Level3"},
        {4, std::numeric_limits<std::int32_t>::max(), "Level 2147483648", "start Starting Level4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scene);
        settings().deleteAll();
        analytics().clear();
        if (row.saved) keys::write(settings(), keys::CurrentLevelSaved, *row.saved);
        // Starts from 30 so that the 60 read below shows that starting the scene sets the rate.
        engine.setTargetFrameRate(30);
        start(6, row.scene);
        EXPECT_EQ(engine.targetFrameRate(), 60);
        EXPECT_EQ(manager().sceneNumber, row.scene);
        EXPECT_EQ(levelLabel(), row.label);
        EXPECT_EQ(analytics().lines(), (Lines{"initialize", row.event}));
    }
    EXPECT_EQ(dynamic_cast<CountingSocialSdk&>(engine.social()).initializeCalls, 3);
}

TEST_F(GameManagerTest, ASecondManagerInTheSceneDestroysItsOwnObject) {
    start(6, 0, {.harvesters = 0, .gameManagers = 2});
    frames(1);
    EXPECT_EQ(engine.findComponents<GameManager>().size(), 1u);
    // A surplus manager that reported before leaving would add a second start line.
    EXPECT_EQ(analytics().lines(), (Lines{"initialize", "start Starting Level0"}));
}

TEST_F(GameManagerTest, LevelFinishedAdvancesTheStoredProgressInASixSceneList) {
    struct Row {
        std::optional<int> saved, max;  // stored before
        int savedAfter, maxAfter, currentLevelSaved;
    };
    const int top = std::numeric_limits<std::int32_t>::max();
    // Each win stores the old level plus one, so 2 becomes 3, and the largest int stays as it is.
    // The highest level takes the new number unless it already stood at 5, the last index of six
    // scenes. The manager's own field ends as -1 in the rows whose new level is 5 or more.
    const Row rows[] = {
        {{}, {}, 1, 1, 1},   {2, 2, 3, 3, 3},
        {4, 4, 5, 5, -1},    {7, 5, 8, 5, -1},  // the maximum reached stays; the stored level keeps growing
        {1, 3, 2, 2, 2},                        // the highest level is overwritten, not kept as a maximum
        {10, 0, 11, 11, -1}, {top, 5, top, 5, -1},
    };
    // One manager serves every row while the rows change the store behind its back, so
    // LevelFinished has to read the stored values at each call.
    start(6, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.savedAfter);
        settings().deleteAll();
        if (row.saved) keys::write(settings(), keys::CurrentLevelSaved, *row.saved);
        if (row.max) keys::write(settings(), keys::MaxLevelAlready, *row.max);
        manager().LevelFinished();
        EXPECT_EQ(keys::read(settings(), keys::CurrentLevelSaved), row.savedAfter);
        EXPECT_EQ(keys::read(settings(), keys::MaxLevelAlready), row.maxAfter);
        EXPECT_EQ(manager().maxLevelAlready, row.maxAfter);
        EXPECT_EQ(manager().currentLevelSaved, row.currentLevelSaved);
    }
}

TEST_F(GameManagerTest, AWinIsStoredAtOnceAndReportedOnceAfterTheDelay) {
    start(6, 0, {.harvesters = 1});
    manager().WinPhase();
    // Stored before the delay: the app may die or the store open while the screen waits.
    EXPECT_EQ(keys::read(settings(), keys::CurrentLevelSaved), 1);
    EXPECT_EQ(keys::read(settings(), keys::MaxLevelAlready), 1);
    EXPECT_EQ(hooksFired("winPhaseFeel"), 1);
    // A new harvester inside the end line wins again: nothing more happens in this scene.
    manager().WinPhase();
    manager().EndOfRun();
    EXPECT_EQ(keys::read(settings(), keys::CurrentLevelSaved), 1);
    EXPECT_EQ(hooksFired("winPhaseFeel"), 1);

    // 175 frames are about 2.92 s, still inside the delay, so the log holds just the initialize
    // and start lines. The 13 frames below carry it past 3 s.
    seconds(2.9);
    EXPECT_FALSE(screen("Win").activeSelf());
    EXPECT_EQ(analytics().lines().size(), 2u);
    seconds(0.2);
    EXPECT_TRUE(screen("Win").activeSelf());
    EXPECT_EQ(analytics().lines(), (Lines{"initialize", "start Starting Level0", "complete Complete Level0"}));
    seconds(4);
    EXPECT_EQ(analytics().lines().size(), 3u);

    // The next-level button: scene 1, where the routing stays.
    manager().GoToScene();
    EXPECT_EQ(hooksFired("nextSceneButtonFeel"), 1);
    frames(3);
    EXPECT_EQ(loadedScenes(engine), (std::vector<int>{0, 1}));
}

TEST_F(GameManagerTest, TheCompleteEventCarriesTheStoredSceneModuloTheSceneCount) {
    struct Row {
        std::optional<int> scene;
        const char* event;
    };
    // The event follows the stored scene and not the loaded scene 1: 8 % 6 gives Level2, and an
    // absent key counts as 0.
    const Row rows[] = {
        {{}, "complete Complete Level0"}, {8, "complete Complete Level2"}, {5, "complete Complete Level5"}};
    for (const Row& row : rows) {
        settings().deleteAll();
        if (row.scene) keys::write(settings(), keys::CurrentScene, *row.scene);
        start(6, 1);
        manager().WinPhase();
        seconds(3.1);
        EXPECT_EQ(analytics().lines().back(), row.event);
    }
}

TEST_F(GameManagerTest, TheNextLevelIsRememberedAcrossAStoreRoundTrip) {
    struct Row {
        const char* name;
        int scene, saved, max, lastRandom;  // before the win
        int draw;                           // GoToScene's random draw; −1: none
        int next;
    };
    const Row rows[] = {
        {"the fourth level, the first past the ordered ones", 2, 2, 2, -1, -1, 3},
        {"a drawn level", 2, 4, 4, 2, 3, 3},
        {"a drawn level 0", 4, 9, 5, 4, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings().deleteAll();
        engine.trace().clear();
        keys::write(settings(), keys::CurrentLevelSaved, row.saved);
        keys::write(settings(), keys::MaxLevelAlready, row.max);
        if (row.lastRandom >= 0) keys::write(settings(), keys::LastRandomLevel, row.lastRandom);
        start(6, row.scene, {.harvesters = 1});
        manager().WinPhase();
        keys::erase(settings(), keys::LastRandomLevel);  // the harvester's win forgets the drawn level
        seconds(3.1);
        // Seeded right before the call so that the first draw is GoToScene's; 4 is the highest
        // race scene, as scene 5 is the store.
        if (row.draw >= 0) engine.random().setSeed(seedDrawing(row.draw, 4));
        manager().GoToScene();
        // The default -100 is no scene index, so a missing key cannot pass for a remembered level
        // 0.
        EXPECT_EQ(keys::read(settings(), keys::LastRandomLevel, -100), row.next);
        frames(2);
        EXPECT_EQ(engine.activeSceneIndex(), row.next);
        // To the store and back by scene 0: the routing returns to the level being played.
        engine.random().setSeed(seedDrawing(row.next == 1 ? 2 : 1, 4));
        // A fresh draw would now give scene 1, which is no row's next level, so arriving at
        // row.next shows that the remembered level was used.
        ASSERT_TRUE(engine.loadSceneNow(5));
        ASSERT_TRUE(engine.loadSceneNow(0));
        frames(2);
        EXPECT_EQ(engine.activeSceneIndex(), row.next);
    }
}

TEST_F(GameManagerTest, ReloadSavesTheHarvesterFirstThenReloadsTheScene) {
    start(6, 1, {.harvesters = 0, .saver = true});
    HarvesterSaving* before = HarvesterSaving::current();
    ASSERT_NE(before, nullptr);
    // By serial: the new saver may take the old one's freed address.
    const std::uint64_t beforeSerial = dynamic_cast<Component*>(before)->serial();
    // Drops the first load's events, so the checks below see what the reload alone records.
    engine.trace().clear();
    manager().ReloadButton();
    std::vector<std::string> order;
    for (const TraceEvent& e : engine.trace().events()) order.push_back(e.kind + " " + e.field);
    EXPECT_EQ(order, (Lines{"save ", "hook reloadButtonFeel"}));
    frames(1);
    EXPECT_EQ(loadedScenes(engine), (std::vector<int>{1}));
    ASSERT_NE(HarvesterSaving::current(), nullptr);
    EXPECT_NE(dynamic_cast<Component*>(HarvesterSaving::current())->serial(), beforeSerial);

    // A scene without a driver: the old one's saver is gone with its scene.
    start(6, 2);
    EXPECT_EQ(HarvesterSaving::current(), nullptr);
    manager().ReloadButton();
    frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), 2);
}

TEST_F(GameManagerTest, FailPhaseShowsTheLoseScreen) {
    start(6, 0);
    manager().FailPhase();
    // No frame is stepped: unlike the win screen, the lose screen shows within the call.
    EXPECT_TRUE(screen("Lose").activeSelf());
    EXPECT_EQ(hooksFired("losePhaseFeel"), 1);
}

TEST_F(GameManagerTest, ABuildListOfOneSceneIsReportedAndNeverLeft) {
    keys::write(settings(), keys::CurrentLevelSaved, 5);
    start(1, 0, {.harvesters = 1});
    EXPECT_TRUE(logged("GameManager: the build list holds 1 scene"));
    manager().WinPhase();
    EXPECT_EQ(manager().currentLevelSaved, -1);
    seconds(3.1);
    manager().GoToScene();
    // The button's hook still fires, but no scene is loaded and no next level is stored.
    EXPECT_EQ(hooksFired("nextSceneButtonFeel"), 1);
    frames(2);
    EXPECT_EQ(loadedScenes(engine), (std::vector<int>{0}));
    EXPECT_FALSE(keys::has(settings(), keys::LastRandomLevel));
    EXPECT_EQ(analytics().lines(), (Lines{"initialize", "start Starting Level0", "complete Complete Level0"}));
}

}  // namespace
