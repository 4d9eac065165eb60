#pragma once
// Point tokens. A CollectableSpawner drops a copy of its token 1 unit above itself every
// `timeToRespawn` seconds (they pile up if nobody collects them). A Collectable waits until
// the player touches it, then flies to the player (or to whatever `tofollow` names: a ground
// buy area throws its paid points into itself) and, once within 1 unit, adds its value to the
// player's points (nothing when the target is not the player), stops, and is removed after
// `timeBeforeSelfDestruct` seconds.

#include "platform/effects/effect_hook.hpp"
#include "platform/physics/components/rigidbody.hpp"
#include "platform/physics/components/sphere_collider.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class CollectableSpawner : public Behaviour {
    FR_COMPONENT(CollectableSpawner)
public:
    ObjectRef toSpawn;
    float timeToRespawn = 3;  // seconds
    float timer = 0;

    void update() override;
    static void describe(TypeBuilder<CollectableSpawner>& t);
};

class Collectable : public Behaviour {
    FR_COMPONENT(Collectable)
public:
    EffectHook onCollectedFeel;
    float value = 0;
    float speed = 1.0f;                 // scales the pull and the offset's decay
    Vec3 offSet{0};                     // extra pull at the start; its positive parts decay to 0
    Handle<SphereCollider> myCollider;  // switched off while the token flies
    float timeBeforeSelfDestruct = 0;   // seconds from arrival to removal
    float t = 0;
    ObjectRef player;
    Handle<Rigidbody> rb;
    ObjectRef tofollow;

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    bool collected() const { return collected_; }

    static void describe(TypeBuilder<Collectable>& t);

private:
    void offsetStep();
    bool collected_ = false;
};

}  // namespace fr
