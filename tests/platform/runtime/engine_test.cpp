/*
 * Drives the engine one frame at a time and compares, in exact order, the lines that probe
 * components wrote to the fixture's log. A test typically builds objects or a build list, empties
 * the log with take(), runs frames with a chosen dt and takes the log again; setup lines left
 * untaken would show up in the next comparison. Within a frame the expected order is start, fixed
 * steps, update, late, and after those destruction, quit callbacks or a scene switch. The dt
 * matters because unspent time carries over: a fixed callback appears once 0.02 s has gathered.
 * Settings and pointer tests check stored state as well.
 */
#include <gtest/gtest.h>

#include "engine_fixture.hpp"

using namespace fr;
using fr::test::EarlyProbe;
using fr::test::EngineTest;
using fr::test::Lines;
using fr::test::Probe;

namespace {

TEST_F(EngineTest, SceneLoadWakesEverythingBeforeAnyStartInExecutionOrder) {
    // "a" is created first and "b" second, so an expectation that lists b first can only come from
    // execution order, not creation order.
    engine.setBuildList({{"Level", [](Engine& e) {
                              e.createObject("a")->addComponent<Probe>();
                              e.createObject("b")->addComponent<EarlyProbe>();
                              return true;
                          }}});
    ASSERT_TRUE(engine.loadSceneNow(0));
    // Awake and enable run as a pair for each component inside the load; start waits for the next
    // frame.
    EXPECT_EQ(take(), (Lines{"b:awake", "b:enable", "a:awake", "a:enable"}));
    engine.frame(0.02);
    EXPECT_EQ(take(), (Lines{"b:start", "a:start", "b:fixed", "a:fixed", "b:update", "a:update", "b:late", "a:late"}));
}

TEST_F(EngineTest, ObjectMadeDuringAFrameStartsBeforeItsFirstCallback) {
    // This update does not call Probe::update, so no "spawner:update" line is expected below.
    struct Spawner : Probe {
        void update() override {
            if (!spawned) engine().createObject("child")->addComponent<Probe>();
            // Without the flag the second frame would make another child, and its awake and enable
            // lines would break the second expectation.
            spawned = true;
        }
        bool spawned = false;
    };
    auto* s = engine.createObject("spawner")->addComponent<Spawner>();
    (void)s;
    take();
    engine.frame(0.01);  // no fixed step this frame
    // The child wakes inside addComponent, in the middle of update, but gets no late call in this
    // frame because it has not started yet.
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
    // With 0.02 s steps: 0.01 gives none, 0.01 more makes 0.02 and one step, 0.05 gives two and
    // leaves 0.01, then 0.013 makes 0.023 and one step, leaving 0.003. The 10 s frame counts as
    // 1/3 s, so 0.336 s gives sixteen. Carrying the remaining 0.016 into the last row would leave
    // room for seventeen, yet sixteen is still the most expected.
    const Row rows[] = {{0.01, 0}, {0.01, 1}, {0.05, 2}, {0.0, 0}, {0.013, 1}, {10.0, 16}, {1.0 / 3, 16}};
    for (const Row& row : rows) {
        take();
        engine.frame(row.dt);
        Lines lines = take();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "p:fixed"), row.steps) << row.dt;
    }
    // The sum has 1/3 in place of 10.0, so the limit on a long frame applies to game time too, not
    // just to the number of steps.
    EXPECT_NEAR(engine.time().time, 0.01 + 0.01 + 0.05 + 0.013 + 1.0 / 3 + 1.0 / 3, 1e-6);
}

