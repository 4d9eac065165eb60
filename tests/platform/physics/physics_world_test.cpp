/*
 * Steps a bare PhysicsWorld, without engine or scene objects, and checks the events, poses and
 * velocities it leaves behind. Colliders are mostly made through Names, which turns a step's
 * events into text such as "enter t o"; the list covers the latest step only and is ordered by the
 * creation of the colliders. Small scenes pin down single rules by hand, and the last two tests
 * compare the world with a plain check of all pairs under heavy movement. Changes to colliders go
 * in between steps, and the next step turns them into events.
 */
#include "platform/physics/physics_world.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures/physics_race_load.hpp"
#include "platform/physics/physics_test_util.hpp"
#include "platform/services/log.hpp"

using namespace fr;
using namespace fr::physics;
using fr::physics::testing::box;
using fr::physics::testing::Names;
using Events = std::vector<std::string>;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// 50 steps make one second, which the distances and speeds below rely on.
constexpr float kDt = 0.02f;
}  // namespace

TEST(PhysicsEvents, TriggerMovingOverARowOfStaticTriggers) {
    PhysicsWorld world;
    Names n(world);
    const char* names[] = {"s0", "s1", "s2"};
    // The static triggers sit at x = 0, 2 and 4, so neighbours leave a gap of one unit, just as
    // wide as the mover. It can touch two of them at once only at the exact midpoint.
    for (int i = 0; i < 3; ++i) n.add(names[i], box(Vec3(2.0f * float(i), 0, 0), Vec3(1), true));
    ColliderId mover = n.add("m", box(Vec3(-2, 0, 0), Vec3(1), true));
    // Closed boxes one unit wide: the mover touches a static one while their centres are at
    // most one unit apart.
    std::vector<Events> expected(16);
    // Indexed by step number, so entry 0 is unused and entry 1 stays empty. At step 2 the mover is
    // at -2 + 2 × 0.5 = -1, exactly one unit from s0.
    expected[2] = {"enter s0 m"};
    for (int k = 3; k <= 5; ++k) expected[std::size_t(k)] = {"stay s0 m"};
    // At x = 1 the mover is one unit from both s0 and s1 and touches both. The line for s0 comes
    // first because s0 was created first, not because of the kind of event.
    expected[6] = {"stay s0 m", "enter s1 m"};
    expected[7] = {"exit s0 m", "stay s1 m"};
    for (int k = 8; k <= 9; ++k) expected[std::size_t(k)] = {"stay s1 m"};
    expected[10] = {"stay s1 m", "enter s2 m"};
    expected[11] = {"exit s1 m", "stay s2 m"};
    for (int k = 12; k <= 14; ++k) expected[std::size_t(k)] = {"stay s2 m"};
    expected[15] = {"exit s2 m"};
    for (int k = 1; k <= 15; ++k) {
        // Computed afresh from k in multiples of 0.5, which a float holds exactly. Rounding would
        // make the steps where faces just meet unreliable.
        world.setPosition(mover, Vec3(-2.0f + 0.5f * float(k), 0, 0));
        world.step(kDt);
        EXPECT_EQ(n.events(), expected[std::size_t(k)]) << "step " << k;
    }
}

TEST(PhysicsEvents, TeleportedIntoAndOutOfATrigger) {
    PhysicsWorld world;
    Names n(world);
    n.add("t", box(Vec3(0), Vec3(2), true));
    ColliderId o = n.add("o", box(Vec3(10, 0, 0), Vec3(1)));
    world.step(kDt);
    EXPECT_EQ(n.events(), Events{});
    world.setPosition(o, Vec3(0.5f, 0, 0));
    world.step(kDt);
    EXPECT_EQ(n.events(), Events{"enter t o"});
    // The pair is stored as trigger then object, and the question is asked the other way round:
    // isTouching must not depend on the order of its arguments.
    EXPECT_TRUE(world.isTouching(o, world.touchingPairs().at(0).first));
    world.step(kDt);
    EXPECT_EQ(n.events(), Events{"stay t o"});
    world.setPosition(o, Vec3(10, 0, 0));
    world.step(kDt);
    EXPECT_EQ(n.events(), Events{"exit t o"});
    EXPECT_TRUE(world.touchingPairs().empty());
    // In and out again between two steps: the step never sees it inside.
    world.setPosition(o, Vec3(0));
    // The second call overwrites the first before a step looks, so only the place at the time of
    // the step counts. Switching a collider off and on is different and does leave a trace, as a
    // later test shows.
    world.setPosition(o, Vec3(10, 0, 0));
    world.step(kDt);
    EXPECT_EQ(n.events(), Events{});
}

