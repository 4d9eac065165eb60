#pragma once
// Collider shapes in local and world space, and the exact tests between them: overlap,
// penetration (for pushing solids apart) and ray hits. Boxes are oriented (they turn with
// their object); every test treats shapes as closed, so shapes that only touch overlap.

#include <cstdint>

#include "platform/runtime/math.hpp"

namespace fr::physics {

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule };

// A collider's shape in its object's local space, like the engines' box, sphere and
// capsule colliders. Box `size` is the full size; a capsule's `height` is its whole length
// caps included (a height below 2 × radius gives a sphere); `axis` is 0 (x), 1 (y) or 2 (z).
struct Shape {
    ShapeType type = ShapeType::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 2.0f;
    int axis = 1;

    static Shape box(Vec3 center, Vec3 size) { return {ShapeType::Box, center, size, 0.5f, 2.0f, 1}; }
    static Shape sphere(Vec3 center, float radius) { return {ShapeType::Sphere, center, Vec3(1), radius, 2.0f, 1}; }
    static Shape capsule(Vec3 center, float radius, float height, int axis = 1) {
        return {ShapeType::Capsule, center, Vec3(1), radius, height, axis};
    }
};

// Where a collider's object stands in the world. Scale is the object's lossy world scale;
// negative factors count by their size. Spheres take the largest scale factor, capsules the
// largest of the two across their axis for the radius and the one along it for the height.
struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
};

struct Aabb {
    Vec3 lo{0, 0, 0};
    Vec3 hi{0, 0, 0};
};

inline bool aabbOverlap(const Aabb& a, const Aabb& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
           b.lo.z <= a.hi.z;
}

// A shape placed in the world. Box: `center`, unit `axes`, `half` extents. Sphere: `center`,
// `radius`. Capsule: segment `p0`–`p1` (its midpoint in `center`) and `radius`.
struct WorldShape {
    ShapeType type = ShapeType::Box;
    bool axisAligned = false;  // a box whose axes are the world's: its AABB is the box
    Vec3 center{0, 0, 0};
    Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    Vec3 half{0, 0, 0};
    Vec3 p0{0, 0, 0};
    Vec3 p1{0, 0, 0};
    float radius = 0;
    Aabb aabb{};
    // Kept to move the shape without turning it again: centre = position + offset, AABB =
    // centre ± extent, capsule ends = centre ∓ segment.
    Vec3 offset{0, 0, 0};
    Vec3 extent{0, 0, 0};
    Vec3 segment{0, 0, 0};
};

// Places `shape` at `pose`. False (and `out` unusable) for a zero, negative, infinite or NaN
// size or radius, a NaN or infinite pose, a zero rotation or a bad capsule axis.
bool makeWorldShape(const Shape& shape, const Pose& pose, WorldShape& out);
// Moves a shape made by makeWorldShape to a new object position, rotation and scale kept; gives
// the same values as making it anew. False for a NaN or infinite position.
bool placeWorldShape(WorldShape& shape, Vec3 position);

// True when the closed shapes share a point.
bool overlaps(const WorldShape& a, const WorldShape& b);

// When the shapes overlap: the unit direction from a towards b along which b must move by
// `depth` (>= 0) to only touch a (or a by depth along −normal). False when apart.
bool penetration(const WorldShape& a, const WorldShape& b, Vec3& normal, float& depth);

// Ray from `origin` along unit `dir`, hits within [0, maxDistance] on the shape's surface.
// A ray that starts inside the shape does not hit it. Gives the distance and the outward
// surface normal at the hit.
bool raycastShape(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal);

}  // namespace fr::physics
