#pragma once
// A short demo of the runtime, built by code: what `scripts/play` shows until the game's
// scenes exist, and a smoke test of the runner.

#include <vector>

#include "platform/runtime/engine.hpp"

namespace fr::app {

std::vector<SceneDef> demoBuildList();

}  // namespace fr::app
