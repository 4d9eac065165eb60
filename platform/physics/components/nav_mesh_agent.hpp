#pragma once
// A navigation agent: walks its object on its ground plane (the height stays as placed)
// straight toward its destination at `speed`, around solid obstacles, and stops within
// `stoppingDistance`. The physics system updates it once per fixed step, before the world's
// step. The agent is no collider itself (queries and triggers do not see it); a solid
// collider on its own object would block it, so give the object a trigger collider if it
// needs one.

#include <memory>

#include "platform/physics/components/collider.hpp"
#include "platform/physics/nav_agent.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class NavMeshAgent : public Component {
    FR_COMPONENT(NavMeshAgent)
public:
    static constexpr std::uint8_t kKind = kAgentKind;
    NavMeshAgent() = default;
    NavMeshAgent(const NavMeshAgent& other)
        : Component(other),
          speed(other.speed),
          stoppingDistance(other.stoppingDistance),
          radius(other.radius),
          height(other.height),
          updateRotation(other.updateRotation) {}
    ~NavMeshAgent() override;

    float speed = 3.5f;  // units per second
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2.0f;
    bool updateRotation = true;  // turns the object to face where it walks

    // Walks toward `destination` (its height is ignored) from the next fixed step on. False
    // (and nothing set) while the agent is disabled or hidden, or for a NaN destination.
    bool setDestination(Vec3 destination);
    Vec3 destination() const;
    void resetPath();
    bool hasPath() const;
    float remainingDistance() const;
    Vec3 velocity() const;
    // Puts the agent and its object at `position` at once, keeping the destination.
    void warp(Vec3 position);

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<NavMeshAgent>& t);

private:
    friend class PhysicsSystem;
    void step(float stepSeconds);
    void pushPose();

    std::unique_ptr<physics::NavAgent> agent_;
    bool moveQueued_ = false;
};

}  // namespace fr
