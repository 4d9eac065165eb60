#include "core/level_routing.hpp"

#include "core/stored_keys.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {
namespace {

std::string levelRange(const Engine& engine) {
    const int n = engine.sceneCount();
    if (n < 2) return "none: the build list holds " + std::to_string(n) + (n == 1 ? " scene" : " scenes");
    return "0 … " + std::to_string(n - 2);
}

}  // namespace

bool isLevelScene(const Engine& engine, int index) {
    return index >= 0 && index <= engine.sceneCount() - 2;
}

std::optional<int> drawLevelScene(Engine& engine) {
    const int n = engine.sceneCount();
    if (n < 2) return std::nullopt;
    return engine.random().rangeInclusive(0, n - 2);
}

std::vector<std::string> levelFlowBuildListFaults(int sceneCount) {
    const std::string held =
        "the build list holds " + std::to_string(sceneCount) + (sceneCount == 1 ? " scene" : " scenes");
    if (sceneCount < 2) return {held + "; the level flow needs at least 2: the levels, then the store scene last"};
    if (sceneCount < 4) return {held + "; the first three levels (0, 1 and 2) need at least 4, the store scene last"};
    return {};
}

void runLevelRouting(Engine& engine, LevelRouting& routing) {
    SettingsStore& settings = engine.settings();
    routing.savedLevel = keys::read(settings, keys::CurrentLevelSaved);
    routing.curLevel = engine.activeSceneIndex();
    // A scene of the catalogue (a showcase, a board, a kit) is no level: it is played as it
    // is, and nothing is drawn or routed from it.
    if (routing.curLevel < 0) return;

    if (routing.savedLevel > 2) {
        routing.completedLevels = true;
        std::optional<int> level;
        if (keys::has(settings, keys::LastRandomLevel)) {
            const int stored = keys::read(settings, keys::LastRandomLevel);
            if (isLevelScene(engine, stored))
                level = stored;
            else
                engine.log().write("level flow: stored \"LastRandomLevel\" " + std::to_string(stored) +
                                   " is not a level scene (" + levelRange(engine) + "); a new level is drawn");
        }
        if (!level) level = drawLevelScene(engine);
        // With no level scene to draw from, the stored level stays and nothing is loaded.
        if (level) {
            routing.savedLevel = *level;
            keys::write(settings, keys::LastRandomLevel, *level);
        }
    }

    if (routing.completedLevels) {
        // The random phase moves on only from scene 0; any other scene is played as it is.
        if (routing.curLevel == 0 && routing.savedLevel != 0 && isLevelScene(engine, routing.savedLevel))
            engine.loadScene(routing.savedLevel);
        return;
    }
    if (routing.curLevel == routing.savedLevel) return;
    if (isLevelScene(engine, routing.savedLevel)) {
        engine.loadScene(routing.savedLevel);
        return;
    }
    // A stored level that is no level scene here (a damaged key, a short build list): scene 0
    // moves on to a drawn level and every other scene stays, as in the random phase. A drawn
    // level loaded from any scene would draw again at its own wake, without end.
    engine.log().write("level flow: stored \"CurrentLevelSaved\" " + std::to_string(routing.savedLevel) +
                       " is not a level scene (" + levelRange(engine) + ")" +
                       (routing.curLevel == 0 ? "; a level is drawn" : "; this level is played"));
    if (routing.curLevel != 0) return;
    if (std::optional<int> level = drawLevelScene(engine); level && *level != 0) engine.loadScene(*level);
}

}  // namespace fr
