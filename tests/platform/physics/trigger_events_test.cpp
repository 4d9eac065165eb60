#include <gtest/gtest.h>

#include "physics_fixture.hpp"
#include "platform/runtime/reflect_impl.hpp"

using namespace fr;
using namespace fr::test;

// Hears enters and exits, not stays.
class Gate : public Component {
    FR_COMPONENT(Gate)
public:
    void onTriggerEnter(Collider& other) override { Recorder::log->push_back("gate:enter " + other.object().name()); }
    void onTriggerExit(Collider& other) override { Recorder::log->push_back("gate:exit " + other.object().name()); }
};
FR_DEFINE_COMPONENT(Gate)

namespace {

// gtest builds a new fixture object for each TEST_F, so its members start afresh; loops inside one
// test must clean up for themselves.
struct TriggerEvents : PhysicsFixture, ::testing::Test {};

// A mover (created first, so it hears first) passes over three static triggers one unit wide
// and two apart; it is placed by code before each frame.
TEST_F(TriggerEvents, MoverOverARowOfTriggersGetsEnterStayExitPerStepForEitherKind) {
    for (bool moverIsTrigger : {true, false}) {
        SCOPED_TRACE(moverIsTrigger ? "trigger mover" : "solid mover");
        // Spans x -3.5 to -2.5, clear of t0, which begins at -0.5, so the first step reports
        // nothing.
        SceneObject* mover = box("mover", Vec3(-3, 0, 0), Vec3(1), moverIsTrigger);
        SceneObject* t[3] = {box("t0", Vec3(0, 0, 0), Vec3(1), true), box("t1", Vec3(2, 0, 0), Vec3(1), true),
                             box("t2", Vec3(4, 0, 0), Vec3(1), true)};
        EXPECT_EQ(step(), Lines{});
        struct Row {
            float x;
            Lines lines;
        };
        // The mover covers x - 0.5 to x + 0.5, and touching faces count as contact. At x 1 it
        // covers 0.5 to 1.5 and touches both t0 and t1; at 1.5 it covers 1 to 2 and has left t0.
        // Lines are ordered by the trigger's creation, not by event kind: the stay for t0 comes
        // before the enter for t1, and the exit for t0 before the stay for t1.
        const Row rows[] = {
            {-1.0f, {"mover:enter t0", "t0:enter mover"}},
            {0.5f, {"mover:stay t0", "t0:stay mover"}},
            {1.0f, {"mover:stay t0", "t0:stay mover", "mover:enter t1", "t1:enter mover"}},  // faces touch
            {1.5f, {"mover:exit t0", "t0:exit mover", "mover:stay t1", "t1:stay mover"}},
            {3.0f, {"mover:stay t1", "t1:stay mover", "mover:enter t2", "t2:enter mover"}},
            {5.5f, {"mover:exit t1", "t1:exit mover", "mover:exit t2", "t2:exit mover"}},
            {7.0f, {}},
        };
        for (const Row& row : rows) {
            mover->setPosition(Vec3(row.x, 0, 0));
            EXPECT_EQ(step(), row.lines) << "x = " << row.x;
        }
        // The second pass reuses the same names and places, so the old objects must be gone first;
        // the step below lets the destruction happen.
        engine.destroy(mover);
        for (SceneObject* o : t) engine.destroy(o);
        step();
    }
}

TEST_F(TriggerEvents, TeleportInAndOutOfATrigger) {
    box("zone", Vec3(0), Vec3(2), true);
    SceneObject* car = box("car", Vec3(10, 0, 0));
    EXPECT_EQ(step(), Lines{});
    car->setPosition(Vec3(0.5f, 0, 0));
    EXPECT_EQ(step(), (Lines{"zone:enter car", "car:enter zone"}));
    car->setPosition(Vec3(-10, 0, 0));
    EXPECT_EQ(step(), (Lines{"zone:exit car", "car:exit zone"}));
    // In and out again between two steps: nothing.
    car->setPosition(Vec3(0, 0, 0));
    car->setPosition(Vec3(10, 0, 0));
    EXPECT_EQ(step(), Lines{});
    // Moving the parent moves the child's collider.
    SceneObject* trailer = engine.createObject("trailer");
    trailer->setPosition(Vec3(20, 0, 0));
    // Passing true keeps the car at x 10 in the world, so its offset from the trailer at 20
    // becomes -10.
    car->setParent(trailer, true);
    step();
    trailer->setPosition(Vec3(10, 0, 0));  // the car, 10 behind it, lands in the zone
    EXPECT_EQ(step(), (Lines{"zone:enter car", "car:enter zone"}));
}

TEST_F(TriggerEvents, HiddenDisabledOrDestroyedCollidersLeaveWithoutExit) {
    enum class Leave { Hide, HideParent, DisableCollider, DestroyObject, DestroyCollider };
    for (Leave how :
         {Leave::Hide, Leave::HideParent, Leave::DisableCollider, Leave::DestroyObject, Leave::DestroyCollider}) {
        SCOPED_TRACE(int(how));
        SceneObject* holder = engine.createObject("holder");
        SceneObject* zone = box("zone", Vec3(0), Vec3(2), true);
        SceneObject* plant = box("plant", Vec3(0.5f, 0, 0), Vec3(1), true);
        // The plant hangs under the holder so that HideParent can hide it without touching the
        // plant itself.
        plant->setParent(holder, true);
        EXPECT_EQ(step(), (Lines{"zone:enter plant", "plant:enter zone"}));
        switch (how) {
            case Leave::Hide:
                plant->setActive(false);
                break;
            case Leave::HideParent:
                holder->setActive(false);
                break;
            case Leave::DisableCollider:
                // Only the component is switched off here; the object stays active.
                plant->getComponent<BoxCollider>()->setEnabled(false);
                break;
            case Leave::DestroyObject:
                engine.destroy(plant);
                break;
            case Leave::DestroyCollider:
                // Removes the collider alone. The plant and its Recorder live on, yet no exit may
                // be heard.
                engine.destroy(plant->getComponent<BoxCollider>());
                break;
        }
        EXPECT_EQ(step(), Lines{}) << "no stay once leaving, no exit";
        EXPECT_EQ(step(), Lines{});
        // Only these two cases are undone on the plant itself. The pair was forgotten when it
        // left, so coming back gives enter, not stay.
        if (how == Leave::Hide || how == Leave::DisableCollider) {
            // Shown again: it enters anew.
            if (how == Leave::Hide)
                plant->setActive(true);
            else
                plant->getComponent<BoxCollider>()->setEnabled(true);
            EXPECT_EQ(step(), (Lines{"zone:enter plant", "plant:enter zone"}));
        }
        // Destroying the holder takes the plant along. The plant pointer must not be used here,
        // since in the DestroyObject case the plant is already gone.
        engine.destroy(holder);
        engine.destroy(zone);
        step();
    }
}

TEST_F(TriggerEvents, CollidersHiddenOrDestroyedByAnEarlierCallbackGetNoFurtherEvents) {
    SceneObject* harvester = box("harvester", Vec3(0), Vec3(1), true);
    SceneObject* a = box("a", Vec3(0.5f, 0, 0), Vec3(1), true);
    SceneObject* b = box("b", Vec3(-0.5f, 0, 0), Vec3(1), true);
    (void)b;
    // The harvester hears first (created first); it hides the first plant it touches, and
    // destroys itself after the second.
    int touched = 0;
    harvester->getComponent<Recorder>()->then = [&](const std::string&, Collider& other) {
        if (++touched == 1)
            other.object().setActive(false);
        else
            engine.destroy(harvester);
    };
    // A second listener on the harvester's object comes after the first.
    harvester->addComponent<Recorder>();
    // Hiding a silences a's own line and the second listener's line about a; destroying the
    // harvester does the same for b and for the second listener. Boxes a and b also touch each
    // other at x 0, and that pair is silent too because a is hidden.
    EXPECT_EQ(step(), (Lines{"harvester:enter a", "harvester:enter b"}));
    EXPECT_EQ(a->activeSelf(), false);
    EXPECT_EQ(step(), Lines{});
}

// A plant from a pool, hidden until a fixed callback lays it onto a moving harvester: it
// enters in the physics step of that same fixed step.
TEST_F(TriggerEvents, PooledColliderPlacedByCodeEntersAtTheNextStep) {
    SceneObject* harvester = box("harvester", Vec3(0), Vec3(1), true);
    SceneObject* plant = box("plant", Vec3(50, 0, 0), Vec3(0.6f, 1.2f, 0.6f), true);
    plant->setActive(false);
    int frame = 0;
    harvester->getComponent<Recorder>()->onFixed = [&] {
        harvester->translate(Vec3(0, 0, 2), Space::World);
        // On the third call the harvester has reached z 6, so the plant lands at z 6.2, inside it.
        if (++frame == 3) {
            plant->setActive(true);
            plant->setPosition(harvester->position() + Vec3(0, 0, 0.2f));
        }
    };
    EXPECT_EQ(step(), Lines{});
    EXPECT_EQ(step(), Lines{});
    EXPECT_EQ(step(), (Lines{"harvester:enter plant", "plant:enter harvester"}));
    // The harvester has moved on to z 8 and starts at 7.5, while the plant ends at 6.5. The plant
    // is still active, so this separation does give exits.
    EXPECT_EQ(step(), (Lines{"harvester:exit plant", "plant:exit harvester"}));
}

TEST_F(TriggerEvents, ScaleAndRotationOfTheObjectApplyToTheShape) {
    SceneObject* zone = box("zone", Vec3(0), Vec3(1), true);
    zone->setLocalScale(Vec3(4, 1, 1));  // now 4 wide
    // Spans x 1.7 to 1.9: within the scaled zone's reach of 2, beyond the 0.5 it would have
    // unscaled. The quarter turn below brings the reach along x back to 0.5 and so ends the
    // contact.
    box("probe", Vec3(1.8f, 0, 0), Vec3(0.2f));
    EXPECT_EQ(step(), (Lines{"zone:enter probe", "probe:enter zone"}));
    zone->setEulerAngles(Vec3(0, 90, 0));  // now 4 deep, 1 wide
    EXPECT_EQ(step(), (Lines{"zone:exit probe", "probe:exit zone"}));
}

TEST_F(TriggerEvents, BadShapesGiveNoContactAndNoCrash) {
    box("zone", Vec3(0), Vec3(4), true);
    // The bad shapes all sit at the centre of the zone, so one that still counted would add lines
    // to the step below.
    box("zeroBox", Vec3(0), Vec3(0, 1, 1));
    SceneObject* nanSphere = engine.createObject("nanSphere");
    nanSphere->addComponent<SphereCollider>()->radius = NAN;
    nanSphere->addComponent<Recorder>();
    SceneObject* flat = box("flat", Vec3(0), Vec3(1));
    flat->setLocalScale(Vec3(1, 0, 1));
    SceneObject* nanPlaced = box("nanPlaced", Vec3(0), Vec3(1));
    nanPlaced->setPosition(Vec3(NAN, 0, 0));  // refused by the transform
    // The refused NaN left this box at the origin, where it is an ordinary solid and enters the
    // zone.
    EXPECT_EQ(step(), (Lines{"zone:enter nanPlaced", "nanPlaced:enter zone"}));
    // Only the good solid is found.
    auto hit = physics().raycast(Vec3(-10, 0, 0), Vec3(1, 0, 0), 20, kAllLayers, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->object().name(), "nanPlaced");
    EXPECT_EQ(physics().overlapSphere(Vec3(0), 0.1f, kAllLayers, false).size(), 1u);
    // NaN in a query gives an empty result, even though both queries here would also accept the
    // zone.
    EXPECT_FALSE(physics().raycast(Vec3(0), Vec3(NAN, 0, 0)).has_value());
    EXPECT_TRUE(physics().overlapSphere(Vec3(NAN), 1).empty());
}

// Stays are made for a pair only while a component on either object overrides onTriggerStay
// (one added later counts from the next step); enters and exits go to every trigger callback
// whatever. Made for everyone, stays reach the same components.
TEST_F(TriggerEvents, StaysOnlyForPairsWithAStayListener) {
    for (bool everyone : {false, true}) {
        SCOPED_TRACE(everyone ? "stays for everyone" : "stays for listeners");
        physics().setStaysForEveryone(everyone);
        SceneObject* zone = box("zone", Vec3(0), Vec3(2), true, false);
        zone->addComponent<Gate>();
        SceneObject* car = box("car", Vec3(10, 0, 0), Vec3(1), false, false);
        SceneObject* other = box("other", Vec3(0, 5, 0), Vec3(1), true);  // listens, touches nothing
        EXPECT_EQ(step(), Lines{});
        car->setPosition(Vec3(0.5f, 0, 0));
        EXPECT_EQ(step(), Lines{"gate:enter car"});
        EXPECT_EQ(step(), Lines{});
        EXPECT_EQ(physics().world().events().size(), everyone ? 1u : 0u);
        car->addComponent<Recorder>();
        EXPECT_EQ(step(), Lines{"car:stay zone"});
        car->setPosition(Vec3(0.9f, 0, 0));
        EXPECT_EQ(step(), Lines{"car:stay zone"});
        car->setPosition(Vec3(-10, 0, 0));
        EXPECT_EQ(step(), (Lines{"gate:exit car", "car:exit zone"}));
        for (SceneObject* o : {zone, car, other}) engine.destroy(o);
        step();
    }
}

}  // namespace
