#include <gtest/gtest.h>

#include "platform/runtime/engine.hpp"
#include "probe.hpp"

using namespace fr;
using fr::test::EarlyProbe;
using fr::test::Probe;

namespace {

struct EngineTest : ::testing::Test {
    std::vector<std::string> log;
    Engine engine;
    EngineTest() {
        Probe::log = &log;
        engine.log().setEcho(nullptr);
    }
    ~EngineTest() override { Probe::log = nullptr; }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
};

using Lines = std::vector<std::string>;

TEST_F(EngineTest, SceneLoadWakesEverythingBeforeAnyStartInExecutionOrder) {
    engine.setBuildList({{"Level", [](Engine& e) {
                              e.createObject("a")->addComponent<Probe>();
                              e.createObject("b")->addComponent<EarlyProbe>();
                              return true;
                          }}});
    ASSERT_TRUE(engine.loadSceneNow(0));
    EXPECT_EQ(take(), (Lines{"b:awake", "b:enable", "a:awake", "a:enable"}));
    engine.frame(0.02);
    EXPECT_EQ(take(), (Lines{"b:start", "a:start", "b:fixed", "a:fixed", "b:update", "a:update", "b:late", "a:late"}));
}

TEST_F(EngineTest, ObjectMadeDuringAFrameStartsBeforeItsFirstCallback) {
    struct Spawner : Probe {
        void update() override {
            if (!spawned) engine().createObject("child")->addComponent<Probe>();
            spawned = true;
        }
        bool spawned = false;
    };
    auto* s = engine.createObject("spawner")->addComponent<Spawner>();
    (void)s;
    take();
    engine.frame(0.01);  // no fixed step this frame
    EXPECT_EQ(take(), (Lines{"spawner:start", "child:awake", "child:enable", "spawner:late"}));
    engine.frame(0.01);  // 0.02 accumulated: one fixed step
    EXPECT_EQ(take(),
              (Lines{"child:start", "spawner:fixed", "child:fixed", "child:update", "spawner:late", "child:late"}));
}

TEST_F(EngineTest, FixedStepsFollowTheAccumulatedTimeAndAreCapped) {
    auto* p = engine.createObject("p")->addComponent<Probe>();
    (void)p;
    struct Row {
        double dt;
        int steps;
    };
    const Row rows[] = {{0.01, 0}, {0.01, 1}, {0.05, 2}, {0.0, 0}, {0.013, 1}, {10.0, 16}, {1.0 / 3, 16}};
    for (const Row& row : rows) {
        take();
        engine.frame(row.dt);
        Lines lines = take();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "p:fixed"), row.steps) << row.dt;
    }
    EXPECT_NEAR(engine.time().time, 0.01 + 0.01 + 0.05 + 0.013 + 1.0 / 3 + 1.0 / 3, 1e-6);
}

