#pragma once
// The arena's character: every frame it walks by its character controller at the joystick's
// direction × its current speed, sets the animation flag "Walking" while it moves faster than
// 0.2 units per second (by the controller or by its body), and turns its model smoothly
// toward where it walks (a blend of frame time × 10 per frame; it keeps its facing when the
// joystick is at rest). Its physics body is made kinematic at start: the controller alone
// moves the character, and the body only reports what else pushes it.

#include "platform/animation/animator.hpp"
#include "platform/effects/effect_hook.hpp"
#include "platform/physics/components/character_controller.hpp"
#include "platform/physics/components/rigidbody.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class Joystick_Inputs;
class Status_Player;

// True when either velocity is longer than 0.2 units per second (the walking test of the
// arena's character and enemies).
bool walkingSpeed(Vec3 moved, Vec3 body);

class Player_Basics : public Behaviour {
    FR_COMPONENT(Player_Basics)
public:
    EffectHook walkFeel;
    ObjectRef modelToRotate;
    Handle<CharacterController> ch;
    Handle<Rigidbody> rb;
    Handle<Animator> anim;
    Handle<Joystick_Inputs> input;  // on the object tagged "Joystick"
    Handle<Status_Player> stat;

    void start() override;
    void update() override;
    void movement();
    void rotate();

    static void describe(TypeBuilder<Player_Basics>& t);
};

}  // namespace fr