TEST(PhysicsEvents, WhichPairsGiveWhichEvents) {
    PhysicsWorld world;
    Names n(world);
    n.add("trigger", box(Vec3(0), Vec3(2), true));
    n.add("trigger2", box(Vec3(0.5f, 0, 0), Vec3(1), true));
    // Covers x = -1 to 0 and so meets trigger2 only at the plane x = 0. A shared face counts as
    // touching, hence the "enter trigger2 solid" expected below.
    n.add("solid", box(Vec3(-0.5f, 0, 0), Vec3(1)));
    n.add("solid2", box(Vec3(-0.5f, 0.5f, 0), Vec3(1)));  // two solids without a body: nothing
    // The box's underside is at 0.6 and the floor's top at 0.5. One step of falling covers about
    // 0.004, so the first step gives no collision and the list below holds only trigger pairs.
    ColliderDef fallingDef = box(Vec3(5, 1.1f, 0), Vec3(1));
    fallingDef.hasBody = true;
    ColliderId falling = n.add("body", fallingDef);
    n.add("floor", box(Vec3(5, 0, 0), Vec3(4, 1, 4)));
    world.step(kDt);
    EXPECT_EQ(n.events(), (Events{"enter trigger trigger2", "enter trigger solid", "enter trigger solid2",
                                  "enter trigger2 solid", "enter trigger2 solid2"}));
    int collisions = 0;
    for (int i = 0; i < 100; ++i) {
        world.step(kDt);
        // Counted rather than merely noted: the box rests on the floor for most of these steps,
        // and a contact reported again would raise the count.
        for (const std::string& e : n.events()) collisions += e == "collide body floor";
    }
    // It landed on the floor, met it once and rests there.
    EXPECT_EQ(collisions, 1);
    // Floor top 0.5 plus half the box's height, 0.5.
    EXPECT_NEAR(world.pose(falling).position.y, 1.0f, 1e-3f);
    EXPECT_NEAR(world.velocity(falling).y, 0.0f, 1e-6f);
}

TEST(PhysicsEvents, HiddenDisabledDestroyedAndInertCollidersLeaveWithoutExit) {
    PhysicsWorld world;
    Names n(world);
    // Large enough to hold all four colliders at its centre, so each one leaves only through what
    // is done to it and not by moving away.
    n.add("t", box(Vec3(0), Vec3(4), true));
    ColliderId a = n.add("a", box(Vec3(0), Vec3(1)));
    ColliderId b = n.add("b", box(Vec3(0), Vec3(1)));
    ColliderId c = n.add("c", box(Vec3(0), Vec3(1)));
    ColliderId d = n.add("d", box(Vec3(0), Vec3(1)));
    world.step(kDt);
    EXPECT_EQ(n.events(), (Events{"enter t a", "enter t b", "enter t c", "enter t d"}));
    // Four ways to drop out: disabled, destroyed, placed at NaN, and given a shape without width.
    // None may produce an exit, so code that counts enters against exits has to allow for this.
    world.setEnabled(a, false);
    world.destroyCollider(b);
    world.setPosition(c, Vec3(kNaN, 0, 0));
    world.setShape(d, Shape::box(Vec3(0), Vec3(0, 1, 1)));
    world.step(kDt);
    EXPECT_EQ(n.events(), Events{});
    EXPECT_FALSE(world.isAlive(b));
    // A collider with bad values stays alive and keeps its id, which is what makes the repair
    // below possible; the destroyed b does not come back.
    EXPECT_TRUE(world.isInert(c));
    // Shown, fixed or enabled again, they enter anew.
    world.setEnabled(a, true);
    world.setPosition(c, Vec3(0));
    world.setShape(d, Shape::box(Vec3(0), Vec3(1)));
    world.step(kDt);
    EXPECT_EQ(n.events(), (Events{"enter t a", "enter t c", "enter t d"}));
    // Hidden and shown again between two steps: left silently, so it enters again.
    world.setEnabled(a, false);
    // The world ends up as it was, yet the touching pair was forgotten when a was disabled. c and
    // d, left alone, show the usual stay beside it.
    world.setEnabled(a, true);
    world.step(kDt);
    EXPECT_EQ(n.events(), (Events{"enter t a", "stay t c", "stay t d"}));
}

