/*
 * Opens a GLFW window with an OpenGL ES context and turns its callbacks into engine input, screen
 * size and pause state. open() must succeed first; nextFrame() and present() then alternate, once
 * per frame. The callbacks normally run while nextFrame() polls, and find their Window through the
 * user pointer. During that poll driver_ is set, so input and pauses go through the driver; at
 * other times they go straight to the engine.
 */
#include "platform/desktop/window.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace fr {
namespace {

// Keypad digits go through keypadKey as 0 to 9, and the named keys through the switch. Other keys
// become None, which the key callback drops.
Key keyOf(int key) {
    if ((key >= GLFW_KEY_A && key <= GLFW_KEY_Z) || (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) || key == GLFW_KEY_SPACE)
        return static_cast<Key>(key);  // GLFW uses the ASCII codes for these
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return keypadKey(key - GLFW_KEY_KP_0);
    switch (key) {
        case GLFW_KEY_ESCAPE:
            return Key::Escape;
        case GLFW_KEY_ENTER:
            return Key::Enter;
        case GLFW_KEY_TAB:
            return Key::Tab;
        case GLFW_KEY_BACKSPACE:
            return Key::Backspace;
        case GLFW_KEY_LEFT:
            return Key::Left;
        case GLFW_KEY_RIGHT:
            return Key::Right;
        case GLFW_KEY_UP:
            return Key::Up;
        case GLFW_KEY_DOWN:
            return Key::Down;
        default:
            return Key::None;
    }
}

// Counts the windows that opened; the last one destroyed shuts GLFW down, since doing so earlier
// would take the remaining windows with it.
int glfwUsers = 0;

}  // namespace

Window::Window(Engine& engine) : engine_(engine) {}

Window::~Window() {
    if (window_) glfwDestroyWindow(window_);
    if (window_ && --glfwUsers == 0) glfwTerminate();
}

Window* Window::of(GLFWwindow* window) {
    return static_cast<Window*>(glfwGetWindowUserPointer(window));
}

bool Window::open(const WindowConfig& config, std::string& why) {
    if (!glfwInit()) return why = "no display for a window (GLFW cannot initialise)", false;
    // Hints persist between window creations, so the reset also clears an EGL choice left by an
    // earlier call.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 0);
    window_ = glfwCreateWindow(config.width, config.height, config.title.c_str(), nullptr, nullptr);
    if (!window_) {
        // Some drivers give ES contexts through EGL only.
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        window_ = glfwCreateWindow(config.width, config.height, config.title.c_str(), nullptr, nullptr);
    }
    if (!window_) {
        const char* text = nullptr;
        // The error text belongs to GLFW and is gone after glfwTerminate(), so it is copied into
        // why first.
        glfwGetError(&text);
        why = std::string("cannot open a window with OpenGL ES 3.0") + (text ? std::string(" (") + text + ")" : "");
        glfwTerminate();
        return false;
    }
    ++glfwUsers;
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(1);
    // Must precede the callbacks, which reach this object through of(). The pointer is raw, so the
    // Window must stay at its address while the GLFW window lives.
    glfwSetWindowUserPointer(window_, this);
    engine_.setScreenSize(drawableSize());

    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
        // A zero-sized framebuffer is ignored, and the engine keeps its last usable size.
        if (width > 0 && height > 0) of(w)->engine_.setScreenSize(Vec2(width, height));
    });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
        Window* self = of(w);
        double x = 0, y = 0;
        glfwGetCursorPos(w, &x, &y);
        // GLFW numbers the buttons as the game does: 0 left, 1 right, 2 middle, then 3 … 7.
        if (button < 0 || button >= kPointerButtons) return;
        const auto bit = static_cast<unsigned>(1u << static_cast<unsigned>(button));
        self->buttonsHeld_ = action == GLFW_PRESS ? self->buttonsHeld_ | bit : self->buttonsHeld_ & ~bit;
        self->emit(InputEvent{action == GLFW_PRESS ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
                              Key::None, self->pointerAt(x, y), button, ""});
    });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
        Window* self = of(w);
        // Moves matter while a button is down (drags); the position is read at each press.
        if (self->buttonsHeld_ != 0)
            self->emit(InputEvent{InputEvent::Type::PointerMove, Key::None, self->pointerAt(x, y), 0, ""});
    });
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
        const Key k = keyOf(key);
        // A held key gives one KeyDown and one KeyUp, without repeats.
        if (k == Key::None || action == GLFW_REPEAT) return;
        of(w)->emit(
            InputEvent{action == GLFW_PRESS ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, k, Vec2(0), 0, ""});
    });
    glfwSetWindowIconifyCallback(window_, [](GLFWwindow* w, int iconified) {
        of(w)->iconified_ = iconified == GLFW_TRUE;
        of(w)->updatePause();
    });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
        of(w)->focused_ = focused == GLFW_TRUE;
        of(w)->updatePause();
    });
    return true;
}

void Window::updatePause() {
    // Both conditions must clear before play resumes. Comparing with the engine's own state keeps
    // a minimise that also takes the focus from pausing twice.
    const bool paused = iconified_ || !focused_;
    if (paused == engine_.paused()) return;
    if (driver_)
        driver_->setPaused(paused);
    else
        engine_.setPaused(paused);
}

void Window::emit(InputEvent event) {
    if (driver_)
        driver_->input(std::move(event));
    else
        engine_.input().queue(std::move(event));
}

Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    if (window_) glfwGetFramebufferSize(window_, &w, &h);
    return Vec2(w, h);
}

Vec2 Window::pointerAt(double x, double y) const {
    // Cursor positions are screen coordinates from the top left; the drawable may be larger.
    int ww = 1, wh = 1;
    glfwGetWindowSize(window_, &ww, &wh);
    const Vec2 drawable = drawableSize();
    // For a 540 by 960 window with a 1080 by 1920 drawable both factors are 2, so the cursor at
    // (270, 240) becomes (540, 1440) once y is flipped.
    const double sx = ww > 0 ? drawable.x / static_cast<float>(ww) : 1,
                 sy = wh > 0 ? drawable.y / static_cast<float>(wh) : 1;
    return Vec2(static_cast<float>(x * sx), static_cast<float>(drawable.y - y * sy));
}

std::optional<double> Window::nextFrame(FrameDriver& driver) {
    if (!window_ || glfwWindowShouldClose(window_)) return std::nullopt;
    if (nextFrame_ < 0) nextFrame_ = glfwGetTime();
    driver_ = &driver;
    glfwPollEvents();
    driver_ = nullptr;
    // Checked after the poll, so the last events are still delivered. Game time stops during a
    // pause, and the limit waits with it.
    if (timeLimit_ && engine_.time().time >= *timeLimit_) return std::nullopt;
    const double now = glfwGetTime();
    const double dt = lastTime_ < 0 ? 1.0 / 60 : now - lastTime_;
    lastTime_ = now;
    return dt;
}

void Window::present(FrameDriver& /*driver*/) {
    glfwSwapBuffers(window_);
    // Pace to the target frame rate (a swap interval is not honoured everywhere, e.g. Xvfb).
    const int fps = engine_.targetFrameRate() > 0 ? engine_.targetFrameRate() : 60;
    // Each deadline follows from the previous one, not from now, so small delays do not add up.
    // After a long stall it lies at most 0.25 s behind, which bounds the run of frames without a
    // wait.
    nextFrame_ = std::max(nextFrame_ + 1.0 / fps, glfwGetTime() - 0.25);
    const double wait = nextFrame_ - glfwGetTime();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace fr
