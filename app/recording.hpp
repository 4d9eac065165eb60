#pragma once
// A recording: the seed, the start, every frame's clock and every input of a run with its
// frame, written as a runner script, so that what a tester or player did replays headless
// bit for bit (`fieldrace --record FILE`, the page's fieldrace_save_recording(); docs/RUNNER.md).

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/frame_driver.hpp"
#include "script.hpp"

namespace fr::app {

class Recorder {
public:
    // Starts recording the run of `engine` from now, before its first scene `scene` loads:
    // the seed the engine was made with, the screen, culture and stored settings as they are.
    Recorder(Engine& engine, std::uint64_t seed, bool bot, std::string scene);
    // The frames and pauses of the driver that runs the game.
    void attach(FrameDriver& driver);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Before each frame, ahead of the script and the bot: the screen size, if it changed.
    void beforeFrame();
    // The script's steps that are no inputs (their inputs are recorded as they are queued).
    void scriptStep(const ScriptStep& step);
    // While false, queued inputs are not recorded (the bot's: the replay's bot makes them).
    void setCapturing(bool capturing) { capturing_ = capturing; }
    // The recording as a runner script.
    nlohmann::json script() const;

    static constexpr std::size_t kMaxFrames = 2'000'000;  // about nine hours at 60 frames a second

private:
    void add(ScriptStep step);
    Engine& engine_;
    FrameDriver* driver_ = nullptr;
    RecordedRun run_;
    std::vector<ScriptStep> steps_;
    Vec2 screen_{0};
    bool capturing_ = true;
    bool beforeFrame_ = false;  // between the driver's before-frame calls and the frame
    bool full_ = false;
};

}  // namespace fr::app
