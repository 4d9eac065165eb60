/*
 * Drives the physics components through a running engine: objects are built in code, stepped at a
 * fixed rate (50 steps make one second), and then checked by position, velocity, queries or lines
 * of text such as "ground:collide ball". step() returns the lines of its own step, while steps()
 * runs several and leaves their lines for take() to collect. Lines and query results are compared
 * as ordered lists, so a change in the order of creation or reporting fails a test just as a
 * missing entry does. Changes made by code show in queries at once; triggers, collisions and
 * queued pointer presses are reported by a step.
 */
#include <gtest/gtest.h>

#include "physics_fixture.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_raycaster.hpp"
#include "platform/ui/ui_rect.hpp"

using namespace fr;
using namespace fr::test;

namespace {

// GoogleTest builds a new fixture object for each TEST_F. The helpers used below, such as
// physics(), step() and box(), come from the PhysicsFixture half.
struct PhysicsSystemTest : PhysicsFixture, ::testing::Test {};

// Keeps the order in which the query found the colliders, so a comparison checks order as well as
// membership. The pointers are dereferenced unchecked and must not be null.
std::vector<std::string> names(const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->object().name());
    return out;
}

TEST_F(PhysicsSystemTest, LayerMasksFilterRaysAndOverlaps) {
    // Along +z: near on layer 0, ignored on layer 2 ("Ignore Raycast"), far on layer 3.
    struct Placed {
        const char* name;
        float z;
        int layer;
    };
    // Each box is one unit wide, so they cover z = 1.5 to 2.5, 3.5 to 4.5 and 5.5 to 6.5. The gaps
    // let a ray meet them strictly one after another, and the mask alone decides which one counts
    // as the first hit.
    for (Placed p : {Placed{"ignored", 2, 2}, Placed{"near", 4, 0}, Placed{"far", 6, 3}})
        box(p.name, Vec3(0, 0, p.z), Vec3(1), false, false)->setLayer(p.layer);
    struct Row {
        std::uint32_t mask;
        const char* hit;
        std::vector<std::string> overlap;
    };
    // The first two rows differ only in layer 2: the default mask passes through "ignored" and
    // reaches "near", while the full mask stops at "ignored". The last row selects a layer that
    // holds nothing, so both queries must come back empty.
    const Row rows[] = {
        {kDefaultRaycastLayers, "near", {"near", "far"}},
        {kAllLayers, "ignored", {"ignored", "near", "far"}},
        {1u << 3, "far", {"far"}},
        {(1u << 3) | (1u << 2), "ignored", {"ignored", "far"}},
        {1u << 5, "", {}},
    };
    for (const Row& row : rows) {
        // The direction has length 2 on purpose: callers need not normalise it for the ray to find
        // its target.
        auto hit = physics().raycast(Vec3(0, 0, -5), Vec3(0, 0, 2), 100, row.mask);
        EXPECT_EQ(hit ? hit->collider->object().name() : "", row.hit) << row.mask;
        // The sphere spans z = 1.5 to 6.5 and so reaches all three boxes; a name missing from a
        // row was filtered out by the mask, not by distance.
        EXPECT_EQ(names(physics().overlapSphere(Vec3(0, 0, 4), 2.5f, row.mask)), row.overlap) << row.mask;
    }
    auto hit = physics().raycast(Vec3(0, 0, -5), Vec3(0, 0, 1));
    ASSERT_TRUE(hit.has_value());
    // From z = -5 to the near face of "near" at 4 - 0.5 = 3.5 is 8.5 units. The normal points back
    // towards the ray's start.
    EXPECT_FLOAT_EQ(hit->distance, 8.5f);
    EXPECT_EQ(hit->normal, Vec3(0, 0, -1));
    EXPECT_EQ(hit->point, Vec3(0, 0, 3.5f));
    // A layer set later, and a move by code, count at once for queries.
    engine.findObject("near")->setLayer(2);
    engine.findObject("far")->setPosition(Vec3(0, 0, 1));
    // There is no step between the changes and this ray. "near" and "ignored" are now both on
    // layer 2, which the default mask skips, so the ray goes on to "far" with its face at z = 0.5.
    // A result without a hit would be dereferenced here.
    EXPECT_EQ(physics().raycast(Vec3(0, 0, -5), Vec3(0, 0, 1))->collider->object().name(), "far");
    EXPECT_EQ(names(physics().overlapBox(Vec3(0, 0, 4), Vec3(0.5f), identityQuat(), ~(1u << 2))), Lines{});
    // Without a mask the overlap still finds "near" on layer 2, unlike a ray with its default
    // mask: the two queries do not share a default.
    EXPECT_EQ(names(physics().overlapBox(Vec3(0, 0, 4), Vec3(0.5f))), Lines{"near"});
}

