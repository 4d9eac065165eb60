#pragma once
// Every component type of the runtime, the game and the demo, registered by name for the
// scene files (desktop runner and web entry point alike).

#include <string>

namespace fr::app {

void registerAllTypes();
// The assets folder of the source tree (the runner's default, and the tests' and benchmarks').
std::string defaultAssetsRoot();

}  // namespace fr::app
