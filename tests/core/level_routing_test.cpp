/*
 * Each routing case writes stored progress, seeds the engine's random source, loads a scene and
 * compares the outcome with what is expected: the scenes loaded, the stored random level and the
 * log. Settings, seed and build list have to be in place before the scene load, because the
 * routing reads them while the scene comes up. The outcome is then read from the engine's trace,
 * `routings` and the settings after a few frames. The last test needs no engine and checks only
 * which faults a build list of a given length reports.
 */
#include "core/level_routing.hpp"

#include <optional>

#include "core/stored_keys.hpp"
#include "level_flow_scenes.hpp"

using namespace fr;
using namespace fr::test;

namespace {

using LevelRoutingTest = LevelFlowTest;

TEST_F(LevelRoutingTest, RoutesFromTheStoredProgress) {
    struct Row {
        const char* name;
        int scenes;
        int start;
        std::optional<int> saved;       // stored "CurrentLevelSaved"
        std::optional<int> lastRandom;  // stored "LastRandomLevel"
        int draw;                       // the routing's first random draw; −1: none expected
        std::vector<int> loads;         // scenes loaded after the start
        std::optional<int> lastRandomAfter;
        bool completed;
        const char* logLine;  // a "level flow:" line expected, or none at all
    };
    // With six scenes the highest draw is 6 - 2 = 4, which leaves out the last scene, index 5. A
    // stored level of 3, started in scene 0 with a draw of 3, loads scene 3 and stores 3. A stored
    // level of 7, started in scene 4 with a draw of 2, loads nothing, yet the 2 is stored.
    const Row rows[] = {
        {"first launch", 6, 0, {}, {}, -1, {}, {}, false, nullptr},
        {"second level from scene 0", 6, 0, 1, {}, -1, {1}, {}, false, nullptr},
        {"third level from another level", 6, 1, 2, {}, -1, {2}, {}, false, nullptr},
        {"level already playing", 6, 2, 2, {}, -1, {}, {}, false, nullptr},
        {"random phase, a draw of 0 stays in scene 0", 6, 0, 3, {}, 0, {}, 0, true, nullptr},
        {"random phase, a draw of 3", 6, 0, 3, {}, 3, {3}, 3, true, nullptr},
        {"random phase stays in any other scene", 6, 4, 7, {}, 2, {}, 2, true, nullptr},
        {"random phase, the remembered level", 6, 0, 5, 2, -1, {2}, 2, true, nullptr},
        {"remembered level beyond the list counts as absent", 6, 0, 5, 9, 1, {1}, 1, true, "\"LastRandomLevel\" 9"},
        {"remembered store scene counts as absent", 6, 0, 5, 5, 4, {4}, 4, true, "\"LastRandomLevel\" 5"},
        {"negative remembered level counts as absent", 6, 0, 5, -1, 0, {}, 0, true, "\"LastRandomLevel\" -1"},
        {"a negative stored level reads as the first: scene 0 stays", 6, 0, -3, {}, -1, {}, {}, false, nullptr},
        {"a negative stored level reads as the first: another level goes to it",
         6,
         3,
         -3,
         {},
         -1,
         {0},
         {},
         false,
         nullptr},
        {"short list: the third level is no level", 3, 0, 2, {}, 1, {1}, {}, false, "\"CurrentLevelSaved\" 2"},
        {"one scene: the first levels stay", 1, 0, 2, {}, -1, {}, {}, false, "\"CurrentLevelSaved\" 2"},
        {"one scene: no random draw", 1, 0, 5, {}, -1, {}, {}, true, nullptr},
        {"one scene: the remembered level is kept, unused", 1, 0, 5, 0, -1, {}, 0, true, "\"LastRandomLevel\" 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one engine, so whatever the last row stored, logged or loaded is cleared
        // first.
        settings().deleteAll();
        engine.trace().clear();
        engine.log().clear();
        routings.clear();
        // An empty optional leaves the key unwritten, which is a different case from a stored 0.
        if (row.saved) keys::write(settings(), keys::CurrentLevelSaved, *row.saved);
        if (row.lastRandom) keys::write(settings(), keys::LastRandomLevel, *row.lastRandom);
        // Seeding comes before the load, since the routing draws while the scene loads.
        if (row.draw >= 0) engine.random().setSeed(seedDrawing(row.draw, row.scenes - 2));
        engine.setBuildList(levelBuildList(row.scenes));
        ASSERT_TRUE(engine.loadSceneNow(row.start));
        frames(3);  // a routing that sends the player on and on would show here

        std::vector<int> expected{row.start};
        expected.insert(expected.end(), row.loads.begin(), row.loads.end());
        EXPECT_EQ(loadedScenes(engine), expected);
        ASSERT_FALSE(routings.empty());
        EXPECT_EQ(routings.front().curLevel, row.start);
        EXPECT_EQ(routings.front().completedLevels, row.completed);
        EXPECT_EQ(keys::has(settings(), keys::LastRandomLevel), row.lastRandomAfter.has_value());
        // No row stores -100, so reading it back means the key is absent.
        EXPECT_EQ(keys::read(settings(), keys::LastRandomLevel, -100), row.lastRandomAfter.value_or(-100));
        if (row.logLine) {
            EXPECT_TRUE(logged(row.logLine));
        } else {
            EXPECT_FALSE(logged("level flow:"));
        }
    }
}

TEST_F(LevelRoutingTest, ASecondLaunchBeforeAnyWinGoesToTheSameDrawnLevel) {
    engine.setBuildList(levelBuildList(6, {.harvesters = 2}));
    // Level 3 is the first of the random phase, so this launch draws.
    keys::write(settings(), keys::CurrentLevelSaved, 3);
    engine.random().setSeed(seedDrawing(3, 4));
    ASSERT_TRUE(engine.loadSceneNow(0));
    // The second harvester of scene 0 reads the level the first one drew.
    ASSERT_GE(routings.size(), 2u);
    EXPECT_EQ(routings[0].savedLevel, 3);
    EXPECT_EQ(routings[1].savedLevel, 3);
    frames(2);
    EXPECT_EQ(engine.activeSceneIndex(), 3);

    engine.random().setSeed(seedDrawing(1, 4));  // a fresh draw would now give 1
    // The stored progress is kept between the two loads, so the remembered 3 wins over a new draw.
    ASSERT_TRUE(engine.loadSceneNow(0));
    frames(2);
    EXPECT_EQ(engine.activeSceneIndex(), 3);
}

TEST(LevelFlowBuildList, NeedsTwoScenesAndFourForTheFirstThreeLevels) {
    struct Row {
        int scenes;
        const char* fault;
    };
    const Row rows[] = {{0, "at least 2"}, {1, "at least 2"}, {2, "at least 4"},
                        {3, "at least 4"}, {4, nullptr},      {6, nullptr}};
    for (const Row& row : rows) {
        std::vector<std::string> faults = levelFlowBuildListFaults(row.scenes);
        if (!row.fault) {
            EXPECT_TRUE(faults.empty()) << row.scenes;
            continue;
        }
        // One scene is below both limits, yet one fault is expected: the smaller limit is reported
        // alone.
        ASSERT_EQ(faults.size(), 1u) << row.scenes;
        EXPECT_NE(faults[0].find(row.fault), std::string::npos) << faults[0];
    }
}

}  // namespace
