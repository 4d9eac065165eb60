#pragma once
// The desktop window: GLFW with an OpenGL ES 3.0 context (X11; under Xvfb with Mesa too).
// The main loop is a per-frame callback that the window calls once a frame, paced to the
// engine's target frame rate, never a loop of the game's own, so that the browser's frame
// loop runs the same callback.
//
// Input: the mouse (and touch, which the window system delivers as the mouse) becomes the
// pointer, in pixels of the drawable with the origin at the bottom left; keys become key
// events. Events go to the input listener (by default straight into the engine's queue).
// A minimised or unfocused window pauses the engine; restored and focused, it resumes. The
// drawable size is the engine's screen size, set on open and on every resize.

#include <functional>
#include <string>

#include "platform/runtime/engine.hpp"

struct GLFWwindow;

namespace fr {

struct WindowConfig {
    int width = 540;  // screen coordinates; portrait by default
    int height = 960;
    std::string title = "Fieldrace";
};

class Window {
public:
    // Returns false to close the window (the game has quit).
    using FrameCallback = std::function<bool(double deltaSeconds)>;
    using InputListener = std::function<void(InputEvent)>;

    explicit Window(Engine& engine);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window with its context current; false, with the reason, when there is no
    // display or no OpenGL ES 3.
    bool open(const WindowConfig& config, std::string& why);
    void setInputListener(InputListener listener) { listener_ = std::move(listener); }
    // Runs the frame callback once per display frame until it returns false or the window
    // is closed; returns the frames run.
    long run(const FrameCallback& frame);
    // One pass: events, the callback, the buffer swap, then the wait for the next frame's
    // time. False when the window should close.
    bool step(const FrameCallback& frame);
    Vec2 drawableSize() const;

private:
    static Window* of(GLFWwindow* window);
    void emit(InputEvent event);
    Vec2 pointerAt(double x, double y) const;
    void updatePause();

    Engine& engine_;
    GLFWwindow* window_ = nullptr;
    InputListener listener_;
    double lastTime_ = -1;
    double nextFrame_ = 0;
    bool pointerHeld_ = false;
    bool iconified_ = false, focused_ = true;
};

}  // namespace fr
