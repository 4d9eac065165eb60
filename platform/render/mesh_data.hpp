#pragma once
// Triangle meshes as the renderer uploads them: interleaved position, normal and texture
// coordinates (eight floats a vertex), 32-bit indices. Primitives are built here with the
// sizes MeshFilter documents.

#include <cstdint>
#include <vector>

#include "platform/graphics/mesh_filter.hpp"

namespace fr {

struct MeshData {
    static constexpr std::size_t kFloats = 8;
    std::vector<float> vertices;  // x y z nx ny nz u v per vertex
    std::vector<std::uint32_t> indices;
    float radius = 0;  // of the bounding sphere about the local origin
    std::size_t vertexCount() const { return vertices.size() / kFloats; }
};

// The unit primitive (Primitive::Mesh gives an empty mesh).
MeshData primitiveMesh(Primitive primitive);
// The filter's run-time mesh: its normals, or flat ones (each triangle its own vertices)
// when it has none; its texture coordinates when it has one per vertex, else 0; indices
// out of range drop their triangle.
MeshData meshOfFilter(const MeshFilter& filter);
// A hash of the mesh's bytes, so that copies of one mesh share one upload and one batch.
std::uint64_t contentHash(const MeshData& mesh);

}  // namespace fr