TEST_F(PhysicsSystemTest, BodyWithoutGravityKeepsItsVelocityAndMovesItsObject) {
    SceneObject* puck = engine.createObject("puck");
    puck->addComponent<SphereCollider>();
    auto* body = puck->addComponent<Rigidbody>();  // after its collider: it joins then
    body->setUseGravity(false);
    body->setVelocity(Vec3(2, 0, 0));
    // 50 steps of 0.02 s at 2 units a second carry the object 2 units along x.
    steps(50);  // one second
    EXPECT_EQ(body->velocity(), Vec3(2, 0, 0));
    EXPECT_NEAR(puck->position().x, 2.0f, 1e-4f);
    EXPECT_EQ(puck->position().y, 0.0f);
    body->setUseGravity(true);
    steps(50);
    // One second of gravity gives about -9.8 units a second and a drop of about 5 units. The
    // bounds are loose, so they test that gravity was switched on rather than how exactly it is
    // integrated.
    EXPECT_LT(body->velocity().y, -9.0f);
    EXPECT_LT(puck->position().y, -4.0f);
    // Kinematic: it stays where code puts it.
    body->setKinematic(true);
    puck->setPosition(Vec3(0));
    steps(5);
    EXPECT_EQ(puck->position(), Vec3(0));
}

TEST_F(PhysicsSystemTest, FallingBodyHitsTheGroundOnceAndRestsOnIt) {
    SceneObject* ground = box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    SceneObject* ball = engine.createObject("ball");
    ball->setPosition(Vec3(0, 2, 0));
    ball->addComponent<Rigidbody>();  // before its collider: the collider takes it when it joins
    ball->addComponent<SphereCollider>()->radius = 0.5f;
    ball->addComponent<Recorder>();
    Lines all;
    // Two seconds are far longer than the fall takes, so most of these steps have the ball lying
    // on the ground. The exact comparison below therefore also proves that a lasting contact is
    // not reported again.
    for (int i = 0; i < 100; ++i)
        for (const std::string& line : step()) all.push_back(line);
    EXPECT_EQ(all, (Lines{"ground:collide ball", "ball:collide ground"}));
    EXPECT_NEAR(ball->position().y, 0.5f, 0.05f);
    const Collision& hit = ball->getComponent<Recorder>()->lastCollision;
    EXPECT_EQ(hit.object, ground);
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_TRUE(hit.hasContact);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);  // from the ground towards the ball
    EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
    // The ball's underside falls from 1.5 to 0, which gives at least sqrt(2 × 9.81 × 1.5), about
    // 5.4. The value is the speed before the contact stopped the ball; one read after it would be
    // near zero.
    EXPECT_LT(hit.relativeVelocity.y, -5.0f);  // it came down at about 6 units a second
    // The other side gets a mirrored report: normal and relative velocity change sign, and the
    // body named is the ball's, whereas the ball saw none on the ground.
    const Collision& felt = ground->getComponent<Recorder>()->lastCollision;
    EXPECT_EQ(felt.object, ball);
    EXPECT_EQ(felt.rigidbody, ball->getComponent<Rigidbody>());
    EXPECT_NEAR(felt.normal.y, -1.0f, 1e-4f);
    EXPECT_EQ(felt.relativeVelocity, -hit.relativeVelocity);
}

// Calls simpleMove once per fixed step, as game code would. It needs a CharacterController on the
// same object before the first step, since the result of getComponent is used without a check.
class Walker : public Component {
    FR_COMPONENT(Walker)
public:
    Vec3 walk{0};
    void fixedUpdate() override { getComponent<CharacterController>()->simpleMove(walk); }
};

FR_DEFINE_COMPONENT(Walker)

