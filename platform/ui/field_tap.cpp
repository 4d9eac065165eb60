#include "platform/ui/field_tap.hpp"

#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr {
namespace {

// Whether a press that hit `target` (null: nothing) is a press on the field.
bool onField(const Engine& engine, const SceneObject* target) {
    // Nothing, or something that is no screen element (a collider of the scene).
    if (!target || !Canvas::rootOf(*target)) return true;
    const Vec2 screen = engine.screenSize();
    const UiBox box = screenBoxOf(*target, screen);
    return box.min.x <= 0.5f && box.min.y <= 0.5f && box.max.x >= screen.x - 0.5f && box.max.y >= screen.y - 0.5f;
}

}  // namespace

void addFieldTap(Engine& engine, std::string button) {
    engine.addPointerObserver(
        [&engine, button = std::move(button), held = false](const InputEvent& e, SceneObject* target) mutable {
            if (e.button != 0) return;
            if (e.type == InputEvent::Type::PointerDown && !held && onField(engine, target)) {
                held = true;
                engine.input().pressVirtual(button);
            } else if (e.type == InputEvent::Type::PointerUp && held) {
                held = false;
                engine.input().releaseVirtual(button);
            }
        });
}

}  // namespace fr
