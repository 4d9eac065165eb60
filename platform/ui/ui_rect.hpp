#pragma once
// Layout of screen elements by anchors, as in the common engines' rect transforms. Units are
// canvas units: the reference resolution (1080 × 1920) scaled to the screen by the root
// canvas (see Canvas). Boxes have their origin at the bottom left, like pointer positions.
//
// A child's anchor box is its parent's box at anchorMin … anchorMax (fractions 0 … 1); its
// size is the anchor box's size plus sizeDelta; its pivot (a fraction of its own size) sits
// at the anchor box's pivot point plus anchoredPosition. An object without a UIRect passes
// its parent's box through; the root canvas's box is the whole canvas. Layout ignores the
// transform: the renderer applies the object's local scale about the pivot when drawing.

#include "platform/runtime/engine.hpp"

namespace fr {

class Canvas;

struct UiBox {
    Vec2 min{0};
    Vec2 max{0};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    // Both edges inclusive.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class UIRect : public Component {
    FR_COMPONENT(UIRect)
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0};  // canvas units, from the anchor box's pivot point
    Vec2 sizeDelta{100, 100};  // canvas units, added to the anchor box's size

    // The size delta that the anchors imply where none is given: zero along an axis whose
    // anchors are apart (the rectangle stretches with its parent), the default 100 along
    // one whose anchors meet. A scene file's rectangle without "sizeDelta" gets this.
    void sizeDeltaFromAnchors() {
        if (anchorMin.x != anchorMax.x) sizeDelta.x = 0;
        if (anchorMin.y != anchorMax.y) sizeDelta.y = 0;
    }

    // This rectangle inside a parent box (both in canvas units).
    UiBox placeIn(const UiBox& parent) const;
    // In canvas units of the root canvas, for a screen of `screenSize` pixels.
    UiBox canvasRect(Vec2 screenSize) const;
    // In screen pixels (origin bottom left), through the root canvas's scale.
    UiBox screenRect(Vec2 screenSize) const;
    // Places the rect by anchors and size alone (anchor box = one point).
    void set(Vec2 anchor, Vec2 position, Vec2 size) {
        anchorMin = anchorMax = anchor;
        anchoredPosition = position;
        sizeDelta = size;
    }
    static void describe(TypeBuilder<UIRect>& t);
};

// The box of any object in canvas units (an object without a canvas above it is laid out
// on a default screen-overlay canvas).
UiBox canvasBoxOf(const SceneObject& object, Vec2 screenSize);
// The same in screen pixels.
UiBox screenBoxOf(const SceneObject& object, Vec2 screenSize);

// Where an element's pivot is on the screen, in pixels (origin bottom left).
Vec2 screenPivotOf(const SceneObject& element, Vec2 screenSize);
// Moves an element so that its pivot sits at a screen point (pixels, origin bottom left), by
// its anchoredPosition inside its parent's box; its anchors and size stay. False (and nothing
// moved) for an element without a UIRect or a point that is not finite.
bool placeAtScreenPoint(SceneObject& element, Vec2 screenPoint, Vec2 screenSize);

}  // namespace fr
