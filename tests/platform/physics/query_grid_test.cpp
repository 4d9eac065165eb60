/*
 * Checks the world's ray and overlap queries against small scenes with answers known by hand, and
 * against a brute-force pass over the colliders. The brute-force side asks the same world for each
 * collider's WorldShape and calls raycastShape or overlaps on it directly, so it depends on no
 * search structure. Distances are then compared with exact equality, which asks the query for the
 * very float that raycastShape gives. Several tests query straight after creating, moving or
 * disabling a collider, with no step between, because queries must reflect such changes at once.
 */
#include "platform/physics/physics_world.hpp"

#include <gtest/gtest.h>

#include <random>

#include "platform/physics/physics_test_util.hpp"

using namespace fr;
using namespace fr::physics;
using fr::physics::testing::box;

TEST(PhysicsQueries, RaycastGivesTheNearestHitOnTheMaskedLayers) {
    PhysicsWorld world;
    // Along +z the ray meets this box over z 4 to 6, the trigger over 7 to 9 and the sphere over
    // 11 to 13, so a filter that drops one exposes the next.
    ColliderDef nearDef = box(Vec3(0, 0, 5), Vec3(2));
    nearDef.layer = 3;
    ColliderId nearBox = world.createCollider(nearDef);
    ColliderId trigger = world.createCollider(box(Vec3(0, 0, 8), Vec3(2), true));
    ColliderId sphere = world.createCollider({.shape = Shape::sphere(Vec3(0), 1), .pose = {Vec3(0, 0, 12)}});
    world.step(0.02f);

    // The direction has length 2, yet the expected distance is 4 world units: distance is not
    // counted in multiples of the vector passed in.
    std::optional<RaycastHit> hit = world.raycast(Vec3(0), Vec3(0, 0, 2), 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, nearBox);
    EXPECT_FLOAT_EQ(hit->distance, 4.0f);
    EXPECT_EQ(hit->point, Vec3(0, 0, 4));
    EXPECT_EQ(hit->normal, Vec3(0, 0, -1));

    // Clearing bit 3 drops the near box. Triggers count as hits by default, so the trigger behind
    // it is next.
    hit = world.raycast(Vec3(0), Vec3(0, 0, 1), 100, ~(1u << 3));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, trigger);
    // The last argument leaves triggers out, so the ray goes on to the sphere, whose near side is
    // at 12 - 1 = 11.
    hit = world.raycast(Vec3(0), Vec3(0, 0, 1), 100, ~(1u << 3), false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, sphere);
    EXPECT_FLOAT_EQ(hit->distance, 11.0f);
    // The limit ends the ray 0.1 short of the near box's face at z 4. The mask of 0 in the next
    // check selects no layer at all.
    EXPECT_FALSE(world.raycast(Vec3(0), Vec3(0, 0, 1), 3.9f));
    EXPECT_FALSE(world.raycast(Vec3(0), Vec3(0, 0, 1), 100, 0));
    // From inside the near box it is not hit; the next one is.
    hit = world.raycast(Vec3(0, 0, 5), Vec3(0, 0, 1), 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, trigger);
    // Queries see a move made since the last step.
    world.setPosition(sphere, Vec3(0, 0, 1.5f));
    // The sphere now starts at z 0.5, in front of the near box, and no step has run since the
    // move.
    hit = world.raycast(Vec3(0), Vec3(0, 0, 1), 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, sphere);
}

