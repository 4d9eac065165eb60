#pragma once
// The shape an object shows: a primitive or a mesh built at run time. Primitives are unit
// sized and centred on the object: Box 1 × 1 × 1; Sphere of diameter 1; Cylinder and Cone
// of diameter 1 and height 1 along y (the cone's tip up); Plane 1 × 1 in x-z facing +y;
// Quad 1 × 1 in x-y facing −z (towards a camera looking along +z). Scale the object for
// other sizes. A Mesh primitive uses `vertices` (local space), `triangles` (three vertex
// indices each, clockwise seen from the front, as in a left-handed engine), `normals`
// (one per vertex, or empty: the renderer computes flat ones) and `uvs` (texture
// coordinates, one per vertex, or empty: all 0). Primitives have no texture coordinates:
// the base map's colour at a material's offset covers them whole (docs/RENDERER.md).

#include <cstdint>
#include <vector>

#include "platform/graphics/bounds.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

enum class Primitive : std::uint8_t { Box, Cylinder, Sphere, Cone, Plane, Quad, Mesh };
template <>
struct EnumNames<Primitive> {
    static constexpr const char* typeName = "Primitive";
    static constexpr const char* names[] = {"Box", "Cylinder", "Sphere", "Cone", "Plane", "Quad", "Mesh"};
};

class MeshFilter : public Component {
    FR_COMPONENT(MeshFilter)
public:
    Primitive primitive = Primitive::Box;
    std::vector<Vec3> vertices;
    std::vector<std::int32_t> triangles;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;

    // Replaces the mesh (and switches to Primitive::Mesh); bumps meshVersion().
    void setMesh(std::vector<Vec3> newVertices, std::vector<std::int32_t> newTriangles,
                 std::vector<Vec3> newNormals = {}, std::vector<Vec2> newUvs = {});
    // Smooth normals: the normalised sum of the face normals around each vertex.
    void recalculateNormals();
    // Local-space bounds of the shape (of the vertices for a mesh; zero for an empty one).
    Bounds localBounds() const;
    // Changes whenever the mesh data is replaced, so the renderer knows to upload it again.
    std::uint32_t meshVersion() const { return meshVersion_; }
    static void describe(TypeBuilder<MeshFilter>& t);

private:
    std::uint32_t meshVersion_ = 0;
};

}  // namespace fr