TEST_F(EngineTest, InactiveObjectsWakeWhenFirstShown) {
    SceneObject* o = engine.createObject("o");
    // Hidden before the component is added, so that adding it does not wake it.
    o->setActive(false);
    o->addComponent<Probe>();
    EXPECT_TRUE(take().empty());
    frames(2);
    EXPECT_TRUE(take().empty());
    o->setActive(true);
    EXPECT_EQ(take(), (Lines{"o:awake", "o:enable"}));
    o->setActive(false);
    o->setActive(true);
    // Waking happens once; hiding and showing again gives only disable and enable.
    EXPECT_EQ(take(), (Lines{"o:disable", "o:enable"}));
    // The two earlier frames of 1/60 s spent one step and left about 0.013 s, so this frame
    // reaches 0.033 s and runs exactly one fixed step.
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
    // Both references still resolve after destroy(), and the child gets its full set of callbacks
    // in the coming frame before it is disabled and destroyed.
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
    // One reference points outside the template's tree and one at its root, so the copy has to
    // keep the first and redirect the second to itself.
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
    // Destroying the copy leaves the template and its own internal references as they were.
    EXPECT_EQ(rootProbe->target.get(), model);
}

TEST_F(EngineTest, ScenesLoadAfterTheFrameAndOldInstancesReadAbsent) {
    // Static because a local class cannot use its function's automatic variables. It outlives the
    // test's engine, hence the reset at the end.
    static SceneInstance<Probe> instance;
    struct Manager : Probe {
        void awake() override {
            Probe::awake();
            instance.set(this);
        }
        void update() override {
            Probe::update();
            // The request is only recorded here: m1 still gets its late call, and the switch
            // follows once the callbacks are done.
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
    // m2 put itself here in its awake, during the switch.
    EXPECT_EQ(instance.get()->object().name(), "m2");
    EXPECT_FALSE(engine.loadScene("Nowhere"));
    EXPECT_TRUE(engine.log().contains("\"Nowhere\": it is not in the build list"));
    EXPECT_FALSE(engine.loadScene(5));
    instance.reset();
}

TEST_F(EngineTest, QuitRunsQuitCallbacksThenPersists) {
    engine.createObject("p")->addComponent<Probe>();
    engine.settings().setInt("Golden", 3);
    frames(1);
    take();
    engine.requestQuit();
    engine.frame(0.0);
    // A frame of zero length still runs update and late before quit, but adds no time for a fixed
    // step.
    EXPECT_EQ(take(), (Lines{"p:update", "p:late", "p:quit"}));
    EXPECT_TRUE(engine.hasQuit());
    EXPECT_FALSE(engine.settings().dirty());
}

// The write-behind waits for its span of the settings clock (wall time), not of frame time:
// a headless run's thousands of virtual seconds do not write any more often than that.
TEST_F(EngineTest, SettingsWriteBehindFollowsTheSettingsClockNotFrameTime) {
    // Counts saves instead of storing anything, and loads as an empty map.
    struct Saves : SettingsBackend {
        int* count;
        explicit Saves(int* c) : count(c) {}
        SettingsMap load(Log&) override { return {}; }
        void save(std::string) override { ++*count; }
        bool waitIdle() override { return true; }
    };
    int saves = 0;
    double wall = 100;
    engine.setSettings(std::make_unique<SettingsStore>(std::make_unique<Saves>(&saves)));
    engine.setSettingsClock([&wall] { return wall; });
    for (int i = 0; i < 50; ++i) {
        engine.settings().setInt("Golden", i);
        engine.frame(1.0);  // a virtual second a frame, no wall time
    }
    // Fifty changes and fifty virtual seconds have passed, but the wall clock still reads 100, so
    // nothing is due.
    EXPECT_EQ(saves, 0);
    wall += 0.25;
    engine.frame(1.0);
    // One save covers all fifty changes; the value kept is the last one set, 49.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(engine.settings().getInt("Golden"), 49);
    EXPECT_FALSE(engine.settings().dirty());
}

}  // namespace

namespace {

TEST_F(EngineTest, AReleaseGoesToWhateverReceivedThePress) {
    // Two targets side by side: x < 100 is "left", anything else "right".
    SceneObject* left = engine.createObject("left");
    SceneObject* right = engine.createObject("right");
    left->addComponent<Probe>();
    right->addComponent<Probe>();
    // Decides the target from the position alone, so at 150 and 180 it would answer "right"; the
    // press at 50 is what ties the later events to "left".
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
                                   // The space in "up " matters: a bare "up" would also match
                                   // "left:update" and keep those lines.
                                   return l.find("down") == std::string::npos && l.find("drag") == std::string::npos &&
                                          l.find("up ") == std::string::npos;
                               }),
                lines.end());
    EXPECT_EQ(lines, (Lines{"left:down 50", "left:drag 150", "left:up 180"}));
    EXPECT_TRUE(engine.input().getMouseButtonUp(0));
}

