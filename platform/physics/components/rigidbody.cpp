/*
 * Gives the object's first collider a body and controls it. The fields hold the starting values,
 * which def() hands over when the body is made: by Collider::joinWorld if this component is
 * already there, or by onEnable here if the collider joined first. After that the setters write
 * both the field and the live body.
 */
#include "platform/physics/components/rigidbody.hpp"

#include "platform/physics/components/collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("velocity", &Rigidbody::velocity_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_);
}

FR_DEFINE_COMPONENT(Rigidbody)

Rigidbody::~Rigidbody() {
    // The world keeps a body once given; without its Rigidbody the collider stands still.
    // (When the whole object goes, its collider goes with it.)
    if (!gaveBody_ || object().destroyPending()) return;
    // Null when the collider is already gone or carries no body; there is nothing to stop then.
    physics::ColliderId id = bodyId();
    if (!id) return;
    physics::PhysicsWorld& world = PhysicsSystem::of(engine()).world();
    // Both calls matter: the first drops the remaining motion, the second keeps gravity from
    // starting it again.
    world.setVelocity(id, Vec3(0));
    world.setKinematic(id, true);
}

Collider* Rigidbody::collider() const {
    return object().getComponent<Collider>();
}

physics::ColliderId Rigidbody::bodyId() const {
    Collider* c = collider();
    if (!c) return {};
    physics::PhysicsWorld& world = PhysicsSystem::of(engine()).world();
    // A collider without a body also gives null, so callers need a single test before touching the
    // world.
    return world.hasBody(c->id()) ? c->id() : physics::ColliderId{};
}

void Rigidbody::onEnable() {
    // Added after its collider joined the world: the collider gets its body now.
    Collider* c = collider();
    // A collider without an id has not joined yet; its joinWorld will find this component and take
    // the body itself.
    if (!c || !c->id()) return;
    physics::PhysicsWorld& world = PhysicsSystem::of(engine()).world();
    // Disabling does not remove the body, so a second enable ends here and keeps its current
    // velocity instead of restarting from def().
    if (world.hasBody(c->id()) || !world.isAlive(c->id())) return;
    world.addBody(c->id(), def());
    gaveBody_ = true;
    PhysicsSystem::of(engine()).addBody(*c);
}

Vec3 Rigidbody::velocity() const {
    physics::ColliderId id = bodyId();
    // Gravity changes the velocity in the world, so that value comes first; the field answers only
    // while there is no body.
    return id ? PhysicsSystem::of(engine()).world().velocity(id) : velocity_;
}

void Rigidbody::setVelocity(Vec3 velocity) {
    // Stored even without a body: a velocity of (0, 3, 0) set early reaches the body through def()
    // when it is made.
    velocity_ = velocity;
    if (physics::ColliderId id = bodyId()) PhysicsSystem::of(engine()).world().setVelocity(id, velocity);
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    if (physics::ColliderId id = bodyId()) PhysicsSystem::of(engine()).world().setUseGravity(id, on);
}

void Rigidbody::setKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    if (physics::ColliderId id = bodyId()) PhysicsSystem::of(engine()).world().setKinematic(id, kinematic);
}

}  // namespace fr