TEST_F(PhysicsSystemTest, CharacterControllerWalksOnTheGroundAndStopsAtAWall) {
    box("ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), false, false);
    SceneObject* wall = box("wall", Vec3(0, 1, 5), Vec3(10, 4, 1), false, false);
    SceneObject* gate = box("gate", Vec3(0, 1.5f, 2), Vec3(4, 2, 0.2f), true);
    SceneObject* farmer = engine.createObject("farmer");
    farmer->setPosition(Vec3(0, 1.2f, 0));  // capsule centred on the object, 2 tall: just above ground
    auto* controller = farmer->addComponent<CharacterController>();
    farmer->addComponent<Walker>()->walk = Vec3(0, 0, 3);
    // Two seconds at 3 units a second would carry the farmer 6 units, to beyond the wall, so
    // ending at z = 4 means that the wall stopped it.
    steps(100);
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(farmer->position().y, 1.0f, 0.02f);
    EXPECT_NEAR(farmer->position().z, 4.0f, 0.02f);  // wall face at 4.5, radius 0.5
    // The velocity reflects the movement achieved, not the one asked for: Walker still asks for 3
    // along z.
    EXPECT_NEAR(controller->velocity().z, 0.0f, 1e-3f);
    // Pressed into the wall at an angle, it slides along it.
    farmer->getComponent<Walker>()->walk = Vec3(3, 0, 3);
    steps(10);
    EXPECT_NEAR(controller->velocity().x, 3.0f, 0.05f);
    EXPECT_NEAR(farmer->position().z, 4.0f, 0.02f);
    // It crossed the gate trigger on the way.
    Lines seen = take();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "gate:enter farmer"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "gate:exit farmer"), 1);
    // A teleport by code moves the capsule too.
    farmer->setPosition(Vec3(0, 1, 2));
    // The point also lies inside the gate trigger. The last argument leaves triggers out, so the
    // controller can be the first result. No step runs after the teleport.
    EXPECT_EQ(physics().overlapSphere(Vec3(0, 1, 2), 0.1f, kAllLayers, false).front(), controller);
    (void)wall;
    (void)gate;
}

TEST_F(PhysicsSystemTest, AgentWalksToItsDestinationAndStops) {
    struct Row {
        float stoppingDistance;
        float stopsAt;
    };
    // Stopping 1.5 short of x = 6 gives 4.5; with zero the agent must reach the destination
    // itself.
    for (Row row : {Row{0, 6}, Row{1.5f, 4.5f}}) {
        SceneObject* cow = engine.createObject("cow");
        cow->setPosition(Vec3(0, 0.5f, 0));
        auto* agent = cow->addComponent<NavMeshAgent>();
        agent->speed = 4;
        agent->stoppingDistance = row.stoppingDistance;
        // The destination is 2.5 units above the cow. The agent walks on its own level, so the
        // height must neither keep it from arriving nor count in the remaining distance checked
        // below.
        EXPECT_TRUE(agent->setDestination(Vec3(6, 3, 0)));
        step();
        EXPECT_TRUE(agent->hasPath());
        // Full speed after a single step: there is no run-up to allow for in the distances.
        EXPECT_NEAR(agent->velocity().x, 4.0f, 1e-4f);
        EXPECT_NEAR(cow->forward().x, 1.0f, 1e-4f);  // it faces where it walks
        // 3 s at 4 units a second is 12 units, twice the way, so an agent that failed to stop
        // would be well past its goal.
        steps(150);
        EXPECT_FALSE(agent->hasPath());
        EXPECT_EQ(agent->velocity(), Vec3(0));
        EXPECT_NEAR(cow->position().x, row.stopsAt, 1e-4f);
        EXPECT_EQ(cow->position().y, 0.5f);
        EXPECT_NEAR(agent->remainingDistance(), row.stoppingDistance, 1e-4f);
        // Hidden, it forgets its path and refuses a new one.
        cow->setActive(false);
        EXPECT_FALSE(agent->setDestination(Vec3(0)));
        engine.destroy(cow);
        // Runs a step after the destroy, before the next row creates another cow of the same name.
        step();
    }
}

