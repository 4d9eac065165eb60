#pragma once
// Which level scene is played. The level scenes are the build-list indices 0 … N − 2 of a
// list of N scenes; the last scene (the store) is never a level. The first three levels
// are played in order; after them a randomly drawn level, kept in "LastRandomLevel" until
// the next win.

#include <optional>
#include <string>
#include <vector>

namespace fr {

class Engine;

// The routing state a harvester keeps from its wake.
struct LevelRouting {
    int curLevel = 0;              // build-list index of the active scene
    int savedLevel = 0;            // the level the stored progress asks for
    bool completedLevels = false;  // true once the first three levels are behind
};

// Runs the routing from a harvester's wake; may request another scene (it loads at the end
// of the frame, the rest of the scene's start-up still runs).
void runLevelRouting(Engine& engine, LevelRouting& routing);

// True when `index` is a level scene of the build list (0 … N − 2).
bool isLevelScene(const Engine& engine, int index);
// A random level scene (0 … N − 2, both inclusive); none when the list holds no level.
std::optional<int> drawLevelScene(Engine& engine);
// The build list's faults for the level flow, one message each (empty: sound).
std::vector<std::string> levelFlowBuildListFaults(int sceneCount);

}  // namespace fr
