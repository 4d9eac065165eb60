#pragma once
// The shipped arena's own rules, which the kit leaves to the scene: how blows are dealt and
// what happens when the character's life runs out. The walking character hits the enemies
// within `hitRadius` of a point `hitReach` ahead of its model for its current damage per
// second; an enemy within `touchRadius` of the character hurts it for the enemy's current
// damage per second; a character whose life is gone is set back at `startPoint` with its
// full life (its points stay).

#include <cstdint>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class Arena_Rules : public Behaviour {
    FR_COMPONENT(Arena_Rules)
public:
    ObjectRef player;  // the object tagged "Player" when left empty
    float hitRadius = 1.3f;
    float hitReach = 1.0f;
    float touchRadius = 0.9f;
    std::int32_t enemyMask = 1 << 10;
    Vec3 startPoint{0};
    EffectHook hitFeel;      // fired on every frame in which the character hits
    EffectHook respawnFeel;  // fired when the character is set back

    void start() override;
    void update() override;
    static void describe(TypeBuilder<Arena_Rules>& t);
};

}  // namespace fr
