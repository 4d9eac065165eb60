#pragma once
// The collider components' base: a shape on its object that takes part in the physics world
// while the component is enabled and its object active in the hierarchy. The world pose is
// the object's world position, rotation and lossy scale; the layer is the object's layer.
// Hidden or disabled, the collider leaves its overlaps silently (no exit); destroyed, it
// leaves the world with its component.

#include "platform/physics/physics_world.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class PhysicsSystem;
class Rigidbody;

// The physics components' type tags (TypeInfo::kind): the event path tells them apart
// without a dynamic_cast.
enum PhysicsKind : std::uint8_t { kColliderKind = 1, kControllerKind = 2, kAgentKind = 3 };

class Collider : public Component {
public:
    static constexpr std::uint8_t kKind = kColliderKind;

    Collider() = default;
    Collider(const Collider& other) : Component(other), center(other.center), isTrigger(other.isTrigger) {}
    ~Collider() override;

    Vec3 center{0, 0, 0};  // in the object's local space
    bool isTrigger = false;

    // The shape in the object's local space, from this component's fields.
    virtual physics::Shape shape() const = 0;
    // Applies changes of center, size or trigger flag made after the collider joined the world
    // (done by itself at the first step after each enable, so fields set right after
    // addComponent count).
    virtual void refresh();
    // The world collider (null before the first enable and after a scene unload).
    physics::ColliderId id() const { return id_; }
    // True while the collider takes part in the world (enabled, object active).
    bool inWorld() const { return inWorld_; }
    // The body of this collider: the object's Rigidbody when this is the object's first collider.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

    // The fields every collider shares, for the describe tables of the concrete types.
    template <class T>
    static void describeBase(TypeBuilder<T>& t) {
        t.template field<Vec3>("center", &T::center).template field<bool>("isTrigger", &T::isTrigger);
    }

protected:
    // Joins the world at the object's current pose (first enable) or comes back to it.
    virtual void joinWorld();
    virtual void leaveWorld();
    // Pushes the object's current pose and layer (after the object or an ancestor moved).
    virtual void pushPose();
    // Forgets the world collider (the world is being cleared).
    virtual void releaseWorld();
    PhysicsSystem& system() const;
    physics::Pose objectPose() const;

    physics::ColliderId id_{};
    bool inWorld_ = false;

private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    bool moveQueued_ = false;
    bool refreshQueued_ = false;
};

// The component as a collider (a character controller is one too), or null.
inline Collider* asCollider(Component* c) {
    if (!c) return nullptr;
    const std::uint8_t kind = c->type().kind;
    return kind == kColliderKind || kind == kControllerKind ? static_cast<Collider*>(c) : nullptr;
}

// The 64 bits a world collider's userValue holds: its component's handle.
std::uint64_t packHandle(RawHandle handle);
RawHandle unpackHandle(std::uint64_t value);

}  // namespace fr
