#pragma once
// Input: platform events queued by the backends become, at step 1 of each frame, this
// frame's key and pointer state and the pointer events delivered to screen elements and
// colliders (see Engine).

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/math.hpp"

namespace fr {

enum class Key : std::uint16_t {
    None = 0,
    A = 'A',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0 = '0',
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space = ' ',
    Escape = 256,
    Enter,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    // The numeric keypad's digits, apart from the top row's.
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
};

// Keypad digit `d` (0 … 9).
constexpr Key keypadKey(int d) {
    return static_cast<Key>(static_cast<int>(Key::Keypad0) + d);
}

// Key by name ("A", "Space", "Escape", "1", "Keypad1"); Key::None when unknown.
Key keyFromName(std::string_view name);
// The name keyFromName reads ("A", "Space", "1"); "" for Key::None.
std::string keyName(Key key);

struct InputEvent {
    enum class Type : std::uint8_t { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, VirtualDown, VirtualUp };
    Type type;
    Key key = Key::None;
    Vec2 position{0};  // screen pixels, origin bottom left
    int button = 0;    // 0 primary (mouse left / touch), 1 secondary (right), 2 middle, up to 7
    std::string name;  // virtual button name ("Tap")
};

struct PointerEvent {
    Vec2 position{0};
    Vec2 pressPosition{0};
    int button = 0;  // the button of the press
};

// Pointer buttons 0 … kPointerButtons − 1; events of other buttons are dropped.
inline constexpr int kPointerButtons = 8;

class Input {
public:
    // Backends and scripts queue events; they take effect at the next frame's step 1.
    void queue(InputEvent event) {
        if (queueListener_) queueListener_(event);
        queued_.push_back(std::move(event));
    }
    // Sees every event queued, whoever queues it (a recording keeps them).
    void setQueueListener(std::function<void(const InputEvent&)> listener) { queueListener_ = std::move(listener); }

    bool getKeyDown(Key key) const { return keysDown_.count(key) != 0; }  // went down this frame
    bool getKey(Key key) const { return keysHeld_.count(key) != 0; }
    bool getKeyUp(Key key) const { return keysUp_.count(key) != 0; }
    // Pointer buttons: 0 primary (mouse left, a finger), 1 secondary (right), 2 middle.
    bool getMouseButtonDown(int button) const { return bit(pointerDown_, button); }
    bool getMouseButton(int button) const { return bit(pointerHeld_, button); }
    bool getMouseButtonUp(int button) const { return bit(pointerUp_, button); }
    Vec2 mousePosition() const { return pointer_; }
    // Virtual (on-screen) buttons by name, e.g. "Tap".
    bool getButtonDown(std::string_view name) const;
    bool getButton(std::string_view name) const;

    // Step 1: applies the queued events; returns them for pointer dispatch.
    std::vector<InputEvent> beginFrame();
    // A virtual button goes down or up at once, for the rest of this frame and on (the field
    // tap presses "Tap" while the press it sees is dispatched).
    void pressVirtual(const std::string& name);
    void releaseVirtual(const std::string& name);

private:
    std::vector<InputEvent> queued_;
    std::function<void(const InputEvent&)> queueListener_;
    std::set<Key> keysDown_, keysHeld_, keysUp_;
    std::set<std::string, std::less<>> virtualDown_, virtualHeld_;
    static bool bit(std::uint8_t buttons, int button) {
        return button >= 0 && button < kPointerButtons && ((buttons >> button) & 1u) != 0;
    }
    std::uint8_t pointerDown_ = 0, pointerHeld_ = 0, pointerUp_ = 0;  // bit b: button b
    Vec2 pointer_{0};
};

}  // namespace fr