TEST_F(PhysicsSystemTest, AgentGoesAroundAWall) {
    box("wall", Vec3(3, 1, 0), Vec3(1, 2, 4), false, false);
    SceneObject* cow = engine.createObject("cow");
    auto* agent = cow->addComponent<NavMeshAgent>();
    // The wall covers x = 2.5 to 3.5 and z = -2 to 2, right across the straight line to the goal.
    // An agent that only walked straight would end up short of x = 6. The destination is accepted
    // without a step after the wall was made.
    agent->setDestination(Vec3(6, 0, 0));
    steps(300);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_NEAR(cow->position().x, 6.0f, 1e-3f);
}

TEST_F(PhysicsSystemTest, PointerPressOnAColliderGoesToItsComponents) {
    // A camera looking straight down: screen (x, y) maps to world (x, 10, y).
    physics().setCameraRay([](Vec2 p) {
        return std::optional<std::pair<Vec3, Vec3>>({Vec3(p.x, 10, p.y), Vec3(0, -1, 0)});
    });
    box("crate", Vec3(0), Vec3(2), false);
    box("hidden", Vec3(0, 2, 0), Vec3(1))->setLayer(2);  // over the crate, but not pickable
    auto press = [&](InputEvent::Type type, Vec2 at) { engine.input().queue(InputEvent{type, Key::None, at, 0, {}}); };
    // All five events are queued first and handled in order by one step. The first press picks the
    // crate, and the move and release then follow it although they are far away. The second press
    // picks nothing, so its release over the crate must stay silent.
    press(InputEvent::Type::PointerDown, Vec2(0.5f, 0.5f));
    press(InputEvent::Type::PointerMove, Vec2(30, 30));
    press(InputEvent::Type::PointerUp, Vec2(30, 30));  // released elsewhere: still the crate's
    press(InputEvent::Type::PointerDown, Vec2(30, 30));
    press(InputEvent::Type::PointerUp, Vec2(0, 0));
    EXPECT_EQ(step(), (Lines{"crate:down", "crate:drag", "crate:up"}));
    auto ray = physics().screenPointToRay(Vec2(1, 2));
    ASSERT_TRUE(ray.has_value());
    EXPECT_EQ(ray->first, Vec3(1, 10, 2));
}

TEST_F(PhysicsSystemTest, TheMainCamerasRayTakesPressesThatNoScreenElementTakes) {
    // A 100 × 100 screen; the main camera looks straight down on a crate at the origin, so the
    // screen's centre is over the crate. A camera that is not the main one looks elsewhere.
    engine.setScreenSize(Vec2(100, 100));
    // The untagged camera is created first, so taking the first camera found would send the rays
    // from x = 50 and miss the crate.
    SceneObject* other = engine.createObject("Other");
    other->addComponent<Camera>();
    other->setPosition(Vec3(50, 10, 0));
    SceneObject* eye = engine.createObject("Eye");
    eye->setTag("MainCamera");
    eye->addComponent<Camera>();
    eye->setPosition(Vec3(0, 10, 0));
    eye->setRotation(eulerToQuat(Vec3(90, 0, 0)));
    box("crate", Vec3(0), Vec3(2));
    addUiRaycaster(engine);
    addCameraPointer(engine);
    // A whole press, drag and release in one step. The later points are moved aside because only
    // the place of the press decides who receives the rest.
    const auto tap = [&](Vec2 at) {
        engine.input().queue(InputEvent{InputEvent::Type::PointerDown, Key::None, at, 0, {}});
        engine.input().queue(InputEvent{InputEvent::Type::PointerMove, Key::None, at + Vec2(20, 0), 0, {}});
        engine.input().queue(InputEvent{InputEvent::Type::PointerUp, Key::None, at + Vec2(30, 0), 0, {}});
        return step();
    };
    EXPECT_EQ(tap(Vec2(50, 50)), (Lines{"crate:down", "crate:drag", "crate:up"}));
    EXPECT_EQ(tap(Vec2(5, 5)), Lines{});  // beside the crate: the ground is empty

    // Off the pointer layers: not picked.
    physics().setPointerLayers(kDefaultRaycastLayers & ~1u);
    EXPECT_EQ(tap(Vec2(50, 50)), Lines{});
    // Must be restored before the panel is added: otherwise the next empty result would come from
    // the mask and say nothing about the panel.
    physics().setPointerLayers(kDefaultRaycastLayers);

    // A screen element over the crate takes the press first.
    SceneObject* hud = engine.createObject("HUD");
    hud->addComponent<Canvas>();
    SceneObject* panel = engine.createObject("Panel", hud);
    auto* rect = panel->addComponent<UIRect>();  // pixels 30 … 70 both ways
    rect->anchorMin = Vec2(0.3f);
    rect->anchorMax = Vec2(0.7f);
    rect->sizeDelta = Vec2(0);
    panel->addComponent<Button>();
    EXPECT_EQ(tap(Vec2(50, 50)), Lines{});
    // pick() asks the physics alone and still finds the crate under the panel, so the press was
    // taken by the panel rather than lost for want of a target.
    EXPECT_EQ(physics().pick(Vec2(50, 50)), engine.findObject("crate"));
}

