#pragma once
// Pointer hits on screen elements. Draw order, which is also hit order reversed: the
// enabled screen-overlay root canvases by sortOrder (lower first; equal orders in creation
// order), and inside each canvas its hierarchy depth first, a parent before its children,
// children in sibling order. What is drawn later lies on top. Inactive objects and the
// trees under a disabled canvas are neither drawn nor hit; world canvases take no hits.

#include <vector>

#include "platform/runtime/engine.hpp"

namespace fr {

// Every active object under the enabled screen-overlay canvases, in draw order.
std::vector<SceneObject*> uiDrawOrder(const Engine& engine);
// The topmost element under `point` (screen pixels, origin bottom left) that takes hits: an
// object with a UIRect that carries an enabled pointer handler (a Button), an image or a
// label with raycastTarget. The hit goes to the nearest pointer handler at or above that
// element; an element without one is returned itself (it blocks what lies under it).
SceneObject* raycastUi(const Engine& engine, Vec2 point, Vec2 screenSize);
// Registers raycastUi with the engine, at the screen size of each press.
void addUiRaycaster(Engine& engine);

}  // namespace fr