TEST_F(EngineTest, EveryPointerButtonHasItsStateAndOnePressIsDeliveredAtATime) {
    SceneObject* target = engine.createObject("t");
    target->addComponent<Probe>();
    engine.addPointerRaycaster([&](Vec2) { return target; });
    frames(1);
    take();
    auto queue = [&](InputEvent::Type type, int button, float x) {
        engine.input().queue({type, Key::None, Vec2(x, 0), button, {}});
    };
    using T = InputEvent::Type;
    struct Row {
        T type;
        int button;
        const char* delivered;  // what the target gets, "" nothing
        // Down and up hold only for the frame in which the button changes, while held lasts from
        // press to release. Each row therefore depends on the rows before it, and their order must
        // be kept.
        bool down0, down1, held0, held1, up0, up1;
    };
    const Row rows[] = {
        {T::PointerDown, 1, "t:down 10", false, true, false, true, false, false},  // a right click
        {T::PointerDown, 0, "", true, false, true, true, false, false},            // left during it: state only
        {T::PointerUp, 0, "", false, false, false, true, true, false},
        {T::PointerUp, 1, "t:up 10", false, false, false, false, false, true},
        {T::PointerDown, 9, "", false, false, false, false, false, false},  // no such button
        {T::PointerDown, 0, "t:down 10", true, false, true, false, false, false},
        {T::PointerDown, 0, "t:down 10", false, false, true, false, false, false},  // a lost release
        {T::PointerUp, 0, "t:up 10", false, false, false, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.type)) + " of button " + std::to_string(row.button));
        // One event per frame, so each row's down and up flags can be read on their own. The
        // position 10 also marks the delivered lines for the filter below.
        queue(row.type, row.button, 10);
        frames(1);
        Lines lines = take();
        std::erase_if(lines, [](const std::string& l) { return l.find(" 10") == std::string::npos; });
        EXPECT_EQ(lines, row.delivered[0] ? Lines{row.delivered} : Lines{});
        const Input& in = engine.input();
        // In the lost-release row the target hears a second press, but this stays false because
        // button 0 was already held.
        EXPECT_EQ(in.getMouseButtonDown(0), row.down0);
        EXPECT_EQ(in.getMouseButtonDown(1), row.down1);
        EXPECT_EQ(in.getMouseButton(0), row.held0);
        EXPECT_EQ(in.getMouseButton(1), row.held1);
        EXPECT_EQ(in.getMouseButtonUp(0), row.up0);
        EXPECT_EQ(in.getMouseButtonUp(1), row.up1);
    }
    EXPECT_FALSE(engine.input().getMouseButton(-1));
    EXPECT_FALSE(engine.input().getMouseButton(8));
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
    // An unknown name gives no load object at all, so callers have to check for null before
    // reading done.
    EXPECT_EQ(engine.loadSceneAsync("Nowhere"), nullptr);
    auto load = engine.loadSceneAsync(1);
    ASSERT_TRUE(load);
    engine.frame(0.01);
    // The load takes two frames here: after the first, scene A is still active and done is false;
    // after the second, both have changed together.
    EXPECT_FALSE(load->done);
    EXPECT_EQ(engine.activeSceneName(), "A");
    engine.frame(0.01);
    EXPECT_TRUE(load->done);
    EXPECT_EQ(engine.activeSceneName(), "B");
}

}  // namespace
