/*
 * Runs an engine through a FrameDriver and checks which frames take place and what they cost in
 * engine time. The driver asks its host for the next delta, runs the engine unless it is paused,
 * and lets the host present; an empty answer from the host, or an end request, ends the run. The
 * Probe on an object notes the pause callbacks that the tests read back with take().
 */
#include "platform/runtime/frame_driver.hpp"

#include <gtest/gtest.h>

#include "engine_fixture.hpp"

using namespace fr;
using fr::test::EngineTest;
using fr::test::Lines;

namespace {

// A host whose clock and pause a test sets; it counts what it presents.
struct ScriptedHost : Host {
    std::vector<bool> pausedBefore;  // frame by frame: the platform's pause when the frame comes
    std::size_t next = 0;
    int presented = 0;
    // The pause is set before the delta is returned, so it holds for the frame that delta belongs
    // to. When the script is used up, the empty answer ends the run.
    std::optional<double> nextFrame(FrameDriver& driver) override {
        if (next >= pausedBefore.size()) return std::nullopt;
        driver.setPaused(pausedBefore[next++]);
        return 0.25;
    }
    void present(FrameDriver&) override { ++presented; }
};

TEST_F(EngineTest, TheNullHostRunsItsFramesWithWhatComesBeforeEach) {
    engine.createObject("p")->addComponent<fr::test::Probe>();
    NullHost host(0.02, 3);
    FrameDriver driver(engine, host);
    std::vector<std::uint64_t> before;
    driver.addBeforeFrame([&] { before.push_back(engine.time().frameCount); });
    driver.run();
    EXPECT_EQ(before, (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_EQ(driver.frames(), 3);
    EXPECT_NEAR(engine.time().time, 0.06, 1e-9);
    EXPECT_FALSE(driver.step()) << "the run is over";
}

TEST_F(EngineTest, NoFrameRunsWhilePausedAndTheTimeIsNeverPlayed) {
    engine.createObject("p")->addComponent<fr::test::Probe>();
    ScriptedHost host;
    host.pausedBefore = {false, true, true, false};
    FrameDriver driver(engine, host);
    driver.run();
    EXPECT_EQ(driver.frames(), 2);
    EXPECT_EQ(host.presented, 4) << "a paused window still swaps and paces";
    // Two frames ran at 0.25 each; the 0.5 handed out while paused is dropped and not caught up
    // later.
    EXPECT_NEAR(engine.time().time, 0.5, 1e-9);
    Lines pauses;
    for (const std::string& line : take())
        if (line == "p:pause" || line == "p:resume") pauses.push_back(line);
    EXPECT_EQ(pauses, (Lines{"p:pause", "p:resume"}));
}

TEST_F(EngineTest, AnEndRequestEndsTheRunPausedAndSaved) {
    engine.createObject("p")->addComponent<fr::test::Probe>();
    NullHost host;
    FrameDriver driver(engine, host);
    int frames = 0;
    driver.addBeforeFrame([&] { ++frames; });
    driver.setEndRequest([&] { return frames == 2; }, "runner: terminated; pausing and saving");
    // Leaves an unsaved change behind, so that dirty() can show that the end of the run saved it.
    engine.settings().setInt("Golden", 1);
    driver.run();
    EXPECT_EQ(driver.frames(), 2);
    EXPECT_TRUE(engine.paused());
    EXPECT_EQ(take().back(), "p:pause");
    EXPECT_FALSE(engine.settings().dirty());
    EXPECT_TRUE(engine.log().contains("runner: terminated; pausing and saving"));
}

}  // namespace
