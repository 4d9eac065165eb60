/*
 * Walks a capsule toward a goal on the ground plane, without planning a route. Each update tries a
 * straight step through tryMove, which pushes the body out of whatever it overlaps; if too little
 * progress is left, it steps along the obstacle instead. The side chosen for that lasts between
 * updates in side_. The agent owns a collider in the world, which must outlive it, and moves that
 * collider along with position_.
 */
#include "platform/physics/nav_agent.hpp"

#include <algorithm>
#include <cmath>

namespace fr::physics {

namespace {
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 flat(Vec3 v) {
    return Vec3(v.x, 0, v.z);
}
}  // namespace

NavAgent::NavAgent(PhysicsWorld& world, const NavAgentDef& def)
    : world_(world), def_(def), position_(finite(def.position) ? def.position : Vec3(0)) {
    // The negated comparison catches NaN as well as negative values.
    if (!(def_.speed >= 0) || !std::isfinite(def_.speed)) def_.speed = 0;
    if (!(def_.stoppingDistance >= 0) || !std::isfinite(def_.stoppingDistance)) def_.stoppingDistance = 0;
    // With the default sizes lift is 0.25, so the probe is centred at 1.125 and 1.75 tall,
    // reaching from 0.25 up to 2.
    float lift = std::clamp(def_.stepHeight, 0.0f, def_.height * 0.5f);
    // The obstacle probe is the body without its lowest part, so that the floor is not an obstacle.
    probe_ = Shape::capsule(Vec3(0, 0.5f * (def_.height + lift), 0), def_.radius, def_.height - lift, 1);
    collider_ =
        world_.createCollider({.shape = Shape::capsule(Vec3(0, 0.5f * def_.height, 0), def_.radius, def_.height, 1),
                               .pose = {position_},
                               .layer = def_.layer,
                               .userValue = def_.userValue});
}

NavAgent::~NavAgent() {
    world_.destroyCollider(collider_);
}

void NavAgent::setDestination(Vec3 destination) {
    if (!finite(destination)) return;
    destination_ = destination;
    hasDestination_ = true;
    // A new goal may lie the other way round the obstacle, so the side is chosen again.
    side_ = 0;
    refreshRemaining();
}

void NavAgent::resetPath() {
    hasDestination_ = false;
    hasPath_ = false;
    remaining_ = 0;
    velocity_ = Vec3(0);
}

void NavAgent::warp(Vec3 position) {
    if (!finite(position)) return;
    position_ = position;
    velocity_ = Vec3(0);
    world_.setPosition(collider_, position_);
    refreshRemaining();
}

void NavAgent::setSpeed(float speed) {
    if (speed >= 0 && std::isfinite(speed)) def_.speed = speed;
}

void NavAgent::setStoppingDistance(float distance) {
    if (distance >= 0 && std::isfinite(distance)) def_.stoppingDistance = distance;
    refreshRemaining();
}

void NavAgent::refreshRemaining() {
    remaining_ = hasDestination_ ? length(flat(destination_ - position_)) : 0;
    // The slack lets an agent that rounding left just short of the stopping distance count as
    // arrived.
    hasPath_ = hasDestination_ && remaining_ > def_.stoppingDistance + 1e-5f;
}

Vec3 NavAgent::tryMove(Vec3 from, Vec3 step, Vec3& blockNormal, bool& blocked) {
    Vec3 p = from + step;
    blocked = false;
    // One push can drive the body into another obstacle, so contacts are gathered anew each round;
    // an overlap left after six rounds stays in the result.
    for (int iteration = 0; iteration < 6; ++iteration) {
        world_.contacts(probe_, Pose{p, identityQuat(), Vec3(1)}, def_.obstacleMask, collider_, contacts_);
        const Contact* deepest = nullptr;
        Vec3 push(0);
        for (const Contact& c : contacts_) {
            Vec3 n = normalizedOrZero(flat(c.normal));
            // Floors and ceilings, whose normals are vertical, give no direction to push in.
            if (n == Vec3(0) || c.depth <= 1e-5f) continue;
            if (!deepest || c.depth > deepest->depth) {
                deepest = &c;
                push = n;
            }
        }
        if (!deepest) break;
        // Out of the obstacle on the ground plane only; the depth is measured along the full normal.
        float along = std::max(dot(push, deepest->normal), 0.1f);
        // A normal of (0.8, 0.6, 0) at depth 0.4 gives along = 0.8 and a push of 0.5 in x, plus a
        // hair. The lower limit of 0.1 keeps steep normals from throwing the body farther than ten
        // times the depth.
        p += push * (deepest->depth / along + 1e-4f);
        blockNormal = push;
        blocked = true;
    }
    return p;
}

void NavAgent::update(float dt) {
    velocity_ = Vec3(0);
    if (!(dt > 0) || !std::isfinite(dt)) return;
    refreshRemaining();
    if (!hasPath_) {
        side_ = 0;
        return;
    }
    Vec3 toGoal = flat(destination_ - position_);
    Vec3 dir = normalizedOrZero(toGoal);
    float stepLength = std::min(def_.speed * dt, remaining_ - def_.stoppingDistance);
    if (dir == Vec3(0) || !(stepLength > 0)) return;

    Vec3 step = dir * stepLength;
    if (def_.stoppingDistance == 0 && stepLength >= remaining_) {
        step = toGoal;  // the last step lands on the destination itself
    }
    Vec3 normal(0);
    bool blocked = false;
    Vec3 next = tryMove(position_, step, normal, blocked);
    float progress = dot(next - position_, dir);
    // Sliding along a wall at 45° to the path keeps about half of the step and passes; at 60°
    // about a quarter is left, which counts as head-on.
    if (blocked && progress < 0.3f * stepLength) {
        // Blocked head-on: walk along the obstacle on the side nearer the goal, and keep to it.
        Vec3 tangent(-normal.z, 0, normal.x);
        if (side_ == 0) side_ = dot(tangent, dir) >= 0 ? 1 : -1;
        Vec3 along = tangent * float(side_);
        Vec3 unusedNormal(0);
        bool unusedBlocked = false;
        next = tryMove(position_, along * stepLength, unusedNormal, unusedBlocked);
    } else if (!blocked) {
        // A blocked step that still slides well enough leaves side_ alone, so the agent does not
        // change sides midway round an obstacle.
        side_ = 0;
    }
    next.y = position_.y;
    // Taken from the ground really covered, so it shows sliding and blocking rather than the set
    // speed.
    velocity_ = (next - position_) / dt;
    position_ = next;
    world_.setPosition(collider_, position_);
    refreshRemaining();
}

}  // namespace fr::physics