TEST(PhysicsQueries, GrazingRaysAndEqualDistancesMatchBruteForce) {
    // With cells of 2 units, box faces at x 0, 2, 4 and 6 fall on cell walls, where a ray may be
    // counted in either neighbouring cell and a box could be missed.
    PhysicsWorld world(WorldDef{.cellSize = 2.0f});
    std::vector<ColliderId> ids;
    // Unit boxes whose faces lie on cell boundaries, and two boxes sharing a face at x = 6.
    for (float x : {0.0f, 2.0f, 4.0f}) ids.push_back(world.createCollider(box(Vec3(x + 0.5f, 0.5f, 0.5f), Vec3(1))));
    // This box and the next have the same centre and size, so a ray meets both at exactly equal
    // distance and only the tie rule separates them.
    ids.push_back(world.createCollider(box(Vec3(6.5f, 0.5f, 3.5f), Vec3(1))));
    ids.push_back(world.createCollider(box(Vec3(6.5f, 0.5f, 3.5f), Vec3(1))));
    struct Ray {
        Vec3 origin, dir;
    };
    const Ray rays[] = {
        {Vec3(-5, 1, 0.5f), Vec3(1, 0, 0)},     // along the top faces
        {Vec3(-5, 0, 0), Vec3(1, 0, 0)},        // along the bottom edges
        {Vec3(-5, 1, 1), Vec3(1, 0, 0)},        // along the top far edges
        {Vec3(1, 5, 0.5f), Vec3(0, -1, 0)},     // down the side face of the first box
        {Vec3(-1, -1, -1), Vec3(1, 1, 1)},      // through the first box's corners
        {Vec3(3, 3, 0), Vec3(-1, -1, 0)},       // through a shared cell corner
        {Vec3(6.5f, 0.5f, -5), Vec3(0, 0, 1)},  // two boxes at the same distance
    };
    // The shapes are read once, which holds only because nothing moves or is destroyed before the
    // last ray.
    std::vector<WorldShape> shapes(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) ASSERT_TRUE(world.worldShape(ids[i], shapes[i]));
    for (const Ray& r : rays) {
        float best = INFINITY;
        std::size_t bestIndex = 0;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            float t;
            Vec3 nrm;
            // The strict comparison keeps the lower index on a tie. The direction is normalized
            // here because some table rows are not unit length, while raycast below gets them as
            // written.
            if (raycastShape(shapes[i], r.origin, normalizedOrZero(r.dir), 100, t, nrm) && t < best) {
                best = t;
                bestIndex = i;
            }
        }
        std::optional<RaycastHit> hit = world.raycast(r.origin, r.dir, 100);
        // Each ray in the table must hit something, so touching a face, edge or corner counts as a
        // hit. Without this check a row that misses would compare against the default index 0.
        ASSERT_TRUE(best < INFINITY) << r.origin.x << "," << r.origin.y;
        ASSERT_TRUE(hit) << r.origin.x << "," << r.origin.y;
        // For the last ray both coincident boxes are 8 away (z -5 to 3). The loop keeps index 3,
        // so raycast must return the one created first.
        EXPECT_EQ(hit->collider, ids[bestIndex]);
        EXPECT_EQ(hit->distance, best);
    }
}

