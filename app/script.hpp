#pragma once
// Scripts: timed inputs and checks for runs (docs/RUNNER.md). A script is a JSON list:
//   [{"at": 1.0, "press": "Canvas/Shop/Drawbar"},
//    {"at": 1.5, "key": "Space"},
//    {"at": 2.0, "tap": [270, 480]},  {"at": 2.1, "down": [10, 10]}, {"at": 2.2, "drag": [20, 10]},
//    {"at": 2.3, "up": [30, 10]},     {"at": 2.5, "button": "Tap"},
//    {"at": 2.6, "tap": "Field/Crate"},  (a world object or a screen element by path)
//    {"at": 3.0, "call": {"object": "Shop", "component": "Shop", "op": "BuyButton", "args": [0]}},
//    {"at": 3.1, "get": {"object": "Wallet", "component": "TouchManager", "field": "Money"}},
//    {"at": 3.2, "set": {"object": "Wallet", "component": "TouchManager", "field": "Money", "value": 50}},
//    {"at": 5.0, "pause": 2.0},   (headless: the application paused for 2 s of the host's clock)
//    {"at": 9.0, "quit": true}]
// A recording (--record) is a script too: its first step carries the run's seed, scene,
// screen, culture, stored settings and frame clock, and its inputs carry their frame.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/engine.hpp"

namespace fr::app {

struct ScriptStep {
    enum class Kind {
        Press,
        Key,
        KeyDown,
        KeyUp,
        Tap,
        Down,
        Drag,
        Up,
        Button,
        ButtonDown,
        ButtonUp,
        Call,
        Get,
        Set,
        Pause,
        HostPause,
        Screen,
        Quit
    };
    double at = 0;
    std::int64_t frame = -1;  // runs before this frame (recordings); -1: by `at`
    Kind kind = Kind::Quit;
    std::string path;       // Press, Call, Get, Set: object path; Tap … Up: the object to point at, if any
    std::string component;  // Call, Get, Set
    std::string op;         // Call; Get, Set: the field
    nlohmann::json args;    // Call: the arguments; Set: the value
    Key key = Key::None;
    std::string name;    // Button, ButtonDown, ButtonUp
    Vec2 point{0};       // Tap … Up (without a path), Screen
    int pointer = 0;     // Tap … Up: the pointer button
    bool flag = false;   // Pause without seconds: paused (true) or resumed
    double seconds = 0;  // Pause: paused for so long (headless), 0: by `flag`
};

// The run a recording was made of: the replay starts the same way and plays the same clock.
struct RecordedRun {
    std::uint64_t seed = 1;
    std::string scene;
    Vec2 screen{540, 960};
    std::string culture;
    std::string settings;       // the stored settings at the start, in the file format
    std::vector<double> clock;  // the seconds of every frame
    bool bot = false;           // the bot played too
};

// The largest script file read; a larger one, or one that is not a regular file, is refused
// unread. A recording may be larger, up to kMaxRecordingBytes.
inline constexpr std::size_t kMaxScriptBytes = 4u << 20;
inline constexpr std::size_t kMaxRecordingBytes = 64u << 20;

// Reads a script file; on any fault returns false with one message per fault. A recording's
// run goes to `run`.
bool loadScript(const std::string& path, std::vector<ScriptStep>& steps, std::vector<std::string>& faults,
                std::optional<RecordedRun>* run = nullptr);
bool parseScript(const std::string& text, const std::string& name, std::vector<ScriptStep>& steps,
                 std::vector<std::string>& faults, std::optional<RecordedRun>* run = nullptr);

// Plays the steps that are due at the engine's current time (or frame), before each frame.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}
    // Runs the due steps; a step whose target cannot be found is logged, not fatal.
    void beforeFrame(Engine& engine);
    bool finished() const { return next_ >= steps_.size(); }
    // Sees every step that runs, with the frame it runs before (a recording keeps them).
    void setListener(std::function<void(const ScriptStep&)> listener) { listener_ = std::move(listener); }
    // Paths that steps named and that did not exist at all (not even inactive) when they ran.
    const std::vector<std::string>& missing() const { return missing_; }
    // What a pause step does (the headless runner pauses the application for that long);
    // without it a pause step is logged and skipped.
    void setPause(std::function<void(double seconds)> pause) { pause_ = std::move(pause); }

private:
    void run(Engine& engine, const ScriptStep& step);
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    std::vector<std::string> missing_;
    std::function<void(double)> pause_;
    std::vector<Key> releaseKeys_;
    std::vector<std::string> releaseButtons_;
    bool releasePointer_ = false;
    Vec2 releaseAt_{0};
    int releaseButton_ = 0;
    std::function<void(const ScriptStep&)> listener_;
};

// A step as the script file writes it (recordings).
nlohmann::json stepJson(const ScriptStep& step);

}  // namespace fr::app
