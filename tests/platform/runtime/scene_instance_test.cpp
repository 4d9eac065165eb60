#include <gtest/gtest.h>

#include <memory>

#include "engine_fixture.hpp"

using namespace fr;
using fr::test::EngineTest;
using fr::test::Lines;
using fr::test::Probe;

namespace {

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

// What two scene components of one engine share through it, another engine never sees: its
// scene-wide instances, its registered interfaces, its culture, its objects.
class Saving {
public:
    virtual ~Saving() = default;
    virtual int save() = 0;
};

TEST(TwoEngines, EachHoldsItsOwnInstancesInterfacesCultureAndObjects) {
    static SceneInstance<Probe> instance;
    struct Manager : Probe, Saving {
        void awake() override {
            instance.set(this);
            SceneInterface<Saving>::registerImplementation(*this);
        }
        int save() override { return value; }
    };
    std::vector<std::string> log;
    Probe::log = &log;
    Engine a;
    auto b = std::make_unique<Engine>();
    a.log().setEcho(nullptr);
    b->log().setEcho(nullptr);
    a.setCulture(*findCulture("pt-BR"));
    // The engine an object is made in runs its wake; the current engine is the one made last.
    auto* inA = a.createObject("inA")->addComponent<Manager>();
    auto* inB = b->createObject("inB")->addComponent<Manager>();
    inA->value = 1;
    inB->value = 2;
    EXPECT_EQ(Engine::current(), b.get());
    EXPECT_EQ(instance.get(), inB);
    EXPECT_EQ(SceneInterface<Saving>::current()->save(), 2);
    EXPECT_EQ(runningCulture().name, "en-US");
    {
        EngineScope scope(a);
        EXPECT_EQ(instance.get(), inA);
        EXPECT_EQ(SceneInterface<Saving>::current()->save(), 1);
        EXPECT_EQ(runningCulture().name, "pt-BR");
        EXPECT_EQ(a.findObject("inB"), nullptr);
    }
    // A frame of one engine runs its own components only, and enters that engine meanwhile.
    log.clear();
    a.frame(1.0 / 60);
    EXPECT_EQ(log, (Lines{"inA:start", "inA:update", "inA:late"}));
    EXPECT_EQ(Engine::current(), b.get());
    // Handles carry their engine's table: they find their object whichever engine is current.
    const ObjectRef refA(&inA->object()), refB(&inB->object());
    EXPECT_EQ(refA.get(), &inA->object());
    EXPECT_NE(refA.raw().index >> HandleTable::kSlotBits, refB.raw().index >> HandleTable::kSlotBits);
    // Once b is gone its handles read absent, also against a new engine that takes its table's
    // number and the same slots; a is current again and keeps its own.
    b.reset();
    EXPECT_EQ(Engine::current(), &a);
    EXPECT_FALSE(refB);
    Engine c;
    c.log().setEcho(nullptr);
    for (int i = 0; i < 4; ++i) c.createObject("c" + std::to_string(i));
    EXPECT_EQ(c.handles().number(), refB.raw().index >> HandleTable::kSlotBits);
    EXPECT_FALSE(refB);
    EXPECT_EQ(instance.get(), nullptr) << "c holds no instance";
    {
        EngineScope scope(a);
        EXPECT_EQ(instance.get(), inA);
    }
    Probe::log = nullptr;
}

}  // namespace
