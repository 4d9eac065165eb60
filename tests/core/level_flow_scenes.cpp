/*
 * Builds the scene list whose setup functions create managers, savers and routing harvesters on
 * each load, and reads back what happened. The harvesters append their routing results to a vector
 * lent by the fixture, while loads and saves are found in the engine's trace.
 */
#include "level_flow_scenes.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "platform/ui/label.hpp"

namespace fr::test {

void RoutingHarvester::awake() {
    runLevelRouting(engine(), routing);
    if (seen) seen->push_back(routing);
}

// Goes into the same trace as the hook events, which lets a test check that the save came before a
// hook.
void RecordingSaver::SaveHarvest() {
    engine().trace().record(TraceEvent{"save", object().path(), "RecordingSaver", "", -1, ""});
}

FR_DEFINE_COMPONENT(RoutingHarvester)
FR_DEFINE_COMPONENT(RecordingSaver)

std::vector<SceneDef> levelBuildList(int sceneCount, LevelScenes setup) {
    std::vector<SceneDef> list;
    for (int i = 0; i < sceneCount; ++i) {
        // The last scene is the store unless it is the sole one: index 5 of 6 scenes, while a list
        // of 1 keeps Level0 as a race scene.
        const bool store = sceneCount > 1 && i == sceneCount - 1;
        list.push_back(SceneDef{store ? "Store" : "Level" + std::to_string(i), [store, setup](Engine& e) {
                                    if (store) return true;
                                    for (int g = 0; g < setup.gameManagers; ++g) {
                                        auto* gm = e.createObject("GameManager")->addComponent<GameManager>();
                                        SceneObject* win = e.createObject("Win");
                                        win->setActive(false);
                                        SceneObject* lose = e.createObject("Lose");
                                        lose->setActive(false);
                                        gm->uiWin = win;
                                        gm->uiLose = lose;
                                        gm->uiLevelName = e.createObject("LevelName")->addComponent<Label>();
                                    }
                                    if (setup.saver) e.createObject("Driver")->addComponent<RecordingSaver>();
                                    for (int h = 0; h < setup.harvesters; ++h)
                                        e.createObject("Harvester")->addComponent<RoutingHarvester>();
                                    return true;
                                }});
    }
    return list;
}

std::vector<int> loadedScenes(Engine& engine) {
    std::vector<int> out;
    for (const TraceEvent& e : engine.trace().events())
        if (e.kind == "scene") out.push_back(e.index);
    return out;
}

std::uint64_t seedDrawing(int value, int hi) {
    // Tries seeds from 1 upwards, so equal arguments give equal seeds. A value outside 0 to hi
    // would never be drawn and the loop would not end.
    for (std::uint64_t seed = 1;; ++seed)
        if (Random(seed).rangeInclusive(0, hi) == value) return seed;
}

}  // namespace fr::test
