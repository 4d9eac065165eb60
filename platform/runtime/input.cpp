/*
 * Turns the events queued since the last frame into key, pointer and virtual-button state, and
 * maps keys to names and back. beginFrame clears the went-down and went-up state, then replays the
 * queue in order, while what is held carries over from frame to frame. It has to run before the
 * frame's state is read. Virtual buttons change through the same two methods whether the press was
 * queued or made directly.
 */
#include "platform/runtime/input.hpp"

#include <algorithm>
#include <cstring>

namespace fr {

namespace {

struct Named {
    const char* name;
    Key key;
};
constexpr Named kNamedKeys[] = {{"Space", Key::Space},
                                {"Escape", Key::Escape},
                                {"Enter", Key::Enter},
                                {"Tab", Key::Tab},
                                {"Backspace", Key::Backspace},
                                {"Left", Key::Left},
                                {"Right", Key::Right},
                                {"Up", Key::Up},
                                {"Down", Key::Down}};

}  // namespace

std::string keyName(Key key) {
    for (const Named& n : kNamedKeys)
        if (n.key == key) return n.name;
    // Letters and digits have their ASCII code as enum value, so the code is the name: Key::A is
    // 65, "A".
    const auto code = static_cast<unsigned>(key);
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return std::string(1, static_cast<char>(code));
    return "";
}

Key keyFromName(std::string_view name) {
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return static_cast<Key>(c);
    }
    for (const Named& n : kNamedKeys)
        if (name == n.name) return n.key;
    constexpr std::string_view keypad = "Keypad";
    if (name.size() == keypad.size() + 1 && name.substr(0, keypad.size()) == keypad && name.back() >= '0' &&
        name.back() <= '9')
        return keypadKey(name.back() - '0');
    return Key::None;
}

bool Input::getButtonDown(std::string_view name) const {
    return virtualDown_.find(name) != virtualDown_.end();
}
bool Input::getButton(std::string_view name) const {
    return virtualHeld_.find(name) != virtualHeld_.end();
}

void Input::pressVirtual(const std::string& name) {
    // A press of a button already held is no new press, so it does not read as down again.
    if (!virtualHeld_.count(name)) virtualDown_.insert(name);
    virtualHeld_.insert(name);
}

void Input::releaseVirtual(const std::string& name) {
    // virtualDown_ stays, so a button pressed and released within one frame still reads as down
    // until the next beginFrame.
    virtualHeld_.erase(name);
}

std::vector<InputEvent> Input::beginFrame() {
    keysDown_.clear();
    keysUp_.clear();
    virtualDown_.clear();
    pointerDown_ = pointerUp_ = 0;
    std::vector<InputEvent> events;
    // The swap leaves the queue empty; events queued while this batch is dispatched wait for the
    // next frame.
    events.swap(queued_);
    // Buttons out of range take no part, neither in the state nor in the dispatch.
    const auto outOfRange = [](const InputEvent& e) {
        const bool pointer = e.type == InputEvent::Type::PointerDown || e.type == InputEvent::Type::PointerMove ||
                             e.type == InputEvent::Type::PointerUp;
        return pointer && (e.button < 0 || e.button >= kPointerButtons);
    };
    events.erase(std::remove_if(events.begin(), events.end(), outOfRange), events.end());
    for (const InputEvent& e : events) {
        // Key and virtual events have not passed the range test, so & 7 keeps their shift valid
        // too. Button 2 gives mask 4.
        const auto mask = static_cast<std::uint8_t>(1u << static_cast<unsigned>(e.button & 7));
        switch (e.type) {
            case InputEvent::Type::KeyDown:
                // Repeated KeyDown events for a held key do not count as going down again.
                if (!keysHeld_.count(e.key)) keysDown_.insert(e.key);
                keysHeld_.insert(e.key);
                break;
            case InputEvent::Type::KeyUp:
                keysHeld_.erase(e.key);
                keysUp_.insert(e.key);
                break;
            case InputEvent::Type::PointerDown:
                pointer_ = e.position;
                if (!(pointerHeld_ & mask)) pointerDown_ |= mask;
                pointerHeld_ |= mask;
                break;
            case InputEvent::Type::PointerMove:
                pointer_ = e.position;
                break;
            case InputEvent::Type::PointerUp:
                pointer_ = e.position;
                // A release counts only if the press was seen. Press and release in one batch set
                // both the down and the up bit and leave held clear.
                if (pointerHeld_ & mask) pointerUp_ |= mask;
                pointerHeld_ = static_cast<std::uint8_t>(pointerHeld_ & ~mask);
                break;
            case InputEvent::Type::VirtualDown:
                pressVirtual(e.name);
                break;
            case InputEvent::Type::VirtualUp:
                releaseVirtual(e.name);
                break;
        }
    }
    return events;
}

}  // namespace fr
