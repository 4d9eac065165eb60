#include "field_tap.hpp"

#include "platform/ui/ui_raycaster.hpp"

namespace fr::app {

void FieldTap::operator()(InputEvent event) {
    const bool primary = event.button == 0;
    if (event.type == InputEvent::Type::PointerDown && primary && !held_ &&
        raycastUi(engine_, event.position, engine_.screenSize()) == nullptr) {
        held_ = true;
        engine_.input().queue(event);
        engine_.input().queue(InputEvent{InputEvent::Type::VirtualDown, Key::None, event.position, 0, "Tap"});
        return;
    }
    if (event.type == InputEvent::Type::PointerUp && primary && held_) {
        held_ = false;
        engine_.input().queue(event);
        engine_.input().queue(InputEvent{InputEvent::Type::VirtualUp, Key::None, event.position, 0, "Tap"});
        return;
    }
    engine_.input().queue(std::move(event));
}

}  // namespace fr::app
