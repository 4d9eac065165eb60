#pragma once
#include <string>

#include "game_types.hpp"
#include "options.hpp"

namespace fr::app {

// Runs the game (or the demo) as the options say; returns the process exit status.
int run(const RunOptions& options);
// The extra scenes of the assets' catalogue, one a line ("  NAME  TITLE"), for --help.
std::string catalogueHelp(const RunOptions& options);

}  // namespace fr::app
