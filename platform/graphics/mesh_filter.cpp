/*
 * Stores the mesh and derives normals and bounds from it. setMesh() and recalculateNormals() both
 * bump meshVersion_, while a direct write to the public vectors does not. localBounds() reads the
 * vertices afresh on each call.
 */
#include "platform/graphics/mesh_filter.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void MeshFilter::setMesh(std::vector<Vec3> newVertices, std::vector<std::int32_t> newTriangles,
                         std::vector<Vec3> newNormals, std::vector<Vec2> newUvs) {
    primitive = Primitive::Mesh;
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    normals = std::move(newNormals);
    uvs = std::move(newUvs);
    ++meshVersion_;
}

void MeshFilter::recalculateNormals() {
    normals.assign(vertices.size(), Vec3(0));
    const auto n = static_cast<std::int32_t>(vertices.size());
    // An incomplete last triangle is dropped: with 7 indices the loop runs for t = 0 and t = 3.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const std::int32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // A triangle with an index outside the vertices is skipped whole, before it can reach past
        // the arrays.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        // Left-handed, clockwise front faces: (b − a) × (c − a) points out of the front.
        const Vec3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product keeps its length, twice the triangle's area, so larger faces weigh
        // more in the vertex normal.
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    // A vertex that no triangle uses is left with a zero normal.
    for (Vec3& v : normals) v = normalizedOrZero(v);
    ++meshVersion_;
}

Bounds MeshFilter::localBounds() const {
    switch (primitive) {
        case Primitive::Box:
        case Primitive::Cylinder:
        case Primitive::Sphere:
        case Primitive::Cone:
            // Extents are half sizes: 0.5 spans the unit shape from -0.5 to 0.5.
            return Bounds{Vec3(0), Vec3(0.5f)};
        case Primitive::Plane:
            return Bounds{Vec3(0), Vec3(0.5f, 0, 0.5f)};
        case Primitive::Quad:
            return Bounds{Vec3(0), Vec3(0.5f, 0.5f, 0)};
        case Primitive::Mesh:
            break;
    }
    if (vertices.empty()) return Bounds{};
    // Starting from a vertex, not from zero, keeps the origin out of the bounds of a mesh that
    // lies away from it.
    Vec3 lo = vertices.front(), hi = vertices.front();
    for (const Vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return Bounds::fromMinMax(lo, hi);
}

void MeshFilter::describe(TypeBuilder<MeshFilter>& t) {
    t.field("primitive", &MeshFilter::primitive)
        .field("vertices", &MeshFilter::vertices)
        .field("triangles", &MeshFilter::triangles)
        .field("normals", &MeshFilter::normals)
        .field("uvs", &MeshFilter::uvs);
}

FR_DEFINE_COMPONENT(MeshFilter)

}  // namespace fr
