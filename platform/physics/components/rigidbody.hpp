#pragma once
// A body for the collider on the same object (the object's first collider): a non-kinematic
// body is moved by the physics step (gravity when on, then its velocity) and its object
// follows; a kinematic one moves only when code moves its object.

#include "platform/physics/physics_world.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class Collider;

class Rigidbody : public Component {
    FR_COMPONENT(Rigidbody)
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other)
        : Component(other),
          velocity_(other.velocity_),
          useGravity_(other.useGravity_),
          isKinematic_(other.isKinematic_) {}
    ~Rigidbody() override;

    // Units per second, as the world has it now.
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    // The collider this body moves (the object's first collider), or null.
    Collider* collider() const;
    physics::BodyDef def() const { return {velocity_, useGravity_, isKinematic_}; }

    void onEnable() override;

    static void describe(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsSystem;
    friend class Collider;
    // The collider's world id while it carries this body.
    physics::ColliderId bodyId() const;

    Vec3 velocity_{0, 0, 0};
    bool useGravity_ = true;
    bool isKinematic_ = false;
    Vec3 stepStartVelocity_{0, 0, 0};  // before the last step, for collision events
    bool gaveBody_ = false;            // a collider took this body (the component is attached)
};

}  // namespace fr
