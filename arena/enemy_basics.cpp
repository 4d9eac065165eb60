/*
 * Steers an arena enemy, decides whether it sees the player and draws its view as a mesh. Each
 * update() runs Movement(), which gives the navigation agent a destination from the chase or from
 * patrol(), then fov(), which sets `chasing`. lateUpdate() then has drawFieldOfView() cast rays
 * through ViewCast() and rebuild the mesh. Drawing and the set-up check share rayCount(), so both
 * judge a fan by the same number.
 */
#include "arena/enemy_basics.hpp"

#include <algorithm>
#include <cmath>

#include "arena/player_basics.hpp"
#include "arena/stats.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

namespace {

// Degrees between two directions (0 when one is zero).
float angleBetween(Vec3 a, Vec3 b) {
    // The arctangent needs no unit vectors and gives 0 to 180 degrees without a side: (1, 0, 0)
    // against (0, 0, 2) has cross length 2 and dot 0, hence 90.
    return detAtan2(length(glm::cross(a, b)), glm::dot(a, b)) / kDegToRad;
}

}  // namespace

std::int32_t Enemy_Basics::rayCount(float fovAngle, float meshResolution) {
    const float product = fovAngle * meshResolution;
    // Casting NaN or infinity to an integer is undefined, and the clamp below would let NaN
    // through.
    if (!std::isfinite(product)) return 0;
    // The clamp keeps the cast in range. The defaults, 90 × 0.2, give 18 rays.
    return static_cast<std::int32_t>(std::nearbyint(std::clamp(product, -1e6f, 1e6f)));
}

void Enemy_Basics::start() {
    storeReferences();
}

void Enemy_Basics::storeReferences() {
    if (!rb) rb = getComponent<Rigidbody>();
    if (!anim) anim = object().getComponentInChildren<Animator>();
    if (!stat) stat = getComponent<Status_Enemy>();
    if (!agent) agent = getComponent<NavMeshAgent>();
    if (!player) player = findTagged(engine(), "Player");
}

void Enemy_Basics::update() {
    Movement();
    fov();
}

void Enemy_Basics::Movement() {
    NavMeshAgent* walker = agent.get();
    const SceneObject* target = player.get();
    if (target && canIFollow && distance(object().position(), target->position()) < visionDistance) {
        if (walker) walker->setDestination(target->position());
    } else {
        patrol();
    }
    const bool walking = walkingSpeed(walker ? walker->velocity() : Vec3(0), rb ? rb->velocity() : Vec3(0));
    if (Animator* a = anim.get()) a->setBool("Walking", walking);
    if (walking) walkFeel.fire();
}

void Enemy_Basics::patrol() {
    // This clock runs just while patrolling, so a chase pauses the leg. It starts at 0, so the
    // first call picks a point at once.
    timerPatrol = timerPatrol - engine().time().deltaTime;
    NavMeshAgent* walker = agent.get();
    if (timerPatrol > 0) {
        // A chase overwrites the agent's destination; sending the point again brings the enemy
        // back to its unfinished leg.
        if (walker) walker->setDestination(randomPos);
        return;
    }
    timerBetwinPatrol = static_cast<float>(engine().random().rangeInclusive(4, 7));
    randomPos = randomizePos();
    // Adding instead of assigning carries the overrun into the next leg: -0.02 plus 5 seconds
    // leaves 4.98.
    timerPatrol = timerPatrol + timerBetwinPatrol;
    if (walker) walker->setDestination(randomPos);
}

Vec3 Enemy_Basics::randomizePos() {
    const Vec3 r = engine().random().insideUnitSphere();
    const Vec3 at = object().position();
    return Vec3(r.x * 7.5f + at.x, at.y, r.z * 7.5f + at.z);
}