TEST(PhysicsEvents, CollidersPlacedByCodeEnterAtTheNextStep) {
    PhysicsWorld world;
    Names n(world);
    ColliderId moving = n.add("harvester", box(Vec3(0), Vec3(2), true));
    world.step(kDt);
    // A pooled plant: hidden far away, then put down under the moving trigger and shown.
    ColliderId plant = n.add("plant", box(Vec3(100, 0, 0), Vec3(0.5f), true));
    world.setEnabled(plant, false);
    world.step(kDt);
    world.setPosition(moving, Vec3(0, 0, 0.2f));
    world.setPosition(plant, Vec3(0, 0, 0.5f));
    // Both colliders changed since the last step, and the plant was disabled then. The pair must
    // be found from the new places of both.
    world.setEnabled(plant, true);
    world.step(kDt);
    EXPECT_EQ(n.events(), Events{"enter harvester plant"});
    // One created inside a trigger that stays put.
    n.add("late", box(Vec3(0, 0, -0.5f), Vec3(0.5f), true));
    world.step(kDt);
    EXPECT_EQ(n.events(), (Events{"stay harvester plant", "enter harvester late"}));
}

TEST(PhysicsEvents, EventsAreOrderedByCreationAndSurviveSlotReuse) {
    PhysicsWorld world;
    Names n(world);
    ColliderId early = n.add("early", box(Vec3(50, 0, 0), Vec3(1)));
    n.add("t1", box(Vec3(0), Vec3(2), true));
    // The freed slot has a lower index than t1. "enter t1 reused" below therefore shows that
    // events follow the order of creation and not the slot index.
    world.destroyCollider(early);  // its slot is reused by the next collider
    ColliderId reused = n.add("reused", box(Vec3(0), Vec3(1)));
    EXPECT_EQ(reused.index, early.index);
    // The generation is what tells the old id from the new one in the same slot.
    EXPECT_NE(reused.generation, early.generation);
    n.add("t2", box(Vec3(0.5f, 0, 0), Vec3(1), true));
    world.step(kDt);
    EXPECT_EQ(n.events(), (Events{"enter t1 reused", "enter t1 t2", "enter reused t2"}));
    // The stale id reads as absent and changes nothing.
    world.setPosition(early, Vec3(100, 0, 0));
    world.setEnabled(early, false);
    EXPECT_FALSE(world.isAlive(early));
    world.step(kDt);
    EXPECT_EQ(n.events(), (Events{"stay t1 reused", "stay t1 t2", "stay reused t2"}));
}

TEST(PhysicsEvents, RotatedBoxesTurnWithTheirObject) {
    PhysicsWorld world;
    Names n(world);
    n.add("t", box(Vec3(0), Vec3(1), true));
    // A long thin box 1.2 units away: it reaches the trigger only when turned along x.
    ColliderId bar = n.add("bar", box(Vec3(1.2f, 0, 0), Vec3(0.2f, 0.2f, 2)));
    world.step(kDt);
    EXPECT_EQ(n.events(), Events{});
    // Turned by 90 degrees, its half length of 1 lies along x and it reaches from 0.2 to 2.2.
    world.setPose(bar, Pose{Vec3(1.2f, 0, 0), angleAxis(90, Vec3(0, 1, 0))});
    world.step(kDt);
    EXPECT_EQ(n.events(), Events{"enter t bar"});
    // An angle that leaves the box off every axis. The point 0.85 along the bar from its centre is
    // at about x = 0.46, z = -0.43, still inside the trigger's 0.5.
    world.setPose(bar, Pose{Vec3(1.2f, 0, 0), angleAxis(60, Vec3(0, 1, 0))});
    world.step(kDt);
    EXPECT_EQ(n.events(), Events{"stay t bar"});
}