TEST(PhysicsQueries, RandomRaysAndSpheresMatchBruteForce) {
    PhysicsWorld world;
    // The fixed seed repeats the same scene and queries on each run of a given build, so the k
    // printed on failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<ColliderId> ids;
    for (int i = 0; i < 600; ++i) {
        Vec3 p(u(rng) * 30, u(rng) * 6, u(rng) * 30);
        Quat q = normalized(Quat(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f));
        // The shape kind follows i % 3 and the layer i % 4. As 3 and 4 share no factor, each kind
        // appears on each layer. The sphere's centre is off its pose origin, so the pose's
        // rotation matters for it too.
        Shape shape = i % 3 == 0   ? Shape::box(Vec3(0), Vec3(0.3f + u(rng), 0.3f + u(rng), 0.3f + u(rng)))
                      : i % 3 == 1 ? Shape::sphere(Vec3(0.1f), 0.2f + 0.4f * u(rng))
                                   : Shape::capsule(Vec3(0), 0.2f + 0.2f * u(rng), 1.0f + u(rng), i % 2 * 2);
        ids.push_back(world.createCollider({.shape = shape, .pose = {p, q}, .layer = i % 4}));
    }
    world.step(0.02f);
    std::vector<WorldShape> shapes(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) ASSERT_TRUE(world.worldShape(ids[i], shapes[i]));
    // Bits 0, 1 and 3 are set, so layer 2, a quarter of the colliders, must be ignored by both
    // queries.
    const std::uint32_t mask = 0b1011;
    std::vector<ColliderId> found, expected;
    for (int k = 0; k < 400; ++k) {
        Vec3 o(u(rng) * 30, u(rng) * 6, u(rng) * 30), d(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f);
        float best = INFINITY;
        std::size_t bestIndex = 0;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            float t;
            Vec3 nrm;
            // The mask is tested by shifting the layer's bit down to bit 0: for layer 2, 0b1011 >>
            // 2 is 0b10, whose low bit is 0, so the collider is skipped.
            if (((mask >> world.layer(ids[i])) & 1) && raycastShape(shapes[i], o, normalizedOrZero(d), 20, t, nrm) &&
                t < best) {
                best = t;
                bestIndex = i;
            }
        }
        std::optional<RaycastHit> hit = world.raycast(o, d, 20, mask);
        // Misses must agree as well. Only when both sides report a hit is there a collider and a
        // distance to compare.
        ASSERT_EQ(hit.has_value(), best < INFINITY) << k;
        if (hit) {
            EXPECT_EQ(hit->collider, ids[bestIndex]) << k;
            EXPECT_EQ(hit->distance, best) << k;
        }
        float radius = 0.2f + 2.0f * u(rng);
        // The same vector is passed on each round, so the call must replace its contents;
        // leftovers from the previous round would fail the comparison below.
        world.overlapSphere(o, radius, mask, found);
        WorldShape sphere;
        sphere.type = ShapeType::Sphere;
        sphere.center = o;
        sphere.radius = radius;
        // The bounds must agree with the centre and radius set above: a radius of 0.5 at x 3 gives
        // 2.5 to 3.5.
        sphere.aabb = {o - Vec3(radius), o + Vec3(radius)};
        expected.clear();
        for (std::size_t i = 0; i < shapes.size(); ++i)
            if (((mask >> world.layer(ids[i])) & 1) && overlaps(sphere, shapes[i])) expected.push_back(ids[i]);
        // Vector equality also checks order. The expected list is filled by walking ids from the
        // front, so results must come in creation order.
        EXPECT_EQ(found, expected) << k;
    }
}

TEST(PhysicsQueries, OverlapsComeInCreationOrder) {
    PhysicsWorld world;
    ColliderId a = world.createCollider(box(Vec3(1, 0, 0), Vec3(1)));
    ColliderId gone = world.createCollider(box(Vec3(50, 0, 0), Vec3(1)));
    ColliderId b = world.createCollider({.shape = Shape::sphere(Vec3(0), 0.5f), .pose = {Vec3(-1, 0, 0)}, .layer = 2});
    // Freeing this slot lets c take an index below b's. Sorting results by slot would then give a,
    // c, b instead of a, b, c.
    world.destroyCollider(gone);
    ColliderId c = world.createCollider(box(Vec3(0, 1, 0), Vec3(1), true));  // takes the freed, lower slot
    ASSERT_LT(c.index, b.index);
    world.createCollider(box(Vec3(5, 0, 0), Vec3(1)));  // out of reach
    EXPECT_EQ(world.overlapSphere(Vec3(0), 1.0f), (std::vector<ColliderId>{a, b, c}));
    // The mask removes b, the only collider on layer 2; the next check removes c, the only trigger
    // in reach.
    EXPECT_EQ(world.overlapSphere(Vec3(0), 1.0f, ~(1u << 2)), (std::vector<ColliderId>{a, c}));
    EXPECT_EQ(world.overlapSphere(Vec3(0), 1.0f, kAllLayers, false), (std::vector<ColliderId>{a, b}));
    std::vector<ColliderId> out;
    // A thin box turned 45 degrees reaches a but not b.
    world.overlapBox(Vec3(1.2f, 0, 1.2f), Vec3(0.1f, 0.1f, 1.0f), angleAxis(45, Vec3(0, 1, 0)), kAllLayers, out);
    // The box reaches 1 unit each way along its length, so one end lies near x 0.49, z 0.49. A
    // corner of that end, near x 0.56, z 0.42, is inside a, which spans x 0.5 to 1.5 and z -0.5 to
    // 0.5. It stays below c, which starts at y 0.5.
    EXPECT_EQ(out, std::vector<ColliderId>{a});
}

