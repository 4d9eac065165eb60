#pragma once
#include <string>

#include "options.hpp"

namespace fr::app {

// Runs the game (or the demo) as the options say; returns the process exit status.
int run(const RunOptions& options);
// Registers every component type of the runtime and the game (scene files name them).
void registerAllTypes();
// The assets folder the runner uses when none is given.
std::string defaultAssetsRoot();

}  // namespace fr::app
