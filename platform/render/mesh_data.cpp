/*
 * Builds triangle meshes on the CPU: unit primitives around the local origin, and the run-time
 * mesh of a MeshFilter. Each shape function appends vertices and index triples to a Builder of its
 * own; done() then measures the bounding radius and gives the mesh away, so it has to be the last
 * call on a Builder. meshOfFilter() falls back on primitiveMesh() for filters that name a
 * primitive, and contentHash() reads nothing but the finished arrays.
 */
#include "platform/render/mesh_data.hpp"

#include <cmath>
#include <cstring>

namespace fr {
namespace {

constexpr int kSegments = 12;  // round shapes are low-poly: the look, and vertex work for thousands of plants

// Collects one mesh. vertex() returns the index of the vertex it has just added, and triangle()
// takes such indices unchecked.
struct Builder {
    MeshData mesh;
    std::uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv = Vec2(0)) {
        const float v[MeshData::kFloats] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y};
        mesh.vertices.insert(mesh.vertices.end(), v, v + MeshData::kFloats);
        return static_cast<std::uint32_t>(mesh.vertexCount() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // A quad a b c d, clockwise seen from the front.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
        // Each quad has four vertices of its own, so that faces meeting at an edge keep their
        // separate flat normals.
        const std::uint32_t i = vertex(a, n), j = vertex(b, n), k = vertex(c, n), l = vertex(d, n);
        triangle(i, j, k);
        triangle(i, k, l);
    }
    // The radius is the largest distance of a vertex from the origin: a box corner gives √(3 ×
    // 0.25) ≈ 0.866. Squares are compared, so one root is enough; an empty mesh gets 0.
    MeshData done() {
        float r2 = 0;
        for (std::size_t i = 0; i + MeshData::kFloats <= mesh.vertices.size(); i += MeshData::kFloats) {
            const float* v = &mesh.vertices[i];
            r2 = std::max(r2, v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        }
        mesh.radius = std::sqrt(r2);
        // `mesh` is a member, so without the move the return would copy both arrays.
        return std::move(mesh);
    }
};

// Point i on a circle about the y axis, starting at +z and turning towards +x: i = 3 of 12 is a
// quarter turn, (radius, y, 0). i = kSegments lands on the start again, so callers pass i + 1
// without wrapping.
Vec3 ring(int i, float radius, float y) {
    const float a = 2 * kPi * static_cast<float>(i) / kSegments;
    return Vec3(std::sin(a) * radius, y, std::cos(a) * radius);
}

MeshData box() {
    Builder b;
    const float h = 0.5f;
    // Each face: its normal, and two axes that span it so that (u × v) points outward.
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // The first axis must not be parallel to the normal, or the cross product would vanish: x
        // for top and bottom, y for the four sides.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 v = glm::cross(n, u);
        const Vec3 c = n * h;
        b.quad(c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
    }
    return b.done();
}

MeshData sphere() {
    Builder b;
    const int rings = 7;
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / rings;  // 0 at the top
        // One column more than there are segments: the last repeats the first position, so the
        // indices below need no wrap-around. That gives 8 rows of 13 vertices.
        for (int s = 0; s <= kSegments; ++s) {
            const float th = 2 * kPi * static_cast<float>(s) / kSegments;
            const Vec3 n(std::sin(phi) * std::sin(th), std::cos(phi), std::sin(phi) * std::cos(th));
            b.vertex(n * 0.5f, n);
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            // `j` lies right below `i`, one row of 13 further on. Next to a pole, one triangle of
            // each pair collapses.
            const auto i = static_cast<std::uint32_t>(r * (kSegments + 1) + s), j = i + kSegments + 1;
            b.triangle(i, i + 1, j + 1);
            b.triangle(i, j + 1, j);
        }
    return b.done();
}

// Rim vertices are added anew because their normal is vertical, unlike the side's. The order flips
// with `up`, so that both caps have the same winding seen from outside.
void cap(Builder& b, float y, bool up) {
    const Vec3 n(0, up ? 1.0f : -1.0f, 0);
    const std::uint32_t centre = b.vertex(Vec3(0, y, 0), n);
    for (int i = 0; i < kSegments; ++i) {
        const std::uint32_t p = b.vertex(ring(i, 0.5f, y), n), q = b.vertex(ring(i + 1, 0.5f, y), n);
        if (up)
            b.triangle(centre, p, q);
        else
            b.triangle(centre, q, p);
    }
}

MeshData cylinder() {
    Builder b;
    for (int i = 0; i < kSegments; ++i) {
        // Radius 1 at height 0 makes ring() return unit vectors pointing straight out, ready to
        // use as normals.
        const Vec3 n0 = ring(i, 1, 0), n1 = ring(i + 1, 1, 0);
        const std::uint32_t a = b.vertex(ring(i, 0.5f, -0.5f), n0), c = b.vertex(ring(i, 0.5f, 0.5f), n0);
        const std::uint32_t d = b.vertex(ring(i + 1, 0.5f, 0.5f), n1), e = b.vertex(ring(i + 1, 0.5f, -0.5f), n1);
        b.triangle(a, c, d);
        b.triangle(a, d, e);
    }
    cap(b, 0.5f, true);
    cap(b, -0.5f, false);
    return b.done();
}

MeshData cone() {
    Builder b;
    // Side normals lean up by the slope (radius 0.5 over height 1).
    for (int i = 0; i < kSegments; ++i) {
        const Vec3 n0 = glm::normalize(ring(i, 1, 0.5f)), n1 = glm::normalize(ring(i + 1, 1, 0.5f));
        // The tip has no single normal, so each segment gets its own tip vertex with the mean of
        // its two side directions.
        const Vec3 nt = glm::normalize(ring(i, 1, 0.5f) + ring(i + 1, 1, 0.5f));
        const std::uint32_t a = b.vertex(ring(i, 0.5f, -0.5f), n0), t = b.vertex(Vec3(0, 0.5f, 0), nt);
        const std::uint32_t c = b.vertex(ring(i + 1, 0.5f, -0.5f), n1);
        b.triangle(a, t, c);
    }
    cap(b, -0.5f, false);
    return b.done();
}

MeshData plane() {
    Builder b;
    b.quad(Vec3(-0.5f, 0, -0.5f), Vec3(-0.5f, 0, 0.5f), Vec3(0.5f, 0, 0.5f), Vec3(0.5f, 0, -0.5f), Vec3(0, 1, 0));
    return b.done();
}

MeshData quad() {
    Builder b;
    b.quad(Vec3(-0.5f, -0.5f, 0), Vec3(-0.5f, 0.5f, 0), Vec3(0.5f, 0.5f, 0), Vec3(0.5f, -0.5f, 0), Vec3(0, 0, -1));
    return b.done();
}

}  // namespace

MeshData primitiveMesh(Primitive primitive) {
    switch (primitive) {
        case Primitive::Box:
            return box();
        case Primitive::Sphere:
            return sphere();
        case Primitive::Cylinder:
            return cylinder();
        case Primitive::Cone:
            return cone();
        case Primitive::Plane:
            return plane();
        case Primitive::Quad:
            return quad();
        case Primitive::Mesh:
            break;
    }
    return MeshData{};
}

MeshData meshOfFilter(const MeshFilter& filter) {
    if (filter.primitive != Primitive::Mesh) return primitiveMesh(filter.primitive);
    Builder b;
    const auto& v = filter.vertices;
    const auto& t = filter.triangles;
    // Normals and texture coordinates count only when there is exactly one per vertex; a partial
    // list is ignored whole.
    const bool smooth = filter.normals.size() == v.size();
    const bool mapped = filter.uvs.size() == v.size();
    auto uv = [&](std::int32_t i) { return mapped ? filter.uvs[static_cast<std::size_t>(i)] : Vec2(0); };
    // With normals the vertices are copied one to one, so the filter's indices stay valid as they
    // are.
    if (smooth)
        for (std::size_t i = 0; i < v.size(); ++i) b.vertex(v[i], filter.normals[i], uv(static_cast<std::int32_t>(i)));
    // One or two indices left over at the end are ignored: seven indices give two triangles.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const std::int32_t a = t[i], c = t[i + 1], d = t[i + 2];
        const auto n = static_cast<std::int32_t>(v.size());
        if (a < 0 || c < 0 || d < 0 || a >= n || c >= n || d >= n) continue;
        if (smooth) {
            b.triangle(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(d));
        } else {
            // Clockwise from the front in a left-handed space: (b − a) × (c − a) points outward.
            const Vec3 face = normalizedOrZero(glm::cross(v[c] - v[a], v[d] - v[a]));
            // The order in which the three arguments are evaluated is unspecified, but each call
            // returns the index of its own vertex, so the triangle keeps its winding.
            b.triangle(b.vertex(v[a], face, uv(a)), b.vertex(v[c], face, uv(c)), b.vertex(v[d], face, uv(d)));
        }
    }
    return b.done();
}

// Each byte is mixed in by xor and multiply, so order counts, and 0.0 and -0.0 hash differently.
// The radius is left out, as done() derives it from the vertices.
std::uint64_t contentHash(const MeshData& mesh) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(mesh.vertices.data(), mesh.vertices.size() * sizeof(float));
    mix(mesh.indices.data(), mesh.indices.size() * sizeof(std::uint32_t));
    return h;
}

}  // namespace fr
