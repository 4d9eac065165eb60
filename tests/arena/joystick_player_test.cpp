/*
 * Drives an on-screen joystick with touches and keys, and checks how the character walks by its
 * output. A press moves the background and knob to the finger, a drag turns the distance from that
 * point into JoystickVec, and a release puts both back and clears the output. Some tests call
 * these operations directly, others queue input events that must first find the area through the
 * raycaster. The radius and resting place are worked out at start, so a frame or a call to start
 * comes before the first press. The character tests skip the touch and write JoystickVec
 * themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "arena/joystick_inputs.hpp"
#include "arena/player_basics.hpp"
#include "fixtures/arena_world.hpp"
#include "platform/animation/animator.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/ui_raycaster.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr::test {
namespace {

// The joystick as the arena lays it out on a 1080 × 1920 screen (canvas units are pixels):
// an area over the lower half that takes the pointer, a background 300 high resting at
// (540, 400) and its knob; radiusJoystick 2 makes a radius of 150 pixels.
struct JoystickTest : ::testing::Test {
    ArenaWorld w;
    SceneObject* area = nullptr;
    SceneObject* bg = nullptr;
    SceneObject* knob = nullptr;
    Joystick_Inputs* joy = nullptr;

    JoystickTest() {
        w.engine.setScreenSize({1080, 1920});
        addUiRaycaster(w.engine);
        SceneObject* canvas = w.engine.createObject("Canvas");
        canvas->addComponent<Canvas>();
        area = w.engine.createObject("Area", canvas);
        area->addComponent<UIRect>()->set({0, 0}, {0, 0}, {0, 0});
        // The upper anchor stretches the area over the full width and half the height, 1080 × 960
        // pixels, so a pointer at y 1500 is outside it.
        area->getComponent<UIRect>()->anchorMax = {1, 0.5f};
        // An alpha of zero keeps the image unseen while still giving the pointer something to hit.
        area->addComponent<FillImage>()->color = Color(1, 1, 1, 0);
        bg = w.engine.createObject("Background", area);
        bg->addComponent<UIRect>()->set({0, 0}, {540, 400}, {300, 300});
        knob = w.engine.createObject("Knob", area);
        knob->addComponent<UIRect>()->set({0, 0}, {540, 400}, {120, 120});
        // The world brings its own joystick. It gives up the tag before the new one takes it, so
        // that a search by tag finds only the area's joystick and the character follows that one.
        w.joystick->object().setTag("Untagged");
        joy = area->addComponent<Joystick_Inputs>();
        area->setTag("Joystick");
        // The field is a divisor of the background's height and not a length: 300 / 2 = 150.
        joy->radiusJoystick = 2;
        joy->Joystick = knob;
        joy->JoystickBG = bg;
    }
    Vec2 knobAt() const { return screenPivotOf(*knob, {1080, 1920}); }
    // Queues one event and runs the frame that handles it, so the result can be read as soon as
    // this returns.
    void pointer(InputEvent::Type type, Vec2 at) {
        InputEvent e{};
        e.type = type;
        e.position = at;
        w.engine.input().queue(e);
        w.frames(1);
    }
};

InputEvent key(InputEvent::Type type, Key k) {
    InputEvent e{};
    e.type = type;
    e.key = k;
    return e;
}

void expectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST_F(JoystickTest, TheOutputAndTheKnobFollowTheFingerWithinTheRadius) {
    w.frames(1);
    EXPECT_FLOAT_EQ(joy->joystickRadius, 150);
    expectNear(joy->joystickOriginalPos, {540, 400}, "rest");
    const Vec2 touch{300, 500};
    joy->PointerDown(touch);
    expectNear(knobAt(), touch, "the knob jumps to the touch");
    expectNear(screenPivotOf(*bg, {1080, 1920}), touch, "so does the background");
    struct Row {
        Vec2 drag, output, knob;
        const char* what;
    };
    // Inside the radius the output is the offset divided by 150, and the knob moves by the offset
    // times the output's length. For (330, 540) the offset is (30, 40) with length 50, a third of
    // the radius, so the output is (0.2, 0.267) and the knob moves by (10, 13.3). From one radius
    // outwards the output has length 1 and the knob stays 150 from the touch.
    const Row rows[] = {
        {{375, 500}, {0.5f, 0}, {337.5f, 500}, "half the radius: output 0.5, knob at a quarter"},
        {{330, 540}, {0.2f, 0.8f / 3}, {310, 500 + 40.0f / 3}, "inside, at a slant"},
        {{450, 500}, {1, 0}, {450, 500}, "exactly one radius counts as outside: on the rim"},
        {{300, 1100}, {0, 1}, {300, 650}, "far outside: a unit vector, the knob on the rim"},
        {{300, 500}, {0, 0}, {300, 500}, "back on the touch point"},
    };
    for (const Row& r : rows) {
        joy->Drag(r.drag);
        expectNear(joy->JoystickVec, r.output, r.what);
        expectNear(knobAt(), r.knob, r.what);
        // The small slack allows for rounding when an offset is scaled to a unit vector.
        EXPECT_LE(glm::length(joy->JoystickVec), 1.0f + 1e-6f) << r.what;
    }
    joy->PointerUp();
    expectNear(joy->JoystickVec, {0, 0}, "released");
    expectNear(knobAt(), {540, 400}, "the knob rests again");
    expectNear(screenPivotOf(*bg, {1080, 1920}), {540, 400}, "so does the background");
}

TEST_F(JoystickTest, AReleaseOutsideTheAreaReachesTheJoystickAndStopsTheCharacter) {
    w.frames(1);
    pointer(InputEvent::Type::PointerDown, {500, 300});
    pointer(InputEvent::Type::PointerMove, {500, 1500});  // dragged up, out of the area
    expectNear(joy->JoystickVec, {0, 1}, "dragging up");
    w.frames(10);
    const float z = w.player->position().z;
    EXPECT_GT(z, 0.1f) << "the character walks forwards";
    pointer(InputEvent::Type::PointerUp, {500, 1500});
    expectNear(joy->JoystickVec, {0, 0}, "released outside");
    // The first ten frames give the character time to come to rest, and only the ten after them
    // must show no movement.
    w.frames(10);
    const float after = w.player->position().z;
    w.frames(10);
    EXPECT_FLOAT_EQ(w.player->position().z, after) << "the character stopped";
}

TEST_F(JoystickTest, ARadiusOfZeroOrLessGivesAUnitOrZeroOutputNeverNaN) {
    for (float divisor : {0.0f, -3.0f}) {
        joy->radiusJoystick = divisor;
        // The radius is worked out at start, so start is called again for each divisor. Both 0 and
        // -3 must end as a radius of 0.
        joy->start();
        EXPECT_EQ(joy->joystickRadius, 0);
        joy->PointerDown({300, 500});
        // An offset of zero has no direction, and scaling it to length 1 would divide zero by
        // zero, so this point needs a result of its own.
        joy->Drag({300, 500});
        expectNear(joy->JoystickVec, {0, 0}, "on the touch point");
        // With a radius of 0, an offset of 10 pixels already lies outside. The output is the unit
        // vector (1, 0), and the knob's offset is that vector times 0.
        joy->Drag({310, 500});
        expectNear(joy->JoystickVec, {1, 0}, "anywhere else");
        expectNear(knobAt(), {300, 500}, "the knob stays on the touch");
        joy->PointerUp();
    }
}

TEST_F(JoystickTest, KeysSteerWhileNoFingerIsDown) {
    w.frames(1);
    w.engine.input().queue(key(InputEvent::Type::KeyDown, Key::D));
    w.engine.input().queue(key(InputEvent::Type::KeyDown, Key::Up));
    w.frames(1);
    // Right and up together make (1, 1), which is scaled to length 1, about 0.707 on each axis, so
    // a diagonal is no faster than a straight walk.
    expectNear(joy->JoystickVec, {std::sqrt(0.5f), std::sqrt(0.5f)}, "right and up");
    w.engine.input().queue(key(InputEvent::Type::KeyUp, Key::D));
    w.engine.input().queue(key(InputEvent::Type::KeyUp, Key::Up));
    w.frames(1);
    expectNear(joy->JoystickVec, {0, 0}, "keys released");
}

TEST(PlayerBasicsTest, TheControllerAloneMovesTheCharacterAtItsSpeedOnTheGround) {
    ArenaWorld w;
    w.stat->Speed = 4;
    w.frames(30);  // settles on the ground
    const float groundY = w.player->position().y;
    auto* body = w.player->getComponent<Rigidbody>();
    EXPECT_TRUE(body->isKinematic()) << "the body must not fall or move the character on its own";
    w.joystick->JoystickVec = {1, 0};
    const Vec3 from = w.player->position();
    // Each frame is measured on its own, because a total could hide a jump followed by a pause.
    // One step is 4 / 60 ≈ 0.067, and a second move in the same frame would double it, far beyond
    // the tolerance.
    for (int f = 0; f < 60; ++f) {
        const Vec3 before = w.player->position();
        w.frames(1);
        const Vec3 step = w.player->position() - before;
        EXPECT_NEAR(step.x, 4.0f / 60, 1e-3f) << "frame " << f << ": one move a frame, never two";
        EXPECT_NEAR(w.player->position().y, groundY, 1e-3f) << "frame " << f << ": no sinking, no bouncing";
        EXPECT_EQ(body->velocity(), Vec3(0)) << "the body adds nothing";
    }
    const Vec3 to = w.player->position();
    EXPECT_NEAR(to.x - from.x, 4.0f, 0.1f) << "one second at speed 4, once";
    EXPECT_NEAR(to.z, from.z, 1e-4f);
    // The model has turned toward +x by the blend of frame time × 10.
    const Vec3 facing = w.basics->modelToRotate->forward();
    // At 60 frames a second the blend covers a sixth of the remaining turn in each frame, so after
    // 60 frames about (5/6)^60, or 0.002 percent, is left.
    EXPECT_GT(facing.x, 0.99f);
}

TEST(PlayerBasicsTest, WalkingFollowsTheSpeedAndTheModelKeepsItsFacingAtRest) {
    ArenaWorld w;
    SceneObject* model = w.basics->modelToRotate.get();
    auto* anim = model->addComponent<Animator>();
    w.frames(30);
    // A turn of 90° about y makes the model face +x, away from its starting direction, so a reset
    // of the facing would show.
    model->setRotation(eulerToQuat({0, 90, 0}));
    w.frames(10);
    EXPECT_FALSE(anim->getBool("Walking"));
    EXPECT_NEAR(model->forward().x, 1, 1e-5f) << "no output: no turn";
    // Pushed by something else faster than 0.2 units per second.
    w.player->getComponent<Rigidbody>()->setVelocity(Vec3(0.5f, 0, 0));
    w.frames(1);
    // The joystick's output is still zero here, so the flag must come from the speed of the body
    // and not from the steering.
    EXPECT_TRUE(anim->getBool("Walking"));
    EXPECT_GT(firings(w.engine, "walkFeel"), 0);
}

}  // namespace
}  // namespace fr::test
