/*
 * Turns a primary press on the open field into a press of Tap as well, while the pointer events
 * themselves pass through. The flag held_ links a release to the press that began it.
 */
#include "field_tap.hpp"

#include "platform/ui/ui_raycaster.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr::app {
namespace {

bool onField(const Engine& engine, Vec2 point) {
    const SceneObject* hit = raycastUi(engine, point, engine.screenSize());
    if (!hit) return true;
    const UiBox box = screenBoxOf(*hit, engine.screenSize());
    // Half a pixel of tolerance absorbs rounding: on 540x960 a box from x = 0.3 to 539.6 still
    // spans the width, one starting at 1 does not.
    return box.min.x <= 0.5f && box.min.y <= 0.5f && box.max.x >= engine.screenSize().x - 0.5f &&
           box.max.y >= engine.screenSize().y - 0.5f;
}

}  // namespace

void FieldTap::operator()(InputEvent event) {
    const bool primary = event.button == 0;
    if (event.type == InputEvent::Type::PointerDown && primary && !held_ && onField(engine_, event.position)) {
        held_ = true;
        engine_.input().queue(event);
        engine_.input().queue(InputEvent{InputEvent::Type::VirtualDown, Key::None, event.position, 0, "Tap"});
        return;
    }
    // The position is not tested here, so Tap is released even when the pointer has slid onto a
    // button.
    if (event.type == InputEvent::Type::PointerUp && primary && held_) {
        held_ = false;
        engine_.input().queue(event);
        engine_.input().queue(InputEvent{InputEvent::Type::VirtualUp, Key::None, event.position, 0, "Tap"});
        return;
    }
    engine_.input().queue(std::move(event));
}

}  // namespace fr::app
