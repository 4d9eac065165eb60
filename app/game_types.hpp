#pragma once
// Every component type of the runtime, the game and the demo, registered by name for the
// scene files (desktop runner and web entry point alike).

namespace fr::app {

void registerAllTypes();

}  // namespace fr::app
