/*
 * Drives the web runner by hand, with made-up timestamps in milliseconds and page events, and
 * compares the engine's clock, pause state and saved settings with what a browser session should
 * give. The fixture puts a fake storage under the settings, loads a one-object scene whose probe
 * records its callbacks in calls_, and hands the engine to the runner. Tests then call frame,
 * pageHidden and pageTurned in the order a page would.
 */
#include "platform/web/web_runner.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/engine.hpp"
#include "platform/runtime/probe.hpp"
#include "platform/web/fake_storage.hpp"
#include "platform/web/web_settings.hpp"
#include "platform/web/web_storage.hpp"

namespace {

using fr::test::Probe;

// The runner holds on to the engine, so engine_ is declared before it and outlives it. Probe::log
// is a static pointer into this fixture, which is why TearDown clears it before calls_ goes away.
class WebRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The storage has to be in place before the settings backend that works on it, since node
        // brings none of its own.
        fr::test::installFakeStorage();
        Probe::log = &calls_;
        engine_.log().setEcho(nullptr);
        engine_.setSettings(std::make_unique<fr::SettingsStore>(
            std::make_unique<fr::WebSettingsBackend>("fr", &engine_.log()), &engine_.log()));
        engine_.setBuildList({{"Field", [](fr::Engine& e) {
                                   e.createObject("A")->addComponent<Probe>();
                                   return true;
                               }}});
        engine_.loadSceneNow(0);
    }
    void TearDown() override { Probe::log = nullptr; }
    nlohmann::json state() const { return nlohmann::json::parse(runner_.stateJson()); }

    std::vector<std::string> calls_;
    fr::Engine engine_;
    fr::WebRunner runner_{engine_};
};

TEST_F(WebRunnerTest, FramesFollowTheBrowserClock) {
    int before = 0;
    runner_.setBeforeFrame([&] { ++before; });
    runner_.frame(1000);  // the first frame counts one display frame
    runner_.frame(1050);
    runner_.frame(1050);
    // The third call repeats the timestamp 1050: it still counts as a frame and runs the callback,
    // but adds no time, so the sum is 1/60 + 0.05 + 0.
    EXPECT_EQ(before, 3);
    EXPECT_EQ(engine_.time().frameCount, 3u);
    EXPECT_NEAR(engine_.time().time, 1.0 / 60 + 0.05, 1e-6);
}

TEST_F(WebRunnerTest, HiddenPagePausesAndSavesAtOnce) {
    runner_.frame(0);
    engine_.settings().setInt("demoRuns", 7);
    // Drops what the probe recorded while the scene started, so the comparison below sees the
    // pause alone.
    calls_.clear();
    runner_.pageHidden(true);
    EXPECT_TRUE(engine_.paused());
    EXPECT_EQ(calls_, (std::vector<std::string>{"A:pause"}));
    // Saved without waiting for the write-behind.
    EXPECT_EQ(fr::web::storageRead("fr.settings"), engine_.settings().document());
    runner_.pageHidden(true);  // "pagehide" after "visibilitychange": once is enough
    EXPECT_EQ(calls_.size(), 1u);

    const double timeHidden = engine_.time().time;
    runner_.frame(20000);  // a frame that arrives while hidden runs nothing
    EXPECT_EQ(engine_.time().frameCount, 1u);
    runner_.pageHidden(false);
    EXPECT_FALSE(engine_.paused());
    EXPECT_EQ(calls_.back(), "A:resume");
    // The hidden gap must not be played back as game time: the first frame after a return is
    // counted like the very first one, as 1/60 s.
    runner_.frame(90000);  // ninety seconds later: one display frame of game time
    EXPECT_NEAR(engine_.time().time - timeHidden, 1.0 / 60, 1e-6);
}

TEST_F(WebRunnerTest, ASidewaysPhonePausesUntilUprightAndVisible) {
    runner_.frame(0);
    calls_.clear();
    // Turned and hidden are two separate reasons to pause. The engine resumes when the last of
    // them ends, and the scene hears one pause and one resume however they overlap.
    runner_.pageTurned(true);
    EXPECT_TRUE(engine_.paused());
    EXPECT_FALSE(runner_.raceRunning());
    runner_.pageHidden(true);  // hidden while sideways: still one pause
    runner_.pageTurned(false);
    EXPECT_TRUE(engine_.paused()) << "upright but hidden";
    runner_.pageHidden(false);
    EXPECT_FALSE(engine_.paused());
    EXPECT_EQ(calls_, (std::vector<std::string>{"A:pause", "A:resume"}));
}

TEST_F(WebRunnerTest, StateJsonHasTheBuiltInPartsAndTheProviders) {
    runner_.frame(0);
    runner_.frame(16);
    engine_.settings().setInt("demoRuns", 2);
    engine_.settings().setString("harvestID", "Harvester_A");
    runner_.addStateProvider("race", [] { return nlohmann::json{{"position", 3}}; });
    runner_.addStateProvider("balance", [] { return 12.5; });
    runner_.addStateProvider("race", [] { return nlohmann::json{{"position", 1}}; });  // replaces

    // The free function takes no runner, yet must give the same document as runner_.stateJson(),
    // which the last line checks.
    const nlohmann::json s = nlohmann::json::parse(fieldrace_state_json());
    EXPECT_EQ(s["scene"], (nlohmann::json{{"name", "Field"}, {"index", 0}}));
    EXPECT_EQ(s["frame"], 2);
    EXPECT_DOUBLE_EQ(s["time"].get<double>(), engine_.time().time);
    EXPECT_EQ(s["paused"], false);
    EXPECT_EQ(s["turned"], false);
    EXPECT_EQ(s["settings"]["ints"]["demoRuns"], 2);
    EXPECT_EQ(s["settings"]["texts"]["harvestID"], "Harvester_A");
    EXPECT_EQ(s["race"]["position"], 1);
    EXPECT_EQ(s["balance"], 12.5);
    EXPECT_EQ(s["cpu"]["frames"], 2);  // the engine frames timed on the performance clock
    EXPECT_GE(s["cpu"]["frameMs"].get<double>(), 0.0);
    // Seven built-in parts (scene, frame, time, paused, turned, settings, cpu) and two providers;
    // registering "race" twice must not add a tenth.
    EXPECT_EQ(s.size(), 9u);
    EXPECT_EQ(s, state());
}

}  // namespace
