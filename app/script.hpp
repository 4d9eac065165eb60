#pragma once
// Scripts: timed inputs for headless runs (docs/RUNNER.md). A script is a JSON list:
//   [{"at": 1.0, "press": "Canvas/Shop/Drawbar"},
//    {"at": 1.5, "key": "Space"},
//    {"at": 2.0, "tap": [270, 480]},  {"at": 2.1, "down": [10, 10]}, {"at": 2.2, "drag": [20, 10]},
//    {"at": 2.3, "up": [30, 10]},     {"at": 2.5, "button": "Tap"},
//    {"at": 3.0, "call": {"object": "Shop", "component": "Shop", "op": "BuyButton", "args": [0]}},
//    {"at": 5.0, "pause": 2.0},   (headless: the application paused for 2 s of the host's clock)
//    {"at": 9.0, "quit": true}]

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/engine.hpp"

namespace fr::app {

struct ScriptStep {
    enum class Kind { Press, Key, Tap, Down, Drag, Up, Button, Call, Pause, Quit };
    double at = 0;
    Kind kind = Kind::Quit;
    std::string path;       // Press, Call: object path
    std::string component;  // Call
    std::string op;         // Call
    nlohmann::json args;    // Call
    Key key = Key::None;
    std::string name;  // Button
    Vec2 point{0};
    double seconds = 0;  // Pause
};

// The largest script file read; a larger one, or one that is not a regular file, is refused
// unread.
inline constexpr std::size_t kMaxScriptBytes = 4u << 20;

// Reads a script file; on any fault returns false with one message per fault.
bool loadScript(const std::string& path, std::vector<ScriptStep>& steps, std::vector<std::string>& faults);

// Plays the steps that are due at the engine's current time, before each frame.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}
    // Runs the due steps; a step whose target cannot be found is logged, not fatal.
    void beforeFrame(Engine& engine);
    bool finished() const { return next_ >= steps_.size(); }
    // Paths that steps named and that did not exist at all (not even inactive) when they ran.
    const std::vector<std::string>& missing() const { return missing_; }
    // What a pause step does (the headless runner pauses the application for that long);
    // without it a pause step is logged and skipped.
    void setPause(std::function<void(double seconds)> pause) { pause_ = std::move(pause); }

private:
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    std::vector<std::string> missing_;
    std::function<void(double)> pause_;
    std::vector<Key> releaseKeys_;
    std::vector<std::string> releaseButtons_;
    bool releasePointer_ = false;
    Vec2 releaseAt_{0};
};

}  // namespace fr::app
