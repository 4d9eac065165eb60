/*
 * Runs the arena's fight each frame: the walking character's blows first, then the harm from
 * enemies touching it, then the reset if its life is gone. Life and damage live in the status
 * components; this class only decides who is in reach.
 */
#include "arena/arena_rules.hpp"

#include "arena/player_basics.hpp"
#include "arena/stats.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void Arena_Rules::start() {
    // A player set in the scene wins over the tag lookup.
    if (!player) player = findTagged(engine(), "Player");
}

void Arena_Rules::update() {
    SceneObject* p = player.get();
    Status_Player* stat = p ? p->getComponent<Status_Player>() : nullptr;
    if (!stat) return;
    PhysicsSystem& physics = PhysicsSystem::of(engine());
    const float dt = engine().time().deltaTime;
    const auto mask = static_cast<std::uint32_t>(enemyMask);
    const Player_Basics* basics = p->getComponent<Player_Basics>();
    const SceneObject* model = basics ? basics->modelToRotate.get() : nullptr;
    const Animator* anim = basics ? basics->anim.get() : nullptr;
    if (anim && anim->getBool("Walking")) {
        // Reach follows the rotated model when there is one, since the root object may face
        // elsewhere.
        const Vec3 ahead = p->position() + (model ? model->forward() : p->forward()) * hitReach;
        bool hit = false;
        for (Collider* c : physics.overlapSphere(ahead, hitRadius, mask))
            if (auto* enemy = c->object().getComponent<Status_Enemy>(); enemy && !enemy->dead()) {
                // Damage is per second: 10 at a frame of 0.02 s takes 0.2.
                enemy->TakeDamage(stat->currentDamage * dt);
                hit = true;
            }
        if (hit) hitFeel.fire();
    }
    // Comes after the blows, so an enemy they left dead no longer hurts.
    for (Collider* c : physics.overlapSphere(p->position(), touchRadius, mask))
        if (auto* enemy = c->object().getComponent<Status_Enemy>(); enemy && !enemy->dead())
            stat->TakeDamage(enemy->currentDamage * dt);
    // Tested in the same frame as the damage, before another frame can run with no life left.
    if (stat->CurrentLife > 0) return;
    p->setPosition(startPoint);
    stat->CurrentLife = stat->Life;
    stat->AddPoints(0);  // refreshes the bars
    respawnFeel.fire();
}

void Arena_Rules::describe(TypeBuilder<Arena_Rules>& t) {
    t.field("player", &Arena_Rules::player)
        .field("hitRadius", &Arena_Rules::hitRadius)
        .field("hitReach", &Arena_Rules::hitReach)
        .field("touchRadius", &Arena_Rules::touchRadius)
        .field("enemyMask", &Arena_Rules::enemyMask)
        .field("startPoint", &Arena_Rules::startPoint)
        .field("hitFeel", &Arena_Rules::hitFeel)
        .field("respawnFeel", &Arena_Rules::respawnFeel);
}

FR_DEFINE_COMPONENT(Arena_Rules)

}  // namespace fr
