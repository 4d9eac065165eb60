#include "platform/runtime/input.hpp"

#include <cstring>

namespace fr {

Key keyFromName(std::string_view name) {
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return static_cast<Key>(c);
    }
    struct Named {
        const char* name;
        Key key;
    };
    static const Named named[] = {{"Space", Key::Space},
                                  {"Escape", Key::Escape},
                                  {"Enter", Key::Enter},
                                  {"Tab", Key::Tab},
                                  {"Backspace", Key::Backspace},
                                  {"Left", Key::Left},
                                  {"Right", Key::Right},
                                  {"Up", Key::Up},
                                  {"Down", Key::Down}};
    for (const Named& n : named)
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
    if (!virtualHeld_.count(name)) virtualDown_.insert(name);
    virtualHeld_.insert(name);
}

void Input::releaseVirtual(const std::string& name) {
    virtualHeld_.erase(name);
}

std::vector<InputEvent> Input::beginFrame() {
    keysDown_.clear();
    keysUp_.clear();
    virtualDown_.clear();
    pointerDown_ = pointerUp_ = false;
    std::vector<InputEvent> events;
    events.swap(queued_);
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEvent::Type::KeyDown:
                if (!keysHeld_.count(e.key)) keysDown_.insert(e.key);
                keysHeld_.insert(e.key);
                break;
            case InputEvent::Type::KeyUp:
                keysHeld_.erase(e.key);
                keysUp_.insert(e.key);
                break;
            case InputEvent::Type::PointerDown:
                pointer_ = e.position;
                pointerDown_ = pointerHeld_ = true;
                break;
            case InputEvent::Type::PointerMove:
                pointer_ = e.position;
                break;
            case InputEvent::Type::PointerUp:
                pointer_ = e.position;
                pointerHeld_ = false;
                pointerUp_ = true;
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
