/*
 * Ties a collider component to its counterpart in the physics world: the component keeps the world
 * id, and the world collider's userValue keeps the component's packed handle. The first enable
 * creates the world collider, a disable only switches it off, and the next enable switches the
 * same one on again. Moves and field changes made in between arrive through pushPose and refresh
 * when the physics system flushes its queue.
 */
#include "platform/physics/components/collider.hpp"

#include "platform/physics/components/rigidbody.hpp"
#include "platform/physics/physics_system.hpp"

namespace fr {

// Index 3 with generation 7 packs to 0x300000007; the index is widened before the shift so that
// its bits are not lost.
std::uint64_t packHandle(RawHandle handle) {
    return (std::uint64_t(handle.index) << 32) | handle.generation;
}

RawHandle unpackHandle(std::uint64_t value) {
    return RawHandle{std::uint32_t(value >> 32), std::uint32_t(value & 0xFFFFFFFFu)};
}

Collider::~Collider() {
    // A character controller has released its own capsule by now (id_ is null then).
    if (id_) system().world().destroyCollider(id_);
}

PhysicsSystem& Collider::system() const {
    return PhysicsSystem::of(engine());
}

physics::Pose Collider::objectPose() const {
    const SceneObject& o = object();
    return physics::Pose{o.position(), o.rotation(), o.lossyScale()};
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* body = object().getComponent<Rigidbody>();
    return body && body->collider() == this ? body : nullptr;
}

void Collider::onEnable() {
    object().setNotifiesMoves(true);
    joinWorld();
    // Comes after joinWorld because on the first enable id_ is null until the collider has been
    // created.
    system().world().setReportsStays(id_, system().staysWanted(object()));
    inWorld_ = true;
    system().queueRefresh(*this);
}

void Collider::onDisable() {
    inWorld_ = false;
    leaveWorld();
}

void Collider::joinWorld() {
    physics::PhysicsWorld& world = system().world();
    if (!world.isAlive(id_)) {
        physics::ColliderDef def;
        def.shape = shape();
        def.pose = objectPose();
        def.isTrigger = isTrigger;
        def.layer = object().layer();
        def.userValue = packHandle(handle());
        if (Rigidbody* body = attachedRigidbody()) {
            def.hasBody = true;
            def.body = body->def();
            body->gaveBody_ = true;
        }
        id_ = world.createCollider(def);
        if (def.hasBody) system().addBody(*this);
        return;
    }
    // Changes of fields, layer or pose made while the collider was off were not sent, so all of
    // them go in before it takes part again.
    world.setShape(id_, shape());
    world.setTrigger(id_, isTrigger);
    world.setLayer(id_, object().layer());
    world.setPose(id_, objectPose());
    world.setEnabled(id_, true);
}

void Collider::leaveWorld() {
    system().world().setEnabled(id_, false);
}

void Collider::pushPose() {
    physics::PhysicsWorld& world = system().world();
    world.setLayer(id_, object().layer());
    world.setPose(id_, objectPose());
}

void Collider::releaseWorld() {
    // With id_ null the destructor leaves the world alone, and the next joinWorld creates a new
    // collider.
    id_ = {};
    inWorld_ = false;
}

void Collider::refresh() {
    if (!inWorld_) return;
    physics::PhysicsWorld& world = system().world();
    world.setShape(id_, shape());
    world.setTrigger(id_, isTrigger);
}

}  // namespace fr
