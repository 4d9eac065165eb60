/*
 * Works out where an element lies by walking up to its root canvas and placing each box inside its
 * parent's on the way back down. This happens in canvas units; the screen variants multiply the
 * result by the canvas scale. Boxes are computed anew on each call, so a changed anchor or
 * position shows in the next query.
 */
#include "platform/ui/ui_rect.hpp"

#include <cmath>

#include "platform/runtime/reflect_impl.hpp"
#include "platform/ui/canvas.hpp"

namespace fr {

namespace {

const Vec2 kDefaultReference{1080, 1920};

// The root returns before its own UIRect is looked at. With a null root the walk ends at the
// topmost object, whose UIRect does count.
UiBox layout(const SceneObject& object, const SceneObject* root, const UiBox& rootBox) {
    if (&object == root) return rootBox;
    UiBox parent = object.parent() ? layout(*object.parent(), root, rootBox) : rootBox;
    if (const auto* rect = object.getComponent<UIRect>()) return rect->placeIn(parent);
    return parent;
}

}  // namespace

// Along x in a parent from 0 to 1080, anchors 0 and 1 with sizeDelta -40 and a centred pivot give
// size 1040 and pivot 540, so the box runs from 20 to 1060.
UiBox UIRect::placeIn(const UiBox& parent) const {
    const Vec2 parentSize = parent.size();
    const Vec2 anchorLo = parent.min + parentSize * anchorMin;
    const Vec2 anchorHi = parent.min + parentSize * anchorMax;
    const Vec2 size = (anchorHi - anchorLo) + sizeDelta;
    const Vec2 pivotAt = anchorLo + (anchorHi - anchorLo) * pivot + anchoredPosition;
    UiBox box;
    box.min = pivotAt - size * pivot;
    box.max = box.min + size;
    return box;
}

UiBox UIRect::canvasRect(Vec2 screenSize) const {
    return canvasBoxOf(object(), screenSize);
}
UiBox UIRect::screenRect(Vec2 screenSize) const {
    return screenBoxOf(object(), screenSize);
}

UiBox canvasBoxOf(const SceneObject& object, Vec2 screenSize) {
    const Canvas* canvas = Canvas::rootOf(object);
    Vec2 size = canvas ? canvas->canvasSize(screenSize) : screenSize / canvasScale(kDefaultReference, 0, screenSize);
    return layout(object, canvas ? &canvas->object() : nullptr, UiBox{Vec2(0), size});
}

namespace {

// The fallback scale must match the one canvasBoxOf divides by, or boxes without a canvas would
// miss their pixels.
float screenScaleOf(const SceneObject& object, Vec2 screenSize) {
    const Canvas* canvas = Canvas::rootOf(object);
    return canvas ? canvas->scaleFactor(screenSize) : canvasScale(kDefaultReference, 0, screenSize);
}

}  // namespace

UiBox screenBoxOf(const SceneObject& object, Vec2 screenSize) {
    const float scale = screenScaleOf(object, screenSize);
    UiBox box = canvasBoxOf(object, screenSize);
    return UiBox{box.min * scale, box.max * scale};
}

Vec2 screenPivotOf(const SceneObject& element, Vec2 screenSize) {
    const UiBox box = screenBoxOf(element, screenSize);
    const auto* rect = element.getComponent<UIRect>();
    return box.min + box.size() * (rect ? rect->pivot : Vec2(0.5f));
}

bool placeAtScreenPoint(SceneObject& element, Vec2 screenPoint, Vec2 screenSize) {
    auto* rect = element.getComponent<UIRect>();
    if (!rect || !std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return false;
    const float scale = screenScaleOf(element, screenSize);
    // Written as a negation so that a NaN scale is refused too, before the division below.
    if (!(scale > 0)) return false;
    const UiBox parent =
        element.parent() ? canvasBoxOf(*element.parent(), screenSize) : UiBox{Vec2(0), screenSize / scale};
    const Vec2 anchorLo = parent.min + parent.size() * rect->anchorMin;
    const Vec2 anchorHi = parent.min + parent.size() * rect->anchorMax;
    // Solves placeIn for anchoredPosition: at scale 0.5, screen x 300 is canvas x 600, and with
    // the anchor point at 540 the result is 60.
    rect->anchoredPosition = screenPoint / scale - (anchorLo + (anchorHi - anchorLo) * rect->pivot);
    return true;
}

void UIRect::describe(TypeBuilder<UIRect>& t) {
    t.field("anchorMin", &UIRect::anchorMin)
        .field("anchorMax", &UIRect::anchorMax)
        .field("pivot", &UIRect::pivot)
        .field("anchoredPosition", &UIRect::anchoredPosition)
        .field("sizeDelta", &UIRect::sizeDelta);
}

FR_DEFINE_COMPONENT(UIRect)

}  // namespace fr
