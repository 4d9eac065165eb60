#pragma once
// A walking character over the physics world: an upright capsule that moves by
// collide-and-slide against solid colliders (triggers are passed through and still fire),
// stays on the ground while walking down slopes and steps, and knows whether it stands on
// something. The engine's character controller component wraps one.

#include <cstdint>
#include <vector>

#include "platform/physics/physics_world.hpp"

namespace fr::physics {

struct CharacterControllerDef {
    Vec3 position{0, 0, 0};  // the object's position; the capsule sits at position + center
    Vec3 center{0, 1, 0};
    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f;  // degrees: steeper contacts are walls, flatter ones ground
    float stepOffset = 0.3f;   // how far a walk down a slope or step keeps to the ground, units
    int layer = 0;
    std::uint64_t userValue = 0;
    std::uint32_t collideWith = kAllLayers;
    Vec3 gravity{0, -9.81f, 0};  // used by simpleMove
};

class CharacterController {
public:
    CharacterController(PhysicsWorld& world, const CharacterControllerDef& def = {});
    ~CharacterController();
    CharacterController(const CharacterController&) = delete;
    CharacterController& operator=(const CharacterController&) = delete;

    // Moves by `motion` (world units) during dt seconds, sliding along what blocks it. Gravity
    // is the caller's: add it to the motion. A NaN or infinite motion moves nothing.
    void move(Vec3 motion, float dt);
    // Walks at `velocity` (units per second; its vertical part is ignored) for dt seconds, with
    // the controller's own gravity, which builds up while it is in the air.
    void simpleMove(Vec3 velocity, float dt);

    bool isGrounded() const { return grounded_; }
    // The velocity of the last move: where it got to, not where it was asked to go.
    Vec3 velocity() const { return velocity_; }
    Vec3 position() const { return position_; }
    void setPosition(Vec3 position);  // a teleport: no sliding, no velocity
    ColliderId collider() const { return collider_; }

private:
    Pose poseAt(Vec3 position) const { return Pose{position, identityQuat(), Vec3(1)}; }
    // Pushes the capsule out of solids; true if it stood on ground. `slide` loses its part into walls.
    bool depenetrate(Vec3& position, Vec3* slide);

    PhysicsWorld& world_;
    CharacterControllerDef def_;
    Shape shape_;
    ColliderId collider_;
    Vec3 position_;
    Vec3 velocity_{0, 0, 0};
    float verticalSpeed_ = 0;
    bool grounded_ = false;
    std::vector<Contact> contacts_;
};

}  // namespace fr::physics