TEST(PhysicsBodies, VelocityAndGravity) {
    PhysicsWorld world;
    // The three bodies stand ten units apart along x, so none can disturb another within the
    // second that is run.
    ColliderId floating = world.createCollider({.shape = Shape::sphere(Vec3(0), 0.5f),
                                                .hasBody = true,
                                                .body = {.velocity = Vec3(1, 0, 2), .useGravity = false}});
    ColliderId falling =
        world.createCollider({.shape = Shape::sphere(Vec3(0), 0.5f), .pose = {Vec3(10, 0, 0)}, .hasBody = true});
    ColliderId kinematic = world.createCollider({.shape = Shape::sphere(Vec3(0), 0.5f),
                                                 .pose = {Vec3(20, 0, 0)},
                                                 .hasBody = true,
                                                 .body = {.velocity = Vec3(1, 0, 0), .isKinematic = true}});
    for (int i = 0; i < 50; ++i) world.step(kDt);
    EXPECT_EQ(world.velocity(floating), Vec3(1, 0, 2));
    EXPECT_NEAR(world.pose(floating).position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(world.pose(floating).position.z, 2.0f, 1e-4f);
    // 50 steps × 0.02 s × 9.81 gives the full 9.81, with no damping taken off.
    EXPECT_NEAR(world.velocity(falling).y, -9.81f, 1e-3f);
    EXPECT_LT(world.pose(falling).position.y, -4.0f);
    // Its stored velocity of 1 would have carried it to x = 21: a kinematic body is not moved by
    // its velocity.
    EXPECT_EQ(world.pose(kinematic).position, Vec3(20, 0, 0));
}

TEST(PhysicsBodies, BodiesArePushedOutOfSolidsAndLoseTheirSpeedIntoThem) {
    PhysicsWorld world;
    Names n(world);
    ColliderDef ballDef{.shape = Shape::sphere(Vec3(0), 0.5f),
                        .pose = {Vec3(-3, 0, 0)},
                        .hasBody = true,
                        .body = {.velocity = Vec3(5, 0, 1), .useGravity = false}};
    // The ball has 2 units to go before it touches the wall's face at x = -0.5, which takes 0.4 s
    // or about 20 steps. The other 40 steps press it against the wall.
    ColliderId ball = n.add("ball", ballDef);
    n.add("wall", box(Vec3(0, 0, 0), Vec3(1, 4, 40)));
    bool collided = false;
    for (int i = 0; i < 60; ++i) {
        world.step(kDt);
        for (const std::string& e : n.events()) collided = collided || e == "collide ball wall";
    }
    EXPECT_TRUE(collided);
    // Face at -0.5 less the radius of 0.5.
    EXPECT_NEAR(world.pose(ball).position.x, -1.0f, 1e-3f);  // resting against the wall's face
    // Compared exactly: the part of the velocity into the wall is removed outright, and the part
    // along it loses nothing to friction.
    EXPECT_EQ(world.velocity(ball).x, 0.0f);
    EXPECT_EQ(world.velocity(ball).z, 1.0f);  // it slides on along the wall
}

TEST(PhysicsBadInput, BadCollidersTouchNothingAndSpreadNoNaN) {
    // Declared before the world, which holds a pointer to it, so that it is destroyed after the
    // world. Switching the echo off keeps the expected warnings out of the test output.
    Log log;
    log.setEcho(nullptr);
    PhysicsWorld world(WorldDef{.log = &log});
    Names n(world);
    // The bad colliders with a finite position are placed at its centre, so one wrongly treated as
    // usable would show up as an enter event.
    ColliderId trigger = n.add("t", box(Vec3(0), Vec3(4), true));
    struct Row {
        const char* name;
        ColliderDef def;
    };
    const Row rows[] = {
        {"zero box", box(Vec3(0), Vec3(0, 1, 1))},
        {"negative box", box(Vec3(0), Vec3(1, -1, 1))},
        {"NaN box", box(Vec3(0), Vec3(1, kNaN, 1))},
        {"infinite box", box(Vec3(0), Vec3(1, INFINITY, 1))},
        {"zero sphere", {.shape = Shape::sphere(Vec3(0), 0)}},
        {"NaN sphere", {.shape = Shape::sphere(Vec3(0), kNaN)}},
        {"negative capsule", {.shape = Shape::capsule(Vec3(0), 0.5f, -1)}},
        {"capsule with a bad axis", {.shape = Shape::capsule(Vec3(0), 0.5f, 2, 3)}},
        {"NaN position", box(Vec3(kNaN, 0, 0), Vec3(1))},
        {"NaN centre", {.shape = Shape::box(Vec3(0, kNaN, 0), Vec3(1))}},
        {"zero rotation", {.shape = Shape::box(Vec3(0), Vec3(1)), .pose = {Vec3(0), Quat(0, 0, 0, 0)}}},
        {"zero scale", {.shape = Shape::box(Vec3(0), Vec3(1)), .pose = {Vec3(0), identityQuat(), Vec3(1, 0, 1)}}},
        {"NaN body", {.shape = Shape::sphere(Vec3(0), 0.5f), .pose = {Vec3(kNaN)}, .hasBody = true}},
    };
    std::vector<ColliderId> bad;
    for (const Row& r : rows) bad.push_back(n.add(r.name, r.def));
    // A sound shape at y = 10, clear of the trigger, so that the velocity set next is the only
    // thing wrong with it.
    ColliderDef fastDef{.shape = Shape::sphere(Vec3(0), 0.5f), .pose = {Vec3(0, 10, 0)}, .hasBody = true};
    ColliderId nanVelocity = n.add("NaN velocity", fastDef);
    world.setVelocity(nanVelocity, Vec3(kNaN, 0, 0));
    for (int i = 0; i < 3; ++i) {
        world.step(kDt);
        EXPECT_EQ(n.events(), Events{});
    }
    // bad and rows run in parallel, which lets a failure name its row.
    for (std::size_t i = 0; i < bad.size(); ++i) EXPECT_TRUE(world.isInert(bad[i])) << rows[i].name;
    EXPECT_TRUE(log.contains("touches nothing until fixed"));
    EXPECT_TRUE(log.contains("NaN or infinite velocity"));
    // The bad velocity does not make the body inert. It is replaced by something finite, and the
    // position stays finite through the steps.
    EXPECT_EQ(world.velocity(nanVelocity).x, 0.0f);
    EXPECT_TRUE(std::isfinite(world.pose(nanVelocity).position.y));
    EXPECT_EQ(world.pose(trigger).position, Vec3(0));
    // Queries find only the good trigger; a zero direction or a NaN length finds nothing.
    EXPECT_EQ(world.overlapSphere(Vec3(0), 5), std::vector<ColliderId>{trigger});
    EXPECT_FALSE(world.raycast(Vec3(-10, 0, 0), Vec3(0), 100).has_value());
    EXPECT_FALSE(world.raycast(Vec3(-10, 0, 0), Vec3(1, 0, 0), kNaN).has_value());
    EXPECT_FALSE(world.raycast(Vec3(kNaN), Vec3(1, 0, 0), 100).has_value());
    EXPECT_TRUE(world.overlapSphere(Vec3(kNaN), 10).empty());
    EXPECT_TRUE(world.overlapSphere(Vec3(0), kNaN).empty());
    // The same start as the refused rays but with good values: it shows that those found nothing
    // because of their input, and that the bad colliders do not get in the way.
    std::optional<RaycastHit> hit = world.raycast(Vec3(-10, 0, 0), Vec3(1, 0, 0), 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, trigger);
    // A NaN step time moves nothing.
    world.step(kNaN);
    EXPECT_TRUE(std::isfinite(world.pose(nanVelocity).position.y));
}

// The race-like load of the benchmark, shortened: its events match an all-pairs check step by step.
TEST(PhysicsEvents, RaceLoadMatchesTheAllPairsCheck) {
    bench::RaceLoad load(3);
    bench::NaiveCheck naive;
    std::vector<ContactEvent> expected;
    std::vector<std::uint32_t> hidden;
    int relays = 0, enters = 0;
    for (int s = 1; s <= 260; ++s) {
        relays += load.advance();
        // The order in this loop matters: the naive check reads the colliders where the world's
        // step left them, and both must see the same state.
        load.world.step(bench::RaceLoad::kStep);
        naive.step(load.world, load.all, expected);
        // Compares whole event lists, order included. It stops at the first difference, as later
        // steps would only carry the error on.
        ASSERT_EQ(load.world.events(), expected) << "step " << s;
        for (const ContactEvent& e : expected) enters += e.type == ContactEventType::TriggerEnter;
        load.hideTouchedPlants(hidden);
        // Hidden plants leave without an exit event, so the naive check must forget their pairs
        // too; otherwise it would expect exits that the world does not report.
        for (std::uint32_t index : hidden) naive.drop(index);
    }
    // Guards against an empty comparison: the run must include its one relay and plenty of
    // contacts, or the agreement above would prove little.
    EXPECT_EQ(relays, 1);
    EXPECT_GT(enters, 500);
}

// A boundary-sized trigger box (more cells than the grid lists) moving over a field of small
// static triggers, some solids among them, and small movers crossing it: its events match the
// all-pairs check step by step, whichever way it moves, when it jumps farther than its own
// size, and when it is turned (no longer axis-aligned).
TEST(PhysicsEvents, ALargeMovingTriggerMatchesTheAllPairsCheck) {
    struct Case {
        const char* name;
        Vec3 motion;  // a step
        Quat rotation;
    };
    // The box is 60 units long in z, so a motion of 70 leaves no overlap between one place and the
    // next. glm::angleAxis takes radians: 0.3 is about 17 degrees, enough that the box no longer
    // fills its axis-aligned bounds.
    const Case cases[] = {
        {"forward", Vec3(0, 0, 0.2f), identityQuat()},
        {"sideways and back", Vec3(-0.35f, 0, -0.15f), identityQuat()},
        {"up and down", Vec3(0, 0.3f, 0.1f), identityQuat()},
        {"farther than its size", Vec3(0, 0, 70.0f), identityQuat()},
        {"turned", Vec3(0.1f, 0, 0.25f), glm::angleAxis(0.3f, Vec3(0, 1, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        std::vector<ColliderId> all;
        // 360 boxes, from x = -30 to 25 and z = -20 to 67. The trigger covers x = -27 to 27 and z
        // = -30 to 30 at first, so part of the field lies outside and contacts are gained and lost
        // as it moves. Those whose x + z is a multiple of 7 are solid.
        for (int x = 0; x < 12; ++x)
            for (int z = 0; z < 30; ++z)
                all.push_back(world.createCollider({.shape = Shape::box(Vec3(0), Vec3(0.6f, 1.2f, 0.6f)),
                                                    .pose = {Vec3(float(x) * 5.0f - 30, 0.6f, float(z) * 3.0f - 20)},
                                                    .isTrigger = (x + z) % 7 != 0}));
        const ColliderId boundary = world.createCollider(
            {.shape = Shape::box(Vec3(0), Vec3(54, 10, 60)), .pose = {Vec3(0, 2, 0), c.rotation}, .isTrigger = true});
        // Every collider must be in this list, in order of creation: the naive check pairs up just
        // what it is given.
        all.push_back(boundary);
        const ColliderId crosser =
            world.createCollider({.shape = Shape::box(Vec3(0), Vec3(1, 1, 1)), .pose = {Vec3(-40, 0.5f, 5)}});
        all.push_back(crosser);
        bench::NaiveCheck naive;
        std::vector<ContactEvent> expected;
        // Has to match the position the trigger was created with, since the motion is added to it.
        Vec3 at(0, 2, 0);
        int enters = 0, exits = 0;
        for (int s = 1; s <= 80; ++s) {
            // Integer division changes the direction at steps 20, 40, 60 and 80: 19 steps out,
            // then 20 back, and so on, so the box keeps swinging about its start and meets the
            // same colliders again.
            at += (s / 20) % 2 == 0 ? c.motion : -c.motion;  // there and back
            world.setPose(boundary, {at, c.rotation});
            // Moves one unit a step from x = -39 to 40. In the "forward" case it touches the large
            // trigger from step 13, at x = -27, to step 67, at x = 27, and so both enters and
            // leaves within the run.
            world.setPosition(crosser, Vec3(-40 + float(s) * 1.0f, 0.5f, 5));
            world.step(kDt);
            naive.step(world, all, expected);
            ASSERT_EQ(world.events(), expected) << "step " << s;
            for (const ContactEvent& e : expected) {
                enters += e.type == ContactEventType::TriggerEnter;
                exits += e.type == ContactEventType::TriggerExit;
            }
        }
        // Without these two counts, a case in which the trigger met next to nothing would pass on
        // matching but almost empty lists.
        EXPECT_GT(enters, 150);
        EXPECT_GT(exits, 30);
    }
}