void Enemy_Basics::fov() {
    PhysicsSystem& physics = PhysicsSystem::of(engine());
    const Vec3 at = object().position();
    const std::vector<Collider*> found = physics.overlapSphere(at, radius, static_cast<std::uint32_t>(playerMask));
    if (found.empty()) {
        chasing = false;
        return;
    }
    const Vec3 towards = found.front()->object().position() - at;
    // The opening is split evenly about the forward direction: with 90 degrees, 44 is inside and
    // exactly 45 is outside.
    if (angleBetween(object().forward(), towards) >= fovAngle / 2) {
        chasing = false;
        return;
    }
    const float dist = length(towards);
    // A distance of 0 counts as seen and skips the division. The ray stops at the target, so an
    // obstacle behind it does not hide it.
    chasing =
        dist <= 0 || !physics.raycast(at, towards / dist, dist, static_cast<std::uint32_t>(obstacleMask)).has_value();
}

viewCastInfo Enemy_Basics::ViewCast(float globalAngle) {
    const float a = globalAngle * kDegToRad;
    // Heading 0 points along +z and 90 along +x, always level.
    const Vec3 dir(detSin(a), 0, detCos(a));
    const Vec3 at = object().position();
    if (auto hit = PhysicsSystem::of(engine()).raycast(at, dir, radius, static_cast<std::uint32_t>(obstacleMask)))
        return {true, hit->point, hit->distance, globalAngle};
    return {false, at + dir * radius, radius, globalAngle};
}

void Enemy_Basics::drawFieldOfView() {
    MeshFilter* filter = viewMeshFilter.get();
    const std::int32_t count = rayCount(fovAngle, meshResolution);
    // A count out of bounds leaves the mesh as it was.
    if (!filter || count < 1 || count > kMaxFanRays) return;
    const float step = fovAngle / static_cast<float>(count);
    const float yaw = object().eulerAngles().y;
    std::vector<Vec3> vertices(static_cast<std::size_t>(count) + 1);
    vertices[0] = Vec3(0);
    for (std::int32_t i = 0; i < count; ++i) {
        const float heading = yaw - fovAngle / 2 + step * static_cast<float>(i);
        // Rays end in world space, while the mesh is built in the enemy's local space with its
        // origin as vertex 0.
        vertices[static_cast<std::size_t>(i) + 1] = object().inverseTransformPoint(ViewCast(heading).point);
    }
    std::vector<std::int32_t> triangles;
    // Neighbouring rays share a triangle with the origin: 18 rays make 17 triangles, 51 indices; a
    // single ray makes none.
    triangles.reserve(static_cast<std::size_t>(count > 1 ? count - 1 : 0) * 3);
    for (std::int32_t i = 0; i + 1 < count; ++i) {
        triangles.push_back(0);
        triangles.push_back(i + 1);
        triangles.push_back(i + 2);
    }
    filter->setMesh(std::move(vertices), std::move(triangles));
    filter->recalculateNormals();
}

void Enemy_Basics::describe(TypeBuilder<Enemy_Basics>& t) {
    t.field("walkFeel", &Enemy_Basics::walkFeel)
        .field("canIFollow", &Enemy_Basics::canIFollow)
        .field("visionDistance", &Enemy_Basics::visionDistance)
        .field("rb", &Enemy_Basics::rb)
        .field("anim", &Enemy_Basics::anim)
        .field("agent", &Enemy_Basics::agent)
        .field("radius", &Enemy_Basics::radius)
        .field("fovAngle", &Enemy_Basics::fovAngle)
        .field("meshResolution", &Enemy_Basics::meshResolution)
        .field("playerMask", &Enemy_Basics::playerMask)
        .field("obstacleMask", &Enemy_Basics::obstacleMask)
        .field("viewMeshFilter", &Enemy_Basics::viewMeshFilter);
    t.check([](const Enemy_Basics& e, std::vector<std::string>& faults) {
        const std::int32_t rays = rayCount(e.fovAngle, e.meshResolution);
        if (rays < 1 || rays > kMaxFanRays)
            faults.push_back("the vision fan needs 1 to " + std::to_string(kMaxFanRays) +
                             " rays (fovAngle × meshResolution), found " + std::to_string(rays));
    });
}

FR_DEFINE_COMPONENT(Enemy_Basics)

}  // namespace fr
