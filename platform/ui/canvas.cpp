#include "platform/ui/canvas.hpp"

#include <cmath>

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

float canvasScale(Vec2 reference, float match, Vec2 screen) {
    if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
    const float byWidth = screen.x / reference.x;
    const float byHeight = screen.y / reference.y;
    // A screen wider than the reference (a desktop window) scales by its height whatever the
    // match, so that the phone layout fits in it rather than overflowing it.
    if (byWidth > byHeight) return byHeight;
    match = clampLowerFirst(match, 0.0f, 1.0f);
    if (match == 0) return byWidth;
    if (match == 1) return byHeight;
    // Blend in log space, as the common engines' canvas scalers do.
    return std::exp2(std::log2(byWidth) * (1 - match) + std::log2(byHeight) * match);
}

float Canvas::scaleFactor(Vec2 screenSize) const {
    if (renderMode == CanvasMode::World) return 1;
    return canvasScale(referenceResolution, matchWidthOrHeight, screenSize);
}

Vec2 Canvas::canvasSize(Vec2 screenSize) const {
    if (renderMode == CanvasMode::World) return worldSize;
    return screenSize / scaleFactor(screenSize);
}

Canvas* Canvas::rootOf(const SceneObject& object) {
    Canvas* found = nullptr;
    for (const SceneObject* o = &object; o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) found = c;
    return found;
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("renderMode", &Canvas::renderMode)
        .field("sortOrder", &Canvas::sortOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("worldSize", &Canvas::worldSize)
        .field("worldScale", &Canvas::worldScale);
}

FR_DEFINE_COMPONENT(Canvas)

}  // namespace fr
