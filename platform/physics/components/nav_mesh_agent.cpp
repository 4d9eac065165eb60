/*
 * Links a walking agent in the physics world to the object it moves. The agent lives from enable
 * to disable; without one, the getters return zero or false and the commands do nothing. Each step
 * passes in the current speed settings, updates the agent and copies its position to the object,
 * while moves made by other code reach the agent through pushPose as warps.
 */
#include "platform/physics/components/nav_mesh_agent.hpp"

#include <cmath>

#include "platform/physics/physics_system.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("updateRotation", &NavMeshAgent::updateRotation);
}

FR_DEFINE_COMPONENT(NavMeshAgent)

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::onEnable() {
    // Made anew at every enable (a disabled agent forgets its path, as in the engines).
    PhysicsSystem& system = PhysicsSystem::of(engine());
    physics::NavAgentDef def;
    def.position = object().position();
    def.speed = speed;
    def.stoppingDistance = stoppingDistance;
    def.radius = radius;
    def.height = height;
    def.layer = object().layer();
    agent_ = std::make_unique<physics::NavAgent>(system.world(), def);
    // Its capsule is for its own obstacle probe only: nothing else sees the agent.
    system.world().setEnabled(agent_->collider(), false);
    object().setNotifiesMoves(true);
    system.addAgent(*this);
}

void NavMeshAgent::onDisable() {
    agent_.reset();
}

bool NavMeshAgent::setDestination(Vec3 destination) {
    if (!agent_ || !isActiveAndEnabled()) return false;
    // The unused height is checked too: (1, NaN, 2) is refused and the earlier destination stays.
    if (!std::isfinite(destination.x) || !std::isfinite(destination.y) || !std::isfinite(destination.z)) return false;
    agent_->setDestination(destination);
    return true;
}

Vec3 NavMeshAgent::destination() const {
    return agent_ ? agent_->destination() : Vec3(0);
}
void NavMeshAgent::resetPath() {
    if (agent_) agent_->resetPath();
}
bool NavMeshAgent::hasPath() const {
    return agent_ && agent_->hasPath();
}
float NavMeshAgent::remainingDistance() const {
    return agent_ ? agent_->remainingDistance() : 0.0f;
}
Vec3 NavMeshAgent::velocity() const {
    return agent_ ? agent_->velocity() : Vec3(0);
}

void NavMeshAgent::warp(Vec3 position) {
    if (!agent_) return;
    agent_->warp(position);
    // Reads the agent's position back instead of using the argument, so the two agree and pushPose
    // does not warp again.
    object().setPosition(agent_->position());
}

void NavMeshAgent::step(float stepSeconds) {
    if (!agent_ || !isActiveAndEnabled()) return;
    // Speed and stopping distance are passed on every step, so edits count from the next one;
    // radius, height and layer are read only in onEnable.
    agent_->setSpeed(speed);
    agent_->setStoppingDistance(stoppingDistance);
    agent_->update(stepSeconds);
    // Both tests are needed: a path can end during update while the velocity is still non-zero,
    // and that last stretch must reach the object. With neither left, the object is not touched.
    if (!agent_->hasPath() && agent_->velocity() == Vec3(0)) return;
    SceneObject& o = object();
    o.setPosition(agent_->position());
    if (updateRotation) o.setRotation(lookRotation(agent_->velocity(), o.rotation()));
}

void NavMeshAgent::pushPose() {
    if (!agent_) return;
    Vec3 p = object().position();
    // A step leaves both positions equal, so the agent's own progress is not mistaken for a
    // teleport.
    if (distance(p, agent_->position()) > 1e-4f) agent_->warp(p);
}

}  // namespace fr
