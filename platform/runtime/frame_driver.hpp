#pragma once
// One frame loop for every platform. The frame driver asks its host for the clock, runs what
// comes before each frame (the bot, a script), the engine's frame, then lets the host present
// it. Hosts: the desktop window (platform/desktop/window), the headless run
// (platform/headless/headless_host), the screenshot run (platform/headless/screenshot_host),
// the browser (platform/web/web_runner), and the NullHost below that tests use. A host hands
// what its platform reports to the driver: pointer and key events go the way a finger's go
// (input), the application's pause and an end request to its pause source (setPaused,
// endPaused).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/engine.hpp"

namespace fr {

class FrameDriver;

class Host {
public:
    virtual ~Host() = default;
    // The clock, before each frame: the seconds the next frame lasts, or nothing to end the
    // run. The platform's events since the last frame reach the driver here.
    virtual std::optional<double> nextFrame(FrameDriver& driver) = 0;
    // The presenter, after each frame run: shows it (a buffer swap, a capture).
    virtual void present(FrameDriver& /*driver*/) {}
};

class FrameDriver {
public:
    FrameDriver(Engine& engine, Host& host) : engine_(engine), host_(host) {}
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    Engine& engine() const { return engine_; }
    // Runs before each frame, on the engine's clock (the bot, a script, the page's canvas size).
    void addBeforeFrame(std::function<void()> call) { beforeFrame_.push_back(std::move(call)); }

    // The input source: a platform event, queued for the next frame, where pointer presses
    // find what lies under them once (screen elements, then colliders) and the field tap
    // (platform/ui/field_tap) sees them.
    void input(InputEvent event) { engine_.input().queue(std::move(event)); }
    // The pause source: the application goes to the background (true) or comes back. While
    // paused no frame runs; the time it lasts is never played.
    void setPaused(bool paused) {
        if (pauseListener_ && paused != engine_.paused()) pauseListener_(paused);
        engine_.setPaused(paused);
    }
    // See the seconds of every frame run and every pause or resume (a recording keeps them).
    void setFrameListener(std::function<void(double seconds)> listener) { frameListener_ = std::move(listener); }
    void setPauseListener(std::function<void(bool paused)> listener) { pauseListener_ = std::move(listener); }
    // The run ends as a phone killing a paused app (SIGTERM, SIGINT): the line goes to the
    // log, the pause callbacks run and the stored settings are written.
    void endPaused(const std::string& why);
    // Asked before each frame, after the host's events: true ends the run with endPaused(why).
    void setEndRequest(std::function<bool()> requested, std::string why) {
        endRequested_ = std::move(requested);
        endWhy_ = std::move(why);
    }

    // One pass: the host's clock and events, the frame (none while paused), its presenting.
    // False once the run is over.
    bool step();
    // Steps until the run is over.
    void run();
    bool ended() const { return ended_ || engine_.hasQuit(); }
    // Frames run so far.
    std::int64_t frames() const { return frames_; }

private:
    Engine& engine_;
    Host& host_;
    std::vector<std::function<void()>> beforeFrame_;
    std::function<bool()> endRequested_;
    std::function<void(double)> frameListener_;
    std::function<void(bool)> pauseListener_;
    std::string endWhy_;
    std::int64_t frames_ = 0;
    bool ended_ = false;
};

// The null host: a virtual clock of fixed frames, no events, nothing presented; the run ends
// after `frames` frames (never without a limit, until the game quits). Tests and the
// headless run use it.
class NullHost : public Host {
public:
    explicit NullHost(double frameSeconds = 1.0 / 60, std::optional<std::int64_t> frames = std::nullopt)
        : frameSeconds_(frameSeconds), frames_(frames) {}
    std::optional<double> nextFrame(FrameDriver& driver) override;
    double frameSeconds() const { return frameSeconds_; }

private:
    double frameSeconds_;
    std::optional<std::int64_t> frames_;
    std::int64_t given_ = 0;
};

}  // namespace fr
