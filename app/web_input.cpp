/*
 * Browser callbacks for mouse, touch and keys are turned into InputEvents and handed to the frame
 * driver. They share one static record, which has to hold the canvas and driver before a callback
 * runs. Mouse buttons are tracked as bits and the finger by its identifier, so a release is passed
 * on only for a press that was. A timeout started by the touch can add a secondary click while the
 * finger is still down.
 */
#include "web_input.hpp"

#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/runtime/frame_driver.hpp"
#include "platform/web/web_canvas.hpp"

namespace fr::app {
namespace {

// A finger held this long without moving further than kLongPressSlop pixels (CSS) is a
// click of the secondary button too (the primary press goes on).
constexpr double kLongPressMillis = 500;
constexpr double kLongPressSlop = 12;

// The callbacks are registered with null user data, so this single instance is how they reach the
// canvas, the driver and the press in progress.
struct Listener {
    WebCanvas* canvas = nullptr;
    FrameDriver* driver = nullptr;
    long finger = -1;                 // the touch that is the pointer, -1 for none
    unsigned mouseHeld = 0;           // bit b: our button b is down
    double fingerX = 0, fingerY = 0;  // where the finger went down (CSS pixels)
    long longPress = 0;               // the pending long-press timeout, 0 for none
};
Listener listener;

// Scales each axis on its own and flips y. With a 1080 x 1920 canvas shown at 540 x 960, CSS (100,
// 200) becomes (200, 1920 - 400) = (200, 1520). A CSS size of 0 falls back to scale 1 instead of
// dividing by zero.
Vec2 toPixels(double cssX, double cssY) {
    const WebCanvas& c = *listener.canvas;
    const double sx = c.cssWidth() > 0 ? c.width() / c.cssWidth() : 1,
                 sy = c.cssHeight() > 0 ? c.height() / c.cssHeight() : 1;
    return Vec2(static_cast<float>(cssX * sx), static_cast<float>(c.height() - cssY * sy));
}

void send(InputEvent::Type type, Vec2 at, int button = 0) {
    listener.driver->input(InputEvent{type, Key::None, at, button, ""});
}

EM_BOOL onMouse(int kind, const EmscriptenMouseEvent* e, void*) {
    // The page numbers 0 left, 1 middle, 2 right; the game 0 left, 1 right, 2 middle.
    const int button = e->button == 1 ? 2 : e->button == 2 ? 1 : e->button;
    const Vec2 at = toPixels(e->targetX, e->targetY);
    if (kind == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        // Handled before the button check because a move belongs to whatever is held; with nothing
        // held it is dropped, so hovering sends no events.
        if (listener.mouseHeld != 0) send(InputEvent::Type::PointerMove, at);
        return EM_TRUE;
    }
    // Keeps the shift below in range and leaves buttons the game does not know to the browser.
    if (button < 0 || button >= kPointerButtons) return EM_FALSE;
    const unsigned bit = 1u << static_cast<unsigned>(button);
    if (kind == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        listener.mouseHeld |= bit;
        send(InputEvent::Type::PointerDown, at, button);
    } else if (kind == EMSCRIPTEN_EVENT_MOUSEUP && (listener.mouseHeld & bit) != 0) {
        // The bit is set only by a press on the canvas, so a release heard on the window after a
        // press elsewhere sends nothing.
        listener.mouseHeld &= ~bit;
        send(InputEvent::Type::PointerUp, at, button);
    }
    return EM_TRUE;
}

void endLongPress() {
    if (listener.longPress != 0) emscripten_clear_timeout(listener.longPress);
    listener.longPress = 0;
}

// The finger stayed: a click of the secondary button where it went down.
void onLongPress(void*) {
    // This timeout has fired, so its id is forgotten first and endLongPress() won't clear a spent
    // one.
    listener.longPress = 0;
    if (listener.finger < 0) return;
    const Vec2 at = toPixels(listener.fingerX, listener.fingerY);
    send(InputEvent::Type::PointerDown, at, 1);
    send(InputEvent::Type::PointerUp, at, 1);
}

EM_BOOL onTouch(int kind, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that did not cause this event; without this check they would
        // be handled again.
        if (!t.isChanged) continue;
        const Vec2 at = toPixels(t.targetX, t.targetY);
        if (kind == EMSCRIPTEN_EVENT_TOUCHSTART && listener.finger < 0) {
            listener.finger = t.identifier;
            listener.fingerX = t.targetX;
            listener.fingerY = t.targetY;
            send(InputEvent::Type::PointerDown, at);
            endLongPress();
            listener.longPress = emscripten_set_timeout(onLongPress, kLongPressMillis, nullptr);
        } else if (t.identifier == listener.finger) {
            if (kind == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                const double dx = t.targetX - listener.fingerX, dy = t.targetY - listener.fingerY;
                // Squared distance from where the finger went down, not from its last position:
                // (6, 8) gives 100, within 144, and (9, 12) gives 225, which cancels. Moving back
                // does not restart the timeout.
                if (dx * dx + dy * dy > kLongPressSlop * kLongPressSlop) endLongPress();
                send(InputEvent::Type::PointerMove, at);
            } else if (kind == EMSCRIPTEN_EVENT_TOUCHEND || kind == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
                // A cancelled touch ends like a lifted one, so the press can't stay held. Fingers
                // still down do not take over; the next touch start does.
                listener.finger = -1;
                endLongPress();
                send(InputEvent::Type::PointerUp, at);
            }
        }
    }
    return EM_TRUE;
}

Key keyOf(const EmscriptenKeyboardEvent* e) {
    const char* k = e->key;
    // The keypad's digits by their place ("Numpad7"), whatever the digit they type.
    if (std::strncmp(e->code, "Numpad", 6) == 0 && e->code[6] >= '0' && e->code[6] <= '9' && e->code[7] == 0)
        return keypadKey(e->code[6] - '0');
    // The length counts UTF-8 bytes, so a character outside ASCII goes on to the table and ends as
    // Key::None. Letters are raised to capitals, giving "a" and "A" the same Key.
    if (std::strlen(k) == 1) {
        char c = k[0];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return static_cast<Key>(c);
        return Key::None;
    }
    const struct {
        const char* name;
        Key key;
    } named[] = {{"Escape", Key::Escape},       {"Enter", Key::Enter},    {"Tab", Key::Tab},
                 {"Backspace", Key::Backspace}, {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
                 {"ArrowUp", Key::Up},          {"ArrowDown", Key::Down}};
    for (const auto& n : named)
        if (std::strcmp(k, n.name) == 0) return n.key;
    return Key::None;
}

EM_BOOL onKey(int kind, const EmscriptenKeyboardEvent* e, void*) {
    const Key key = keyOf(e);
    // A held key gives one KeyDown. Returning false leaves the browser its own action for the
    // event.
    if (key == Key::None || e->repeat) return EM_FALSE;
    listener.driver->input(InputEvent{
        kind == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, key, Vec2(0), 0, ""});
    return EM_TRUE;
}

}  // namespace

void listenToWebInput(const char* selector, WebCanvas& canvas, FrameDriver& driver) {
    // Set before any registration, since the callbacks use both pointers unchecked. A second call
    // would redirect the earlier callbacks too.
    listener.canvas = &canvas;
    listener.driver = &driver;
    emscripten_set_mousedown_callback(selector, nullptr, EM_TRUE, onMouse);
    // Releases and drags outside the canvas still end or move the press.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    // The canvas is enough here: the browser keeps sending a touch's events to the element it
    // began on, even when the finger leaves it.
    emscripten_set_touchstart_callback(selector, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(selector, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(selector, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(selector, nullptr, EM_TRUE, onTouch);
    // On the window, so keys arrive without the canvas having focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
}

}  // namespace fr::app
