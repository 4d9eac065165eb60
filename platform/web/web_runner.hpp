#pragma once
// Runs an engine in the browser, as a host of the frame driver
// (platform/runtime/frame_driver.hpp): one engine frame per browser animation frame
// (emscripten_set_main_loop, never a blocking loop), the page's visibility as the
// application pause, and the state the page and its tests read through the exported C
// function fieldrace_state_json().
//
// Pause: a hidden page ("visibilitychange" to hidden, or "pagehide") pauses the engine,
// which runs the pause callbacks and persists the stored settings at once; visible again
// resumes it. A phone held sideways (the page shows its "turn your phone" hint) pauses it
// the same way until it is upright again. Hidden time is not game time: the first frame
// after a resume has the delta of one display frame.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/frame_driver.hpp"

namespace fr {

// A named part of the state JSON (the game adds balances, race position, train, ...).
using StateProvider = std::function<nlohmann::json()>;

class WebRunner final : public Host {
public:
    explicit WebRunner(Engine& engine);
    ~WebRunner() override;
    WebRunner(const WebRunner&) = delete;
    WebRunner& operator=(const WebRunner&) = delete;

    // Listens to the page's visibility and starts the browser's frame loop. Does not return
    // to the caller (emscripten unwinds main); the runner must outlive main.
    void run();

    // Called before every engine frame (the canvas size follows its CSS size here).
    void setBeforeFrame(std::function<void()> beforeFrame) { driver_.addBeforeFrame(std::move(beforeFrame)); }
    // The frame driver: the page's input goes to driver().input().
    FrameDriver& driver() { return driver_; }
    // Adds or replaces the state part `name`; the built-in parts are "scene", "frame",
    // "time", "paused" and "settings".
    void addStateProvider(std::string name, StateProvider provider);
    // {"scene":{"name":"DemoField","index":0},"frame":12,"time":0.2,"paused":false,
    //  "settings":{...the stored settings document...},
    //  "cpu":{"frames":12,"frameMs":41.5}, ...the providers' parts}
    // "cpu" adds up the browser's performance clock over every engine frame run so far
    // (logic, building the draw lists and the GL calls; the renderer's part tells the last).
    std::string stateJson() const;

    // One browser frame at `nowMs` (milliseconds of any monotonic clock).
    void frame(double nowMs);
    std::optional<double> nextFrame(FrameDriver& driver) override;
    void present(FrameDriver& driver) override;
    // The page was hidden (true) or shown again (false).
    void pageHidden(bool hidden);
    // The phone was turned sideways (true) or upright again (false).
    void pageTurned(bool turned);
    // Whether a race level runs and is not paused (the page keeps the screen awake then):
    // every scene of the build list but the last, the store scene.
    bool raceRunning() const;
    Engine& engine() { return engine_; }

    // The runner of the page, or null.
    static WebRunner* current();

private:
    Engine& engine_;
    FrameDriver driver_;
    std::vector<std::pair<std::string, StateProvider>> providers_;
    double nowMs_ = 0;
    std::int64_t framesTimed_ = 0;
    double frameMsTotal_ = 0;
    double lastMs_ = -1;  // none: the next frame is the first one, or the first after a resume
    bool firstFrameShown_ = false;
    bool hidden_ = false;
    bool turned_ = false;
    void applyPause(const char* why);
};

}  // namespace fr

extern "C" {
// The state JSON of the running page (WebRunner::stateJson). The text stays valid until the
// next call. `{}` when no runner runs.
const char* fieldrace_state_json();
// 1 while a race level runs (WebRunner::raceRunning), else 0.
int fieldrace_race_running();
}