namespace {

// The nearest hit among `ids` by testing every one: what raycast must give.
std::optional<std::pair<std::size_t, float>> bruteForceRay(PhysicsWorld& world, const std::vector<ColliderId>& ids,
                                                           Vec3 origin, Vec3 dir, float maxDistance) {
    std::optional<std::pair<std::size_t, float>> best;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        WorldShape shape;
        float t;
        Vec3 n;
        // A collider whose worldShape call returns false is skipped. The strict comparison keeps
        // the earlier id at equal distance.
        if (world.worldShape(ids[i], shape) && raycastShape(shape, origin, normalizedOrZero(dir), maxDistance, t, n) &&
            (!best || t < best->second))
            best = std::make_pair(i, t);
    }
    return best;
}

}  // namespace

TEST(PhysicsQueries, EdgeCaseRaysMatchBruteForce) {
    PhysicsWorld world(WorldDef{.cellSize = 2.0f});
    // Box 0 spans x 1 to 2 (its right face on a cell wall), y and z 0 to 1; box 1 stands alone
    // 38 units on, box 2 on top of box 0's far end; a row of small spheres fills the grid between.
    std::vector<ColliderId> ids;
    ids.push_back(world.createCollider(box(Vec3(1.5f, 0.5f, 0.5f), Vec3(1))));
    ids.push_back(world.createCollider(box(Vec3(40.5f, 0.5f, 0.5f), Vec3(1))));
    ids.push_back(world.createCollider(box(Vec3(1.5f, 1.5f, 8.5f), Vec3(1))));
    // These take indices 3 to 12 in ids, with the first at x 0, which is why the ray along the row
    // expects 3.
    for (int i = 0; i < 10; ++i)
        ids.push_back(world.createCollider(
            {.shape = Shape::sphere(Vec3(0), 0.5f), .pose = {Vec3(4.0f * static_cast<float>(i), 0, 30)}}));
    // Both markers are negative, so a value of 0 or more is a real index.
    constexpr int kNone = -1, kAsBruteForce = -2;
    struct Case {
        const char* what;
        Vec3 origin, dir;
        float maxDistance;
        int expected;  // index in ids, kNone, or kAsBruteForce where rounding decides
    };
    // The far origins strain float precision: near 1e6 neighbouring floats are 0.0625 apart. The
    // slanting ray travels about 1.41e6 units, within its limit of 2e6, while the last ray stops
    // after 1000 units, far short of box 1.
    const Case cases[] = {
        {"grazes box 0's top right edge only", Vec3(-1, 4, 0.5f), Vec3(1, -1, 0), 100, kAsBruteForce},
        {"grazes box 0's top right far corner only", Vec3(-1, -2, 4), Vec3(1, 1, -1), 100, kAsBruteForce},
        {"along box 0's right face, on a cell wall", Vec3(2, 0.5f, -5), Vec3(0, 0, 1), 100, 0},
        {"starts in the empty stretch between the boxes", Vec3(20, 0.5f, 0.5f), Vec3(1, 0, 0), 100, 1},
        {"starts in the empty stretch, meets nothing", Vec3(20, 0.5f, 0.5f), Vec3(0, 0, -1), 100, kNone},
        {"straight down onto box 0", Vec3(1.5f, 9, 0.5f), Vec3(0, -1, 0), 100, 0},
        {"straight up under box 2", Vec3(1.5f, -3, 8.5f), Vec3(0, 1, 0), 100, 2},
        {"very long, no end", Vec3(-1000, 0.5f, 0.5f), Vec3(1, 0, 0), INFINITY, 0},
        {"very long, over everything", Vec3(-1e6f, 50, 0.5f), Vec3(1, 0, 0), 1e7f, kNone},
        {"very long, along the row of spheres", Vec3(-5000, 0, 30), Vec3(1, 0, 0), 1e5f, 3},
        {"from a million units away, along x", Vec3(1e6f, 0.5f, 0.5f), Vec3(-1, 0, 0), INFINITY, 1},
        {"from a million units away, slanting", Vec3(1e6f, 1e6f, 0.5f), Vec3(40.5f - 1e6f, 0.5f - 1e6f, 0), 2e6f, 1},
        {"from a million units away, too short", Vec3(1e6f, 0.5f, 0.5f), Vec3(-1, 0, 0), 1000, kNone},
    };
    for (const Case& c : cases) {
        std::optional<std::pair<std::size_t, float>> expected =
            bruteForceRay(world, ids, c.origin, c.dir, c.maxDistance);
        // The hand-written answer checks the brute force first; raycast is then held to the brute
        // force. Rows marked kAsBruteForce pass through both branches unchecked.
        if (c.expected == kNone) {
            EXPECT_FALSE(expected) << c.what;
        } else if (c.expected >= 0) {
            EXPECT_TRUE(expected && expected->first == std::size_t(c.expected)) << c.what;
        }
        std::optional<RaycastHit> hit = world.raycast(c.origin, c.dir, c.maxDistance);
        ASSERT_EQ(hit.has_value(), expected.has_value()) << c.what;
        if (hit) {
            EXPECT_EQ(hit->collider, ids[expected->first]) << c.what;
            EXPECT_EQ(hit->distance, expected->second) << c.what;
        }
    }
}

