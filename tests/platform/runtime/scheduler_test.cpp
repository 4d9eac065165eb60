/*
 * Checks when timers and sequences run against engine time, and what pausing, deactivating and
 * destroying do to them. A sequence is a coroutine: startSequence runs it up to its first wait,
 * and the scheduler resumes it during later frames as each wait is met. The tests move time on
 * with frames(count, delta) and read the results from local variables, which must outlive the
 * callbacks that capture them.
 */
#include <gtest/gtest.h>

#include "engine_fixture.hpp"

using namespace fr;
using fr::test::EngineTest;
using fr::test::Lines;
using fr::test::Probe;

namespace {

Sequence waitsAndNotes(Probe& p, std::vector<std::string>& out) {
    out.push_back("first pass");
    // A wait of 0 still suspends: the caller gets control back and the rest runs in the next
    // frame.
    co_await waitSeconds(0);
    out.push_back("frame " + std::to_string(p.engine().time().frameCount));
    co_await nextFrame();
    out.push_back("frame " + std::to_string(p.engine().time().frameCount));
    co_await waitSeconds(0.1);
    out.push_back("after 0.1 at frame " + std::to_string(p.engine().time().frameCount));
    co_await waitUntil([&p] { return p.value == 1; });
    out.push_back("condition");
    // Has no end of its own, so a sequence count of 0 later means the scheduler dropped it.
    for (;;) {
        co_await nextFixedStep();
        out.push_back("fixed step");
    }
}

TEST_F(EngineTest, TimersFireInDueOrderAndAtMostOncePerFrame) {
    auto* p = engine.createObject("p")->addComponent<Probe>();
    std::vector<std::string> calls;
    p->invoke(0.05, [&] { calls.push_back("late"); });
    p->invoke(0.03, [&] { calls.push_back("early"); });
    int everyFrame = 0, every01 = 0;
    p->invokeRepeating(0, 0, [&] { ++everyFrame; });
    p->invokeRepeating(0.1, 0.01, [&] { ++every01; });
    frames(6, 0.01);  // t = 0.06
    EXPECT_EQ(calls, (Lines{"early", "late"}));
    EXPECT_EQ(everyFrame, 6);
    EXPECT_EQ(every01, 0);
    frames(10, 0.02);  // t = 0.26: the 0.01 timer cannot catch up within a frame
    EXPECT_EQ(everyFrame, 16);
    // Due first at 0.1, it fires in the frames at 0.10, 0.12 and so on up to 0.26: nine, though 17
    // steps of 0.01 fall in that time.
    EXPECT_EQ(every01, 9);
    // Timers keep running while the object is inactive, and end with their component.
    p->object().setActive(false);
    frames(1, 0.02);
    EXPECT_EQ(everyFrame, 17);
    engine.destroy(p);
    frames(3, 0.02);
    EXPECT_EQ(everyFrame, 18);  // the frame of the destroy still ran it
    EXPECT_EQ(engine.scheduler().timerCount(), 0u);
}

TEST_F(EngineTest, PausedTimeIsNeverPaid) {
    auto* p = engine.createObject("p")->addComponent<Probe>();
    int ticks = 0;
    p->invokeRepeating(0.01, 0.01, [&] { ++ticks; });
    frames(3);
    take();
    ticks = 0;
    engine.setPaused(true);
    EXPECT_EQ(take(), (Lines{"p:pause"}));
    // Ten minutes of wall time pass; the next frame is capped.
    engine.setPaused(false);
    engine.frame(600.0);
    Lines lines = take();
    EXPECT_EQ(lines.front(), "p:resume");
    EXPECT_LE(std::count(lines.begin(), lines.end(), "p:fixed"), 16);
    // However much time the one frame covers, the repeating timer fires once in it.
    EXPECT_EQ(ticks, 1);
}

TEST_F(EngineTest, SequencesWaitAndEndWithTheirObject) {
    auto* p = engine.createObject("p")->addComponent<Probe>();
    std::vector<std::string> out;
    ASSERT_TRUE(p->startSequence(waitsAndNotes(*p, out)));
    EXPECT_EQ(out, (Lines{"first pass"}));
    frames(1, 0.05);  // frame 0
    EXPECT_EQ(out.back(), "frame 0");
    frames(1, 0.05);  // frame 1
    EXPECT_EQ(out.back(), "frame 1");
    frames(1, 0.05);
    // The wait began at t = 0.1, in frame 1; at 0.15 it is not over, so nothing is added.
    EXPECT_EQ(out.size(), 3u);
    frames(1, 0.05);  // t = 0.2 >= 0.1 + 0.1
    EXPECT_EQ(out.back(), "after 0.1 at frame 3");
    p->value = 1;
    frames(1, 0.01);
    EXPECT_EQ(out.back(), "condition");
    frames(1, 0.02);  // 0.03 accumulated: one fixed step
    EXPECT_EQ(out.back(), "fixed step");
    std::size_t before = out.size();
    p->object().setActive(false);
    p->object().setActive(true);  // reactivation does not bring it back
    frames(3, 0.02);
    EXPECT_EQ(out.size(), before);
    EXPECT_EQ(engine.scheduler().sequenceCount(), 0u);

    ASSERT_TRUE(p->startSequence(waitsAndNotes(*p, out)));
    engine.destroy(p);  // takes effect at the end of the frame: one more step runs
    // Absorbs that last step; the count is taken afterwards, so the two frames that follow must
    // add nothing.
    frames(1, 0.05);
    before = out.size();
    frames(2, 0.05);
    EXPECT_EQ(out.size(), before);
    EXPECT_EQ(engine.scheduler().sequenceCount(), 0u);

    SceneObject* hidden = engine.createObject("hidden");
    hidden->setActive(false);
    auto* q = hidden->addComponent<Probe>();
    // An inactive object refuses a sequence instead of holding it until it is active.
    EXPECT_FALSE(q->startSequence(waitsAndNotes(*q, out)));
}

}  // namespace
