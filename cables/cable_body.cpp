/*
 * Sweeps a ring of vertices along a parabola between two scene objects and hands the resulting
 * tube to the MeshFilter on its own object. The first build comes from start; after that
 * lateUpdate compares the ends with the positions of the last build and calls rebuild when one
 * differs. A rebuild replaces the whole mesh, so only the two remembered positions and the built
 * flag carry over from one to the next.
 */
#include "cables/cable_body.hpp"

#include <vector>

#include "platform/graphics/mesh_filter.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr {

void CableBody::start() {
    rebuild();
}

void CableBody::lateUpdate() {
    const SceneObject* a = from.get();
    const SceneObject* b = to.get();
    if (!a || !b) return;
    // Only the positions of the ends are compared, so a new radius, sag or u shows after an
    // explicit call to rebuild or the next move of an end.
    if (built_ && a->position() == lastFrom_ && b->position() == lastTo_) return;
    rebuild();
}

void CableBody::rebuild() {
    const SceneObject* a = from.get();
    const SceneObject* b = to.get();
    MeshFilter* filter = getComponent<MeshFilter>();
    // Leaving here keeps the old mesh and the remembered ends, so a move not yet built is tried
    // again on the next frame. One segment is the least that avoids a division by zero below.
    if (!a || !b || !filter || segments < 1 || sides < 3) return;
    lastFrom_ = a->position();
    lastTo_ = b->position();
    built_ = true;
    const float span = distance(lastFrom_, lastTo_);
    const auto ringCount = static_cast<std::size_t>(segments) + 1;
    const auto side = static_cast<std::size_t>(sides);
    std::vector<Vec3> centres(ringCount);
    for (std::size_t i = 0; i < ringCount; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        // A parabola: 0 at both ends, `sag` × length deep in the middle.
        const float drop = 4.0f * t * (1.0f - t) * sag * span;
        // With the default sag of 0.08 and ends 5 units apart, the middle (t = 0.5) hangs 4 × 0.25
        // × 0.08 × 5 = 0.4 units below the straight line.
        centres[i] = lastFrom_ + (lastTo_ - lastFrom_) * t - Vec3(0, drop, 0);
    }
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    vertices.reserve(ringCount * (side + 1));
    normals.reserve(vertices.capacity());
    uvs.reserve(vertices.capacity());
    for (std::size_t i = 0; i < ringCount; ++i) {
        // The tube's direction at a ring comes from its two neighbours; the first and last ring
        // stand in for the neighbour they lack.
        const Vec3 ahead = centres[i < ringCount - 1 ? i + 1 : i] - centres[i > 0 ? i - 1 : i];
        Vec3 tangent = normalizedOrZero(ahead);
        if (tangent == Vec3(0)) tangent = Vec3(0, 0, 1);
        // A vertical tube is parallel to the up axis and the cross product vanishes, so a fixed
        // sideways axis replaces it.
        Vec3 across = normalizedOrZero(glm::cross(Vec3(0, 1, 0), tangent));
        if (across == Vec3(0)) across = Vec3(1, 0, 0);
        const Vec3 up = glm::cross(tangent, across);
        const float v = vStart + (vEnd - vStart) * static_cast<float>(i) / static_cast<float>(segments);
        for (std::size_t k = 0; k <= side; ++k) {  // the seam's column twice, for u = 0 and 1
            const float angle = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(sides);
            const Vec3 n = across * detCos(angle) + up * detSin(angle);
            const Vec3 world = centres[i] + n * radius;
            // The ring is laid out in world space and brought back into the object's own space;
            // the conjugate of a unit quaternion is its inverse rotation.
            vertices.push_back(object().inverseTransformPoint(world));
            normals.push_back(glm::conjugate(object().rotation()) * n);
            uvs.emplace_back(u, v);
        }
    }
    std::vector<std::int32_t> triangles;
    triangles.reserve(static_cast<std::size_t>(segments) * side * 6);
    const auto row = static_cast<std::int32_t>(side + 1);
    for (std::int32_t i = 0; i < segments; ++i)
        for (std::int32_t k = 0; k < sides; ++k) {
            // A row holds sides + 1 vertices: with 8 sides, ring 2 and side 3 give corners 21 and
            // 22, and 30 and 31 on the next ring.
            const std::int32_t a0 = i * row + k, a1 = a0 + 1, b0 = a0 + row, b1 = b0 + 1;
            triangles.insert(triangles.end(), {a0, b0, a1, a1, b0, b1});
        }
    filter->setMesh(std::move(vertices), std::move(triangles), std::move(normals), std::move(uvs));
}

void CableBody::describe(TypeBuilder<CableBody>& t) {
    t.field("from", &CableBody::from)
        .field("to", &CableBody::to)
        .field("radius", &CableBody::radius)
        .field("sag", &CableBody::sag)
        .field("segments", &CableBody::segments)
        .field("sides", &CableBody::sides)
        .field("u", &CableBody::u)
        .field("vStart", &CableBody::vStart)
        .field("vEnd", &CableBody::vEnd);
    t.op("rebuild", &CableBody::rebuild);
    t.check([](const CableBody& c, std::vector<std::string>& faults) {
        if (!c.from || !c.to) faults.push_back("from and to: both ends of the cable are needed");
        if (c.segments < 1 || c.segments > 256)
            faults.push_back(format("segments must be 1 to 256, found {0}", c.segments));
        if (c.sides < 3 || c.sides > 64) faults.push_back(format("sides must be 3 to 64, found {0}", c.sides));
    });
}

FR_DEFINE_COMPONENT(CableBody)

}  // namespace fr
