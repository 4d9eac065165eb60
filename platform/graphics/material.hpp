#pragma once
// A renderer material: named colour properties ("_BaseColor", "_SColor") and texture offsets
// ("_BaseMap"), as the game's shaders name them. "_BaseColor" is the surface colour.

#include <map>
#include <string>
#include <string_view>

#include "platform/runtime/math.hpp"
#include "platform/runtime/reflect.hpp"

namespace fr {

struct Material {
    static constexpr std::string_view kTypeName = "Material";
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, Vec2, std::less<>> textureOffsets;

    void setColor(std::string_view name, Color value) { colors.insert_or_assign(std::string(name), value); }
    // The property's colour, or `fallback` when the material has none of that name.
    Color getColor(std::string_view name, Color fallback = {}) const;
    bool hasColor(std::string_view name) const { return colors.find(name) != colors.end(); }
    void setTextureOffset(std::string_view name, Vec2 offset) {
        textureOffsets.insert_or_assign(std::string(name), offset);
    }
    Vec2 getTextureOffset(std::string_view name) const;
    static void describe(TypeBuilder<Material>& t);
};

}  // namespace fr
