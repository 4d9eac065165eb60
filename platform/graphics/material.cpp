/*
 * Looks up named properties with find(), which leaves the maps unchanged when a name is missing,
 * where operator[] would insert an entry.
 */
#include "platform/graphics/material.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "platform/runtime/value_map.hpp"

namespace fr {

Color Material::getColor(std::string_view name, Color fallback) const {
    auto it = colors.find(name);
    return it == colors.end() ? fallback : it->second;
}

Vec2 Material::getTextureOffset(std::string_view name) const {
    auto it = textureOffsets.find(name);
    // A texture without an entry counts as not shifted.
    return it == textureOffsets.end() ? Vec2(0) : it->second;
}

void Material::describe(TypeBuilder<Material>& t) {
    t.field("colors", &Material::colors).field("textureOffsets", &Material::textureOffsets);
}

}  // namespace fr
