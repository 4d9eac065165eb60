#pragma once
// A navigation agent over the physics world: walks on the ground plane (its height stays as
// placed) straight toward its destination at its speed, slides along solid obstacles in the
// way and, when one blocks it head-on, follows its side until the way is free. It needs no
// navigation mesh. The engine's navigation agent component wraps one and calls update once
// per fixed step.

#include <cstdint>
#include <vector>

#include "platform/physics/physics_world.hpp"

namespace fr::physics {

struct NavAgentDef {
    Vec3 position{0, 0, 0};  // the agent's feet
    float speed = 3.5f;      // units per second
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2.0f;
    float stepHeight = 0.25f;  // obstacles lower than this are walked over
    int layer = 0;
    std::uint64_t userValue = 0;
    std::uint32_t obstacleMask = kAllLayers;
};

class NavAgent {
public:
    NavAgent(PhysicsWorld& world, const NavAgentDef& def = {});
    ~NavAgent();
    NavAgent(const NavAgent&) = delete;
    NavAgent& operator=(const NavAgent&) = delete;

    // Walks toward `destination` (its height is ignored) from the next update on.
    void setDestination(Vec3 destination);
    Vec3 destination() const { return destination_; }
    // Forgets the destination and stands still.
    void resetPath();
    // True while it has a destination that is farther than the stopping distance.
    bool hasPath() const { return hasPath_; }
    // Ground distance to the destination as of the last update (0 without one).
    float remainingDistance() const { return remaining_; }
    Vec3 velocity() const { return velocity_; }
    Vec3 position() const { return position_; }
    // Puts the agent somewhere at once, keeping its destination.
    void warp(Vec3 position);
    void setSpeed(float speed);
    float speed() const { return def_.speed; }
    void setStoppingDistance(float distance);
    float stoppingDistance() const { return def_.stoppingDistance; }
    ColliderId collider() const { return collider_; }

    // One walk of dt seconds.
    void update(float dt);

private:
    // Moves by `step` on the ground plane and out of obstacles; gives the last blocking normal.
    Vec3 tryMove(Vec3 from, Vec3 step, Vec3& blockNormal, bool& blocked);
    void refreshRemaining();

    PhysicsWorld& world_;
    NavAgentDef def_;
    Shape probe_;
    ColliderId collider_;
    Vec3 position_;
    Vec3 destination_{0, 0, 0};
    Vec3 velocity_{0, 0, 0};
    float remaining_ = 0;
    bool hasDestination_ = false;
    bool hasPath_ = false;
    int side_ = 0;  // the side it follows an obstacle on: +1 right, −1 left, 0 none
    std::vector<Contact> contacts_;
};

}  // namespace fr::physics
