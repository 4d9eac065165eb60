#pragma once
// The desktop window: GLFW with an OpenGL ES 3.0 context (X11; under Xvfb with Mesa too), a
// host of the frame driver (platform/runtime/frame_driver.hpp): its clock is the wall clock,
// its frames are paced to the engine's target frame rate, and presenting swaps the buffers.
//
// Input: the mouse (and touch, which the window system delivers as the mouse) becomes the
// pointer, in pixels of the drawable with the origin at the bottom left; keys become key
// events; both go to the driver's input. A minimised or unfocused window pauses the game;
// restored and focused, it resumes. The drawable size is the engine's screen size, set on open and on every resize.

#include <functional>
#include <string>

#include <optional>

#include "platform/runtime/frame_driver.hpp"

struct GLFWwindow;

namespace fr {

struct WindowConfig {
    int width = 540;  // screen coordinates; portrait by default
    int height = 960;
    std::string title = "Fieldrace";
};

class Window final : public Host {
public:
    explicit Window(Engine& engine);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window with its context current; false, with the reason, when there is no
    // display or no OpenGL ES 3.
    bool open(const WindowConfig& config, std::string& why);
    // The run ends once the game time reaches `seconds` (none: when the window is closed or
    // the game quits).
    void setTimeLimit(std::optional<double> seconds) { timeLimit_ = seconds; }
    Vec2 drawableSize() const;

    // Events, then the wall time since the last frame; nothing once the window is closed or
    // the time limit is reached.
    std::optional<double> nextFrame(FrameDriver& driver) override;
    // The buffer swap, then the wait for the next frame's time.
    void present(FrameDriver& driver) override;

private:
    static Window* of(GLFWwindow* window);
    void emit(InputEvent event);
    Vec2 pointerAt(double x, double y) const;
    void updatePause();

    Engine& engine_;
    FrameDriver* driver_ = nullptr;  // while it polls the events
    GLFWwindow* window_ = nullptr;
    std::optional<double> timeLimit_;
    double lastTime_ = -1;
    double nextFrame_ = -1;
    unsigned buttonsHeld_ = 0;  // bit b: pointer button b is down
    bool iconified_ = false, focused_ = true;
};

}  // namespace fr
