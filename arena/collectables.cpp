/*
 * Spawns tokens on a timer and flies each one to its target. A token idles until tofollow is set,
 * by the player's touch or by whoever spawned it; update() then pulls it in, pays out once on
 * arrival and schedules its removal.
 */
#include "arena/collectables.hpp"

#include "arena/stats.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void CollectableSpawner::update() {
    if (timer <= timeToRespawn) timer = timer + engine().time().deltaTime;
    // The timer restarts from 0 even when there is no token to copy.
    if (timer < timeToRespawn) return;
    if (const SceneObject* token = toSpawn.get())
        engine().instantiate(*token, object().position() + Vec3(0, 1, 0), object().rotation());
    timer = 0;
}

void CollectableSpawner::describe(TypeBuilder<CollectableSpawner>& t) {
    t.field("toSpawn", &CollectableSpawner::toSpawn).field("timeToRespawn", &CollectableSpawner::timeToRespawn);
}

void Collectable::start() {
    player = findTagged(engine(), "Player");
    if (!rb) rb = getComponent<Rigidbody>();
}

void Collectable::onTriggerEnter(Collider& other) {
    // A token already in flight keeps its target, so one thrown at a buy area cannot be caught on
    // the way.
    if (collected_ || tofollow || !other.object().compareTag("Player")) return;
    tofollow = &other.object();
    onCollectedFeel.fire();
}

void Collectable::offsetStep() {
    // Shrinks the offset in steps more than 0.2 s apart, not each frame. With speed 5 and a fixed
    // step of 0.02 s, a part of 1 drops to 0.9; negative parts stay as they are.
    if (offSet == Vec3(0)) return;
    t = t + engine().time().deltaTime;
    if (t <= 0.2f) return;
    const float shrink = speed * engine().time().fixedDeltaTime;
    for (int i = 0; i < 3; ++i)
        if (offSet[i] > 0) offSet[i] = offSet[i] - shrink;
    t = 0;
}

void Collectable::update() {
    SceneObject* target = tofollow.get();
    if (collected_ || !target) return;
    // Taken before the shrink, so a reduced offset first counts in the next frame.
    const Vec3 remembered = offSet;
    offsetStep();
    // Speed grows with distance: at 10 units, with speed 50 and a fixed step of 0.02 s, the token
    // moves at 10 units per second and slows as it nears.
    const Vec3 velocity =
        (target->position() - object().position() + remembered) * (speed * engine().time().fixedDeltaTime);
    // The token moves itself at that velocity: its body would stop with its collider, which
    // is switched off for the flight, so the body is only held still and weightless.
    if (Rigidbody* body = rb.get()) {
        body->setVelocity(Vec3(0));
        body->setUseGravity(false);
    }
    object().setPosition(object().position() + velocity * engine().time().deltaTime);
    if (SphereCollider* c = myCollider.get()) c->setEnabled(false);
    if (distance(object().position(), target->position()) >= 1) return;
    // Ends the flight and guarantees a single payout while the token waits for removal.
    collected_ = true;
    if (target->compareTag("Player"))
        if (auto* stat = target->getComponent<Status_Player>()) stat->AddPoints(value);
    SceneObject* self = &object();
    invoke(timeBeforeSelfDestruct, [self] { self->engine().destroy(self); });
}

void Collectable::describe(TypeBuilder<Collectable>& t) {
    t.field("onCollectedFeel", &Collectable::onCollectedFeel)
        .field("value", &Collectable::value)
        .field("speed", &Collectable::speed)
        .field("offSet", &Collectable::offSet)
        .field("myCollider", &Collectable::myCollider)
        .field("timeBeforeSelfDestruct", &Collectable::timeBeforeSelfDestruct)
        .field("tofollow", &Collectable::tofollow);
}

FR_DEFINE_COMPONENT(CollectableSpawner)
FR_DEFINE_COMPONENT(Collectable)

}  // namespace fr
