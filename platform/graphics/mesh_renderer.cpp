/*
 * Passes property reads and writes on to the material at an index and computes the box the object
 * covers in the world. Only material() adds to the list; the indexed methods do nothing, or return
 * a default colour, when the index is past its end. worldBounds() takes the shape from the
 * MeshFilter on the same object.
 */
#include "platform/graphics/mesh_renderer.hpp"

#include "platform/graphics/camera.hpp"
#include "platform/graphics/mesh_filter.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

Material& MeshRenderer::material() {
    if (materials.empty()) materials.emplace_back();
    // The reference points into the vector, so adding or removing materials can invalidate it.
    return materials.front();
}

void MeshRenderer::setColor(std::string_view property, Color value, std::size_t index) {
    if (index < materials.size()) materials[index].setColor(property, value);
}

Color MeshRenderer::getColor(std::string_view property, std::size_t index) const {
    return index < materials.size() ? materials[index].getColor(property) : Color{};
}

void MeshRenderer::setTextureOffset(std::string_view property, Vec2 offset, std::size_t index) {
    if (index < materials.size()) materials[index].setTextureOffset(property, offset);
}

Bounds MeshRenderer::worldBounds() const {
    const SceneObject& o = object();
    const auto* filter = o.getComponent<MeshFilter>();
    if (!filter) return Bounds{o.position(), Vec3(0)};
    const Bounds local = filter->localBounds();
    Bounds out{o.transformPoint(local.center), Vec3(0)};
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the signs of x, y and z: i = 5 gives +x, -y, +z. All eight
        // corners are needed, since under rotation any of them can be the outermost.
        Vec3 corner = local.center + Vec3((i & 1) ? local.extents.x : -local.extents.x,
                                          (i & 2) ? local.extents.y : -local.extents.y,
                                          (i & 4) ? local.extents.z : -local.extents.z);
        out.encapsulate(o.transformPoint(corner));
    }
    return out;
}

bool MeshRenderer::isVisibleTo(const Camera& camera) const {
    return camera.isVisible(*this);
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("materials", &MeshRenderer::materials).field("castShadows", &MeshRenderer::castShadows);
}

FR_DEFINE_COMPONENT(MeshRenderer)

}  // namespace fr
