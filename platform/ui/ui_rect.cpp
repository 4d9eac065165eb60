/*
 * Computes where an element lies, first in canvas units and then in screen pixels. canvasBoxOf
 * picks the root box and lets layout recurse up to the root, placing each UIRect in its parent's
 * box on the way back; screenBoxOf multiplies that result by the canvas scale. Nothing is cached,
 * so changed anchors or screen sizes count at the next call.
 */
#include "platform/ui/ui_rect.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "platform/ui/canvas.hpp"

namespace fr {

namespace {

const Vec2 kDefaultReference{1080, 1920};

UiBox layout(const SceneObject& object, const SceneObject* root, const UiBox& rootBox) {
    if (&object == root) return rootBox;
    // With no canvas, root is null and the recursion ends at the topmost object, which is placed
    // in rootBox.
    UiBox parent = object.parent() ? layout(*object.parent(), root, rootBox) : rootBox;
    if (const auto* rect = object.getComponent<UIRect>()) return rect->placeIn(parent);
    return parent;
}

}  // namespace

UiBox UIRect::placeIn(const UiBox& parent) const {
    const Vec2 parentSize = parent.size();
    const Vec2 anchorLo = parent.min + parentSize * anchorMin;
    const Vec2 anchorHi = parent.min + parentSize * anchorMax;
    const Vec2 size = (anchorHi - anchorLo) + sizeDelta;
    // On one axis, with a parent of 0 … 1080, anchors and pivot 0.5, position 10 and sizeDelta
    // 100: the pivot lands at 540 + 10 = 550 and the box is 500 … 600.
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

UiBox screenBoxOf(const SceneObject& object, Vec2 screenSize) {
    const Canvas* canvas = Canvas::rootOf(object);
    // This must be the scale canvasBoxOf divides by, or the box would not map back onto the
    // screen's pixels.
    const float scale = canvas ? canvas->scaleFactor(screenSize) : canvasScale(kDefaultReference, 0, screenSize);
    UiBox box = canvasBoxOf(object, screenSize);
    return UiBox{box.min * scale, box.max * scale};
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