TEST(PhysicsQueries, RaysSeeCollidersChangedAfterTheQueryStructureWasBuilt) {
    PhysicsWorld world;
    ColliderId front = world.createCollider(box(Vec3(0, 0, 5), Vec3(1)));
    ColliderId back = world.createCollider(box(Vec3(0, 0, 10), Vec3(1)));
    for (int i = 0; i < 200; ++i) {
        // Lays the fillers out in 10 rows of 20: i = 25 is row 1, column 5, centred at x 13, z 2.
        // The leftmost begin at x 2.5, clear of the rays along x 0.
        const int row = i / 20, column = i % 20;
        world.createCollider(box(Vec3(3.0f + float(column) * 2, 0, float(row) * 2), Vec3(1)));
    }
    world.step(0.02f);
    ASSERT_EQ(world.raycast(Vec3(0), Vec3(0, 0, 1))->collider, front);  // builds the query structure

    // Moved without a step: found at its new place, not at its old one.
    world.setPosition(front, Vec3(0, 5, 5));
    std::optional<RaycastHit> hit = world.raycast(Vec3(0), Vec3(0, 0, 1));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, back);
    hit = world.raycast(Vec3(0, 5, 0), Vec3(0, 0, 1));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, front);
    EXPECT_FLOAT_EQ(hit->distance, 4.5f);
    world.step(0.02f);
    EXPECT_EQ(world.raycast(Vec3(0, 5, 0), Vec3(0, 0, 1))->collider, front);

    // Disabled: no longer hit; enabled again: hit again.
    world.setEnabled(back, false);
    // The front box is still up at y 5, so with the back one disabled nothing is left on this
    // line.
    EXPECT_FALSE(world.raycast(Vec3(0), Vec3(0, 0, 1)));
    world.setEnabled(back, true);
    EXPECT_EQ(world.raycast(Vec3(0), Vec3(0, 0, 1))->collider, back);
}
