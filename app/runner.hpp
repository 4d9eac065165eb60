#pragma once
#include <string>

#include "game_types.hpp"
#include "options.hpp"
#include "platform/runtime/engine.hpp"

namespace fr::app {

// Runs the game (or the demo) as the options say; returns the process exit status.
int run(const RunOptions& options);
// The extra scenes of the assets' catalogue, one a line ("  NAME  TITLE"), for --help.
std::string catalogueHelp(const RunOptions& options);
// The paragraph that ends a headless run: the scene and level, the race position, Money,
// Golden, the train, the upgrades, the bot's purchases (negative: no bot) and the races won
// since `levelBefore` (the stored "MaxLevelAlready" at the start).
std::string runSummary(fr::Engine& engine, std::int64_t purchases, std::int32_t levelBefore);

}  // namespace fr::app
