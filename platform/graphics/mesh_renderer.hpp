#pragma once
// Draws the object's MeshFilter with a list of materials (one per sub-mesh; the renderer
// uses the first for a single-part mesh). Disable the component to stop drawing.

#include <cstddef>
#include <vector>

#include "platform/graphics/bounds.hpp"
#include "platform/graphics/material.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class MeshRenderer : public Component {
    FR_COMPONENT(MeshRenderer)
public:
    std::vector<Material> materials{Material{}};
    bool castShadows = true;

    // The first material (one is made if the list is empty).
    Material& material();
    // Sets a colour property on material `index`; an index past the list is ignored.
    void setColor(std::string_view property, Color value, std::size_t index = 0);
    Color getColor(std::string_view property, std::size_t index = 0) const;
    void setTextureOffset(std::string_view property, Vec2 offset, std::size_t index = 0);
    // The MeshFilter's local bounds through the object's world transform (an axis-aligned
    // box round the eight transformed corners); a point at the object without a MeshFilter.
    Bounds worldBounds() const;
    bool isVisibleTo(const class Camera& camera) const;
    static void describe(TypeBuilder<MeshRenderer>& t);
};

}  // namespace fr
