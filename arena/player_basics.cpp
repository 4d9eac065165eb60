/*
 * Moves and turns the arena's character from the joystick's output. start() fills in the
 * references that are still empty and hands the body over to the controller; each update() then
 * runs movement(), which reads the speed from Status_Player, and rotate(), which turns the model
 * alone. A missing component drops its own part and leaves the rest running.
 */
#include "arena/player_basics.hpp"

#include <algorithm>

#include "arena/joystick_inputs.hpp"
#include "arena/stats.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

bool walkingSpeed(Vec3 moved, Vec3 body) {
    return length(moved) > 0.2f || length(body) > 0.2f;
}

void Player_Basics::start() {
    if (!ch) ch = getComponent<CharacterController>();
    if (!rb) rb = getComponent<Rigidbody>();
    if (!anim) anim = object().getComponentInChildren<Animator>();
    if (!stat) stat = getComponent<Status_Player>();
    // A joystick assigned through the described field is kept; the tag search is the fallback.
    if (!input) {
        SceneObject* joystick = findTagged(engine(), "Joystick");
        input = joystick ? joystick->getComponent<Joystick_Inputs>() : nullptr;
    }
    if (Rigidbody* body = rb.get()) {
        body->setKinematic(true);
        body->setUseGravity(false);
    }
}

void Player_Basics::update() {
    movement();
    rotate();
}

void Player_Basics::movement() {
    const Joystick_Inputs* joystick = input.get();
    // Without a joystick or stats the direction or speed is 0, so the controller is still called
    // but given no sideways motion.
    const Vec2 dir = joystick ? joystick->JoystickVec : Vec2(0);
    const float speed = stat ? stat->currentSpeed : 0.0f;
    const Vec3 bodyVelocity = rb ? rb->velocity() : Vec3(0);
    Vec3 moved{0};
    if (CharacterController* controller = ch.get()) {
        // The joystick's y becomes world z, so the direction does not depend on where the camera
        // or model faces.
        controller->simpleMove(Vec3(dir.x * speed, bodyVelocity.y, dir.y * speed));
        moved = controller->velocity();
    }
    const bool walking = walkingSpeed(moved, bodyVelocity);
    if (Animator* a = anim.get()) a->setBool("Walking", walking);
    if (walking) walkFeel.fire();
}

void Player_Basics::rotate() {
    SceneObject* model = modelToRotate.get();
    const Joystick_Inputs* joystick = input.get();
    if (!model || !joystick) return;
    const Vec3 target = object().position() + Vec3(joystick->JoystickVec.x, 0, joystick->JoystickVec.y);
    if (target == object().position()) return;
    const Quat look = lookRotation(target - model->position(), model->rotation());
    // The blend covers a share of the remaining turn: 0.02 seconds gives 0.2. From 0.1 seconds up
    // the cap of 1 completes the turn instead of overshooting.
    model->setRotation(blend(model->rotation(), look, std::min(1.0f, engine().time().deltaTime * 10.0f)));
}

void Player_Basics::describe(TypeBuilder<Player_Basics>& t) {
    t.field("walkFeel", &Player_Basics::walkFeel)
        .field("modelToRotate", &Player_Basics::modelToRotate)
        .field("ch", &Player_Basics::ch)
        .field("rb", &Player_Basics::rb)
        .field("anim", &Player_Basics::anim)
        .field("input", &Player_Basics::input)
        .field("stat", &Player_Basics::stat);
}

FR_DEFINE_COMPONENT(Player_Basics)

}  // namespace fr