TEST_F(EngineTest, InactiveObjectsWakeWhenFirstShown) {
    SceneObject* o = engine.createObject("o");
    o->setActive(false);
    o->addComponent<Probe>();
    EXPECT_TRUE(take().empty());
    frames(2);
    EXPECT_TRUE(take().empty());
    o->setActive(true);
    EXPECT_EQ(take(), (Lines{"o:awake", "o:enable"}));
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(take(), (Lines{"o:disable", "o:enable"}));
    engine.frame(0.02);
    EXPECT_EQ(take(), (Lines{"o:start", "o:fixed", "o:update", "o:late"}));
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
    SceneObject* parent = engine.createObject("parent");
    SceneObject* child = engine.createObject("child", parent);
    child->addComponent<Probe>();
    ObjectRef parentRef(parent), childRef(child);
    frames(1);
    take();
    engine.destroy(parent);
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(childRef);
    engine.frame(0.02);
    EXPECT_EQ(take(), (Lines{"child:fixed", "child:update", "child:late", "child:disable", "child:destroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
}

TEST_F(EngineTest, CopiesRemapInternalReferencesAndKeepOutsideOnes) {
    SceneObject* outside = engine.createObject("outside");
    SceneObject* tmpl = engine.createTemplate("Loader");
    SceneObject* model = engine.createObject("model", tmpl);
    auto* rootProbe = tmpl->addComponent<Probe>();
    auto* modelProbe = model->addComponent<Probe>();
    rootProbe->target = ObjectRef(model);
    rootProbe->buddy = Handle<Probe>(modelProbe);
    rootProbe->others = {ObjectRef(outside), ObjectRef(tmpl)};
    rootProbe->value = 7;
    EXPECT_TRUE(take().empty()) << "templates never wake";

    SceneObject* copy = engine.instantiate(*tmpl);
    EXPECT_EQ(copy->name(), "Loader(Clone)");
    EXPECT_EQ(copy->find("model")->name(), "model");
    auto* copied = copy->getComponent<Probe>();
    ASSERT_NE(copied, rootProbe);
    EXPECT_EQ(copied->target.get(), copy->find("model"));
    EXPECT_EQ(copied->buddy.get(), copy->find("model")->getComponent<Probe>());
    EXPECT_EQ(copied->others[0].get(), outside);
    EXPECT_EQ(copied->others[1].get(), copy);
    EXPECT_EQ(copied->value, 7);
    // The copy woke inside the call, root first.
    EXPECT_EQ(take(), (Lines{"Loader(Clone):awake", "Loader(Clone):enable", "model:awake", "model:enable"}));

    Handle<Probe> handle(copied);
    engine.destroy(copy);
    frames(1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(rootProbe->target.get(), model);
}

TEST_F(EngineTest, ScenesLoadAfterTheFrameAndOldInstancesReadAbsent) {
    static SceneInstance<Probe> instance;
    struct Manager : Probe {
        void awake() override {
            Probe::awake();
            instance.set(this);
        }
        void update() override {
            Probe::update();
            if (requestLoad) engine().loadScene("Second");
        }
        bool requestLoad = false;
    };
    engine.setBuildList({{"First",
                          [](Engine& e) {
                              e.createObject("m1")->addComponent<Manager>()->requestLoad = true;
                              return true;
                          }},
                         {"Second", [](Engine& e) {
                              e.createObject("m2")->addComponent<Manager>();
                              return true;
                          }}});
    ASSERT_TRUE(engine.loadSceneNow(0));
    Handle<Probe> first(instance.get());
    ASSERT_TRUE(first);
    take();
    engine.frame(0.02);
    EXPECT_EQ(take(), (Lines{"m1:start", "m1:fixed", "m1:update", "m1:late", "m1:disable", "m1:destroy", "m2:awake",
                             "m2:enable"}));
    EXPECT_EQ(engine.activeSceneName(), "Second");
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_FALSE(first) << "the first scene's manager reads absent once its scene is gone";
    EXPECT_EQ(instance.get()->object().name(), "m2");
    EXPECT_FALSE(engine.loadScene("Nowhere"));
    EXPECT_TRUE(engine.log().contains("\"Nowhere\": it is not in the build list"));
    EXPECT_FALSE(engine.loadScene(5));
    instance.reset();
}

TEST_F(EngineTest, SecondInstanceDestroysItsOwnObject) {
    static SceneInstance<Probe> instance;
    struct Single : Probe {
        void awake() override {
            if (instance.claimOrDestroy(this)) Probe::awake();
        }
    };
    engine.createObject("one")->addComponent<Single>();
    SceneObject* two = engine.createObject("two");
    two->addComponent<Single>();
    ObjectRef twoRef(two);
    frames(1);
    EXPECT_FALSE(twoRef);
    EXPECT_EQ(instance.get()->object().name(), "one");
    instance.reset();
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
    EXPECT_EQ(ticks, 1);
}

Sequence waitsAndNotes(Probe& p, std::vector<std::string>& out) {
    out.push_back("first pass");
    co_await waitSeconds(0);
    out.push_back("frame " + std::to_string(p.engine().time().frameCount));
    co_await nextFrame();
    out.push_back("frame " + std::to_string(p.engine().time().frameCount));
    co_await waitSeconds(0.1);
    out.push_back("after 0.1 at frame " + std::to_string(p.engine().time().frameCount));
    co_await waitUntil([&p] { return p.value == 1; });
    out.push_back("condition");
    for (;;) {
        co_await nextFixedStep();
        out.push_back("fixed step");
    }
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
    frames(1, 0.05);
    before = out.size();
    frames(2, 0.05);
    EXPECT_EQ(out.size(), before);
    EXPECT_EQ(engine.scheduler().sequenceCount(), 0u);

    SceneObject* hidden = engine.createObject("hidden");
    hidden->setActive(false);
    auto* q = hidden->addComponent<Probe>();
    EXPECT_FALSE(q->startSequence(waitsAndNotes(*q, out)));
}

TEST_F(EngineTest, QuitRunsQuitCallbacksThenPersists) {
    engine.createObject("p")->addComponent<Probe>();
    engine.settings().setInt("Golden", 3);
    frames(1);
    take();
    engine.requestQuit();
    engine.frame(0.0);
    EXPECT_EQ(take(), (Lines{"p:update", "p:late", "p:quit"}));
    EXPECT_TRUE(engine.hasQuit());
    EXPECT_FALSE(engine.settings().dirty());
}

TEST_F(EngineTest, TransformsComposeThroughTheHierarchy) {
    SceneObject* parent = engine.createObject("parent");
    SceneObject* child = engine.createObject("child", parent);
    parent->setPosition(Vec3(10, 0, 0));
    parent->setEulerAngles(Vec3(0, 90, 0));
    parent->setLocalScale(Vec3(2));
    child->setLocalPosition(Vec3(0, 0, 1));
    Vec3 p = child->position();
    EXPECT_NEAR(p.x, 12, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    child->setPosition(Vec3(10, 0, 4));
    EXPECT_NEAR(child->localPosition().x, -2, 1e-5);
    // Re-parenting keeps the world position, or the local one.
    SceneObject* other = engine.createObject("other");
    child->setParent(other, true);
    EXPECT_NEAR(child->position().z, 4, 1e-5);
    child->setParent(parent, false);
    EXPECT_NEAR(child->localPosition().x, 10, 1e-5);
    EXPECT_NEAR(child->position().z, -20, 1e-4);
    EXPECT_EQ(parent->find("child"), child);
    SceneObject* grandchild = engine.createObject("leaf", child);
    EXPECT_EQ(parent->find("child/leaf"), grandchild);
    EXPECT_EQ(grandchild->path(), "parent/child/leaf");
    EXPECT_EQ(engine.findObject("parent/child/leaf"), grandchild);
    // A cycle is refused.
    parent->setParent(grandchild);
    EXPECT_EQ(parent->parent(), nullptr);
    // A NaN never enters the hierarchy.
    child->setLocalPosition(Vec3(std::nanf(""), 0, 0));
    EXPECT_FALSE(std::isnan(grandchild->position().x));
}

}  // namespace

namespace {

TEST_F(EngineTest, AReleaseGoesToWhateverReceivedThePress) {
    // Two targets side by side: x < 100 is "left", anything else "right".
    SceneObject* left = engine.createObject("left");
    SceneObject* right = engine.createObject("right");
    left->addComponent<Probe>();
    right->addComponent<Probe>();
    engine.addPointerRaycaster([&](Vec2 p) { return p.x < 100 ? left : right; });
    frames(1);
    take();
    auto queue = [&](InputEvent::Type type, float x) { engine.input().queue({type, Key::None, Vec2(x, 0), 0, {}}); };
    queue(InputEvent::Type::PointerDown, 50);
    queue(InputEvent::Type::PointerMove, 150);
    engine.frame(0.01);
    queue(InputEvent::Type::PointerUp, 180);  // released over the other target
    engine.frame(0.01);
    Lines lines = take();
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) {
                                   return l.find("down") == std::string::npos && l.find("drag") == std::string::npos &&
                                          l.find("up ") == std::string::npos;
                               }),
                lines.end());
    EXPECT_EQ(lines, (Lines{"left:down 50", "left:drag 150", "left:up 180"}));
    EXPECT_TRUE(engine.input().getMouseButtonUp(0));
}

TEST_F(EngineTest, BackgroundLoadReportsDoneAfterTheSwitch) {
    engine.setBuildList({{"A",
                          [](Engine& e) {
                              e.createObject("a")->addComponent<Probe>();
                              return true;
                          }},
                         {"B", [](Engine& e) {
                              e.createObject("b")->addComponent<Probe>();
                              return true;
                          }}});
    ASSERT_TRUE(engine.loadSceneNow(0));
    EXPECT_EQ(engine.loadSceneAsync("Nowhere"), nullptr);
    auto load = engine.loadSceneAsync(1);
    ASSERT_TRUE(load);
    engine.frame(0.01);
    EXPECT_FALSE(load->done);
    EXPECT_EQ(engine.activeSceneName(), "A");
    engine.frame(0.01);
    EXPECT_TRUE(load->done);
    EXPECT_EQ(engine.activeSceneName(), "B");
}

}  // namespace
