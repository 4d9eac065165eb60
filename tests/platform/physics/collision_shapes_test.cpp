/*
 * Checks the collision geometry with shapes placed straight in the world, without a physics world.
 * A helper turns each local shape and pose into a world shape, which then goes through the
 * overlap, penetration or ray test. Many distances sit just to either side of contact, so small
 * errors in size or rotation change the result.
 */
#include "platform/physics/collision_shapes.hpp"

#include <gtest/gtest.h>

using namespace fr;
using namespace fr::physics;

namespace {
// Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed conversion is
// reported, but the shape is still returned.
WorldShape place(const Shape& s, Vec3 position, Quat rotation = identityQuat(), Vec3 scale = Vec3(1)) {
    WorldShape w;
    EXPECT_TRUE(makeWorldShape(s, Pose{position, rotation, scale}, w));
    return w;
}
}  // namespace

TEST(PhysicsShapes, OverlapTestsOfEveryPairOfShapes) {
    const Quat turned45 = angleAxis(45, Vec3(0, 1, 0));
    // Box sizes are full edge lengths, so two of these touch when their centres are 1 apart, and
    // touching counts as overlap.
    const Shape unit = Shape::box(Vec3(0), Vec3(1));
    struct Row {
        const char* name;
        WorldShape a, b;
        bool overlap;
    };
    // A corner turned by 45 degrees reaches 0.7071, so contact with the straight box ends at 0.5 +
    // 0.7071 = 1.2071, between 1.2 and 1.21. The diagonal boxes are 1.1 × 1.4142 = 1.556 apart
    // along their face normals, where they need 1 to touch. The sphere at the corner is 0.36 ×
    // 1.4142 = 0.509 away, just over its radius. A capsule's last argument picks its axis: 0 for
    // x, 2 for z, and y when left out.
    const Row rows[] = {
        {"boxes touching faces", place(unit, Vec3(0)), place(unit, Vec3(1, 0, 0)), true},
        {"boxes apart", place(unit, Vec3(0)), place(unit, Vec3(1.001f, 0, 0)), false},
        {"turned box corner reaches", place(unit, Vec3(0)), place(unit, Vec3(1.2f, 0, 0), turned45), true},
        {"turned box corner short", place(unit, Vec3(0)), place(unit, Vec3(1.21f, 0, 0), turned45), false},
        {"boxes diagonal, AABBs meet", place(unit, Vec3(0), turned45), place(unit, Vec3(1.1f, 0, 1.1f), turned45),
         false},
        {"box centre offset turns", place(Shape::box(Vec3(0, 0, 2), Vec3(1)), Vec3(0), angleAxis(90, Vec3(0, 1, 0))),
         place(unit, Vec3(2, 0, 0)), true},
        {"scaled box", place(unit, Vec3(0), identityQuat(), Vec3(3, 1, 1)), place(unit, Vec3(1.9f, 0, 0)), true},
        {"sphere at box corner", place(unit, Vec3(0)), place(Shape::sphere(Vec3(0), 0.5f), Vec3(0.86f, 0.86f, 0)),
         false},
        {"sphere at box face", place(unit, Vec3(0)), place(Shape::sphere(Vec3(0), 0.5f), Vec3(0.99f, 0, 0)), true},
        {"sphere inside box", place(Shape::box(Vec3(0), Vec3(4)), Vec3(0)),
         place(Shape::sphere(Vec3(0), 0.1f), Vec3(0)), true},
        {"capsule along a box face", place(unit, Vec3(0)),
         place(Shape::capsule(Vec3(0), 0.25f, 3, 2), Vec3(0.74f, 0, 0)), true},
        {"capsule past a box edge", place(unit, Vec3(0)),
         place(Shape::capsule(Vec3(0), 0.25f, 3, 2), Vec3(0.7f, 0.7f, 0)), false},
        {"capsule through a box", place(unit, Vec3(0)), place(Shape::capsule(Vec3(0), 0.1f, 10, 0), Vec3(0)), true},
        {"capsule end near a box", place(unit, Vec3(0)), place(Shape::capsule(Vec3(0), 0.25f, 1, 0), Vec3(0.99f, 0, 0)),
         true},
        {"capsules crossing", place(Shape::capsule(Vec3(0), 0.2f, 4, 0), Vec3(0)),
         place(Shape::capsule(Vec3(0), 0.2f, 4, 2), Vec3(0, 0.39f, 0)), true},
        {"capsules apart", place(Shape::capsule(Vec3(0), 0.2f, 4, 0), Vec3(0)),
         place(Shape::capsule(Vec3(0), 0.2f, 4, 2), Vec3(0, 0.41f, 0)), false},
        {"sphere and capsule side", place(Shape::sphere(Vec3(0), 0.5f), Vec3(0)),
         place(Shape::capsule(Vec3(0), 0.5f, 4), Vec3(0.99f, 1.5f, 0)), true},
        {"spheres apart", place(Shape::sphere(Vec3(0), 0.5f), Vec3(0)),
         place(Shape::sphere(Vec3(0), 0.5f), Vec3(1.01f, 0, 0)), false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(overlaps(r.a, r.b), r.overlap) << r.name;
        // The answer must not depend on which shape comes first.
        EXPECT_EQ(overlaps(r.b, r.a), r.overlap) << r.name << " (swapped)";
    }
}

TEST(PhysicsShapes, PenetrationPointsFromTheFirstShapeToTheSecond) {
    Vec3 n;
    float depth;
    WorldShape floor = place(Shape::box(Vec3(0), Vec3(10, 1, 10)), Vec3(0));
    // The floor's top is at y = 0.5 and the sphere's lowest point at 0.8 - 0.5 = 0.3, which gives
    // a depth of 0.2. Swapping the arguments below flips the normal.
    ASSERT_TRUE(penetration(floor, place(Shape::sphere(Vec3(0), 0.5f), Vec3(1, 0.8f, 0)), n, depth));
    EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    EXPECT_NEAR(depth, 0.2f, 1e-6f);
    ASSERT_TRUE(penetration(place(Shape::sphere(Vec3(0), 0.5f), Vec3(1, 0.8f, 0)), floor, n, depth));
    EXPECT_NEAR(n.y, -1.0f, 1e-6f);
    // A turned box resting into the floor: pushed up by its lowest corner's depth.
    WorldShape tilted = place(Shape::box(Vec3(0), Vec3(1)), Vec3(0, 1.1f, 0), angleAxis(45, Vec3(0, 0, 1)));
    // The lowest corner is at 1.1 - 0.7071 = 0.3929, which is 0.1071 below the floor's top.
    ASSERT_TRUE(penetration(floor, tilted, n, depth));
    EXPECT_NEAR(n.y, 1.0f, 1e-5f);
    EXPECT_NEAR(depth, 0.5f + 0.70710678f - 1.1f, 1e-5f);
}

TEST(PhysicsShapes, RaysHitTheSurface) {
    float t;
    Vec3 n;
    WorldShape turned = place(Shape::box(Vec3(0), Vec3(2)), Vec3(0), angleAxis(45, Vec3(0, 1, 0)));
    ASSERT_TRUE(raycastShape(turned, Vec3(-5, 0, 0), Vec3(1, 0, 0), 10, t, n));
    // The turned box points an edge at the ray, 1.4142 from its centre. Two faces meet there, so
    // the normal is left unchecked.
    EXPECT_NEAR(t, 5.0f - 1.41421356f, 1e-5f);
    WorldShape capsule = place(Shape::capsule(Vec3(0), 0.5f, 3), Vec3(0));
    ASSERT_TRUE(raycastShape(capsule, Vec3(0, 5, 0), Vec3(0, -1, 0), 10, t, n));
    // A capsule's height includes its round ends: 3 high puts the top at 1.5, and 5 - 1.5 = 3.5.
    EXPECT_NEAR(t, 3.5f, 1e-5f);
    EXPECT_NEAR(n.y, 1.0f, 1e-5f);
    ASSERT_TRUE(raycastShape(capsule, Vec3(-5, 0.9f, 0), Vec3(1, 0, 0), 10, t, n));
    // The straight side runs from y = -1 to 1, so at y = 0.9 the surface is still the full radius
    // out.
    EXPECT_NEAR(t, 4.5f, 1e-5f);
    EXPECT_FALSE(raycastShape(capsule, Vec3(0), Vec3(1, 0, 0), 10, t, n));  // starts inside
    // The surface is 4.5 away, just beyond this ray's length of 4.4.
    EXPECT_FALSE(raycastShape(capsule, Vec3(-5, 0, 0), Vec3(1, 0, 0), 4.4f, t, n));
}
