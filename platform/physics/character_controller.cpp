/*
 * Moves an upright capsule through the physics world by stepping it forward and pushing it out of
 * whatever it then overlaps. simpleMove() adds gravity and calls move(), which splits the motion
 * into steps and lets depenetrate() correct the position and the motion still to come. The
 * collider in the world is updated once, at the end of a move. grounded_ carries over between
 * calls and decides both the snap to the ground and how the fall speed builds up.
 */
#include "platform/physics/character_controller.hpp"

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
}  // namespace

CharacterController::CharacterController(PhysicsWorld& world, const CharacterControllerDef& def)
    : world_(world),
      def_(def),
      shape_(Shape::capsule(def.center, def.radius, def.height, 1)),
      position_(finite(def.position) ? def.position : Vec3(0)) {
    collider_ = world_.createCollider(
        {.shape = shape_, .pose = poseAt(position_), .layer = def.layer, .userValue = def.userValue});
}

CharacterController::~CharacterController() {
    world_.destroyCollider(collider_);
}

void CharacterController::setPosition(Vec3 position) {
    if (!finite(position)) return;
    position_ = position;
    velocity_ = Vec3(0);
    world_.setPosition(collider_, position_);
}

// Each pass resolves only the deepest contact and then queries again, since one push often clears
// the others too. Eight passes bound the work in tight corners. Ground seen in any pass counts,
// even if later pushes lift the capsule off it.
bool CharacterController::depenetrate(Vec3& position, Vec3* slide) {
    const float groundCos = detCos(def_.slopeLimit * kDegToRad);
    bool ground = false;
    for (int iteration = 0; iteration < 8; ++iteration) {
        world_.contacts(shape_, poseAt(position), def_.collideWith, collider_, contacts_);
        const Contact* deepest = nullptr;
        for (const Contact& c : contacts_)
            if (c.depth > 1e-6f && (!deepest || c.depth > deepest->depth)) deepest = &c;
        for (const Contact& c : contacts_)
            if (c.normal.y >= groundCos) ground = true;
        if (!deepest) break;
        Vec3 n = deepest->normal;
        // Rising by depth / n.y clears a tilted plane vertically: on a 45 degree slope a depth of
        // 0.1 gives 0.141. The cap of twice the depth takes over where n.y is below 0.5.
        if (n.y >= groundCos) {
            // Ground: rise straight up, so that standing on a slope does not slide down it.
            position.y += std::min(deepest->depth / n.y, deepest->depth * 2.0f);
        } else {
            position += n * deepest->depth;
        }
        if (slide) {
            // Only motion heading into the surface is removed; motion along it or away from it
            // stays.
            float into = dot(*slide, n);
            if (into < 0) *slide -= n * into;
        }
    }
    return ground;
}

void CharacterController::move(Vec3 motion, float dt) {
    if (!finite(motion)) motion = Vec3(0);
    Vec3 start = position_;
    bool wasGrounded = grounded_;
    // Sub-steps of at most half the radius, so that a fast move cannot pass through a wall.
    float len = length(motion);
    // With a radius of 0.5, a motion of length 2 is cut into 8 steps of 0.25.
    int steps = std::clamp(int(std::ceil(len / std::max(def_.radius * 0.5f, 1e-3f))), 1, 32);
    Vec3 remaining = motion;
    bool ground = false;
    for (int i = 0; i < steps; ++i) {
        // Dividing what is left by the steps left spreads a motion shortened by sliding evenly
        // over the rest.
        Vec3 piece = remaining / float(steps - i);
        position_ += piece;
        remaining -= piece;
        ground = depenetrate(position_, &remaining) || ground;
    }
    // Upward motion is excluded so that a jump is not pulled back to the ground.
    if (!ground && wasGrounded && motion.y <= 0) {
        // Keep to the ground when walking down a slope or off a low step.
        Vec3 probe = position_ - Vec3(0, def_.stepOffset, 0);
        world_.contacts(shape_, poseAt(probe), def_.collideWith, collider_, contacts_);
        const float groundCos = detCos(def_.slopeLimit * kDegToRad);
        bool below =
            std::any_of(contacts_.begin(), contacts_.end(), [&](const Contact& c) { return c.normal.y >= groundCos; });
        if (below) {
            depenetrate(probe, nullptr);
            // The snap may only lower the capsule, never lift it onto something.
            if (probe.y <= position_.y) {
                position_ = probe;
                ground = true;
            }
        }
    }
    grounded_ = ground;
    // Measured from the positions, so a blocked move reports the speed really reached.
    velocity_ = dt > 0 && std::isfinite(dt) ? (position_ - start) / dt : Vec3(0);
    world_.setPosition(collider_, position_);
}

// With gravity -9.81 and dt 0.02, a grounded step uses a vertical speed of -0.196; the next step,
// if in the air, uses -0.392.
void CharacterController::simpleMove(Vec3 velocity, float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (!finite(velocity)) velocity = Vec3(0);
    // On the ground the fall starts anew each step: a small push keeps the contact.
    verticalSpeed_ = grounded_ ? def_.gravity.y * dt : verticalSpeed_ + def_.gravity.y * dt;
    move(Vec3(velocity.x, verticalSpeed_, velocity.z) * dt, dt);
}

}  // namespace fr::physics