TEST_F(PhysicsSystemTest, SceneUnloadClearsTheWorld) {
    // The second scene has no builder function, and loading it must still succeed.
    engine.setBuildList({{"Farm",
                          [](Engine& e) {
                              e.createObject("a")->addComponent<BoxCollider>();
                              e.createObject("b")->addComponent<CharacterController>();
                              e.createObject("c")->addComponent<NavMeshAgent>();
                              return true;
                          }},
                         {"Empty", nullptr}});
    ASSERT_TRUE(engine.loadSceneNow(0));
    step();
    // The box, the controller and the agent each own one collider in the world.
    EXPECT_EQ(physics().world().colliderCount(), 3u);
    ASSERT_TRUE(engine.loadSceneNow(1));
    EXPECT_EQ(physics().world().colliderCount(), 0u);
    // The step count starts over as well, so the world is reset rather than merely emptied. The
    // step that follows runs on it with no colliders.
    EXPECT_EQ(physics().world().stepCount(), 0u);
    step();
}

TEST_F(PhysicsSystemTest, CopiesGetTheirOwnColliders) {
    SceneObject* model = engine.createTemplate("Plant");
    model->addComponent<BoxCollider>()->isTrigger = true;
    SceneObject* a = engine.instantiate(*model, Vec3(0), identityQuat());
    SceneObject* b = engine.instantiate(*a, Vec3(5, 0, 0), identityQuat());  // a copy of a live one
    // Two and not three: the template's own collider does not join the world, only those of its
    // copies do.
    EXPECT_EQ(physics().world().colliderCount(), 2u);
    EXPECT_FALSE(a->getComponent<BoxCollider>()->id() == b->getComponent<BoxCollider>()->id());
    EXPECT_TRUE(b->getComponent<BoxCollider>()->isTrigger);
    EXPECT_EQ(names(physics().overlapSphere(Vec3(5, 0, 0), 0.1f)), Lines{"Plant(Clone)(Clone)"});
}

TEST_F(PhysicsSystemTest, RegistryCreatesThePhysicsTypesByName) {
    TypeRegistry registry;
    registerPhysicsComponents(registry);
    // The names are compared as ordered lists, so renaming, adding or reordering a reflected field
    // of these types has to be matched here.
    const std::vector<std::pair<const char*, std::vector<std::string>>> expected = {
        {"BoxCollider", {"center", "isTrigger", "size"}},
        {"SphereCollider", {"center", "isTrigger", "radius"}},
        {"CapsuleCollider", {"center", "isTrigger", "radius", "height", "direction"}},
        {"Rigidbody", {"velocity", "useGravity", "isKinematic"}},
        {"CharacterController", {"center", "radius", "height", "slopeLimit", "stepOffset"}},
        {"NavMeshAgent", {"speed", "stoppingDistance", "radius", "height", "updateRotation"}},
    };
    for (const auto& [name, fields] : expected) {
        const TypeInfo* info = registry.find(name);
        ASSERT_NE(info, nullptr) << name;
        std::vector<std::string> got;
        for (const FieldDesc& f : info->fields) got.push_back(f.name);
        EXPECT_EQ(got, fields) << name;
        EXPECT_TRUE(info->create != nullptr);
    }
    // Stands alone, outside any engine: the checks need only the object's fields. Direction 3 is
    // the first value past the valid range, and the exact comparison also shows that the default
    // values raise no faults.
    CapsuleCollider bad;
    bad.direction = 3;
    std::vector<std::string> faults;
    for (const SetupCheck& check : CapsuleCollider::staticType().checks) check(bad, faults);
    EXPECT_EQ(faults, Lines{"direction: expected 0 (x), 1 (y) or 2 (z)"});
}

}  // namespace
