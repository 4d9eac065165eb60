#pragma once
// The runner's command line (docs/RUNNER.md).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fr::app {

struct RunOptions {
    bool headless = false;
    bool demo = false;              // the runtime demo scenes instead of the game
    std::optional<double> seconds;  // simulated seconds to run (headless); none: until quit
    std::uint64_t seed = 1;
    std::string dataDir;    // empty: the user's data folder
    std::string culture;    // empty: the system culture
    std::string scene;      // name or build-list index to start in
    std::string sceneFile;  // a scene file to run alone
    std::string assets;     // the assets folder (default: next to the executable's sources)
    std::string script;     // timed inputs (JSON)
    std::string trace;      // JSON-lines trace output
    bool dumpSettings = false;
    bool dumpState = false;     // print every active object's reflected fields at the end
    bool traceDetails = false;  // the trace's detailed events (settings, show/hide, animators, money, ...)
    std::string record;         // write the run's inputs as a replayable script
    double fps = 60;            // virtual frames per second of headless runs
    bool bot = false;           // a simple player buys and boosts (app/bot.hpp)
    std::string player;         // a player model for balancing (implies bot); empty: the simple bot
    double away = 1800;         // the returning player's time away, seconds
    int windowWidth = 540;      // the window (or the screenshot), pixels; portrait by default
    int windowHeight = 960;
    std::string screenshot;  // a PNG of the frame at `at` seconds, rendered offscreen
    double at = 1;           // simulated seconds of the screenshot
    std::string audioOut;    // headless: the mix of every frame into a 16-bit WAV
    bool help = false;
};

// Parses argv; on a bad argument returns nothing and sets `error`.
std::optional<RunOptions> parseOptions(const std::vector<std::string>& args, std::string& error);
const char* usage();

}  // namespace fr::app
