#pragma once
// An arena enemy: it wanders between random points within 7.5 units of where it stands (a
// new leg every 4 to 7 seconds), walks at the character while it is nearer than
// `visionDistance`, and shows its field of view as a fan on the ground, cut short by
// obstacles. `chasing` tells whether the character is inside the fan and not hidden; the walk
// itself follows the distance alone.

#include <cstdint>

#include "platform/animation/animator.hpp"
#include "platform/effects/effect_hook.hpp"
#include "platform/graphics/mesh_filter.hpp"
#include "platform/physics/components/nav_mesh_agent.hpp"
#include "platform/physics/components/rigidbody.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class Status_Enemy;

// One ray of the fan: whether it hit an obstacle, where it ended, its length and its world
// heading in degrees.
struct viewCastInfo {
    bool hit = false;
    Vec3 point{0};
    float dst = 0;
    float angle = 0;
};

class Enemy_Basics : public Behaviour {
    FR_COMPONENT(Enemy_Basics)
public:
    // The fan's rays are bounded so that a set-up slip cannot build a mesh of millions.
    static constexpr std::int32_t kMaxFanRays = 720;

    EffectHook walkFeel;
    bool canIFollow = true;
    float visionDistance = 6;
    float timerBetwinPatrol = 0;  // seconds
    float timerPatrol = 0;        // seconds left of the present leg
    Vec3 randomPos{0};
    Handle<Rigidbody> rb;
    Handle<Animator> anim;
    Handle<Status_Enemy> stat;
    Handle<NavMeshAgent> agent;
    ObjectRef player;
    float radius = 6;             // the fan's length, units
    float fovAngle = 90;          // the fan's full opening, degrees
    float meshResolution = 0.2f;  // rays per degree
    std::int32_t playerMask = 1 << 8;
    std::int32_t obstacleMask = 1 << 9;
    bool chasing = false;
    Handle<MeshFilter> viewMeshFilter;

    void start() override;
    void update() override;
    void lateUpdate() override { drawFieldOfView(); }

    void storeReferences();
    void Movement();
    void patrol();
    Vec3 randomizePos();
    void fov();
    void drawFieldOfView();
    viewCastInfo ViewCast(float globalAngle);
    // The number of rays for an opening and a resolution: the product to the nearest whole
    // number, halves to even.
    static std::int32_t rayCount(float fovAngle, float meshResolution);

    static void describe(TypeBuilder<Enemy_Basics>& t);
};

}  // namespace fr
