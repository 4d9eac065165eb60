#pragma once
// A canvas: the root of a tree of screen elements. A screen-overlay canvas covers the whole
// screen: the reference resolution is scaled to the screen by its width (match 0), its
// height (match 1) or a logarithmic blend in between, so that a 9:21 phone gets a taller
// canvas with the same width. A screen wider than the reference's shape (a desktop window)
// is scaled by its height whatever the match: the layout fits and widens. A world canvas is a panel of `worldSize`
// canvas units placed at its object (labels that follow a harvester), `worldScale` world units per canvas unit.
// Disabling the canvas hides its elements and their pointer hits.

#include <cstdint>

#include "platform/runtime/engine.hpp"

namespace fr {

enum class CanvasMode : std::uint8_t { ScreenOverlay, World };
template <>
struct EnumNames<CanvasMode> {
    static constexpr const char* typeName = "CanvasMode";
    static constexpr const char* names[] = {"ScreenOverlay", "World"};
};

class Canvas : public Component {
    FR_COMPONENT(Canvas)
public:
    CanvasMode renderMode = CanvasMode::ScreenOverlay;
    std::int32_t sortOrder = 0;  // higher draws later, on top
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0 width … 1 height
    Vec2 worldSize{400, 100};      // World mode: canvas units
    float worldScale = 0.01f;      // World mode: world units per canvas unit

    // Screen pixels per canvas unit (1 in world mode).
    float scaleFactor(Vec2 screenSize) const;
    // The canvas's size in canvas units.
    Vec2 canvasSize(Vec2 screenSize) const;
    // The outermost canvas at or above `object`, or null.
    static Canvas* rootOf(const SceneObject& object);
    static void describe(TypeBuilder<Canvas>& t);
};

// The scale of a screen-overlay canvas with these settings (also used without a canvas).
float canvasScale(Vec2 referenceResolution, float matchWidthOrHeight, Vec2 screenSize);

}  // namespace fr
