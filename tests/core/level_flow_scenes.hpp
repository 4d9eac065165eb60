#pragma once
// Code-built level scenes for the level-flow tests: a build list of N scenes, the last one
// the store, each race scene holding a GameManager with its screens and level label and,
// when asked, harvesters that run the level routing on wake and a harvester saver.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.hpp"
#include "core/harvester_saving.hpp"
#include "core/level_routing.hpp"
#include "platform/runtime/engine.hpp"

namespace fr::test {

// Runs the routing on wake, as the player's harvester does, and keeps every result.
class RoutingHarvester : public Behaviour {
    FR_COMPONENT(RoutingHarvester)
public:
    static inline std::vector<LevelRouting>* seen = nullptr;
    LevelRouting routing;
    void awake() override;
};

// Stands in for the race driver's save: records a "save" trace event.
class RecordingSaver : public Behaviour, public HarvesterSaving {
    FR_COMPONENT(RecordingSaver)
public:
    void awake() override { HarvesterSaving::registerSaver(this); }
    void SaveHarvest() override;
};

struct LevelScenes {
    int harvesters = 1;  // routing harvesters per race scene
    bool saver = false;  // a RecordingSaver in each race scene
    int gameManagers = 1;
};

// N scenes named "Level0" … and, last, "Store" (no GameManager there).
std::vector<SceneDef> levelBuildList(int sceneCount, LevelScenes setup = {});

// The build-list indices of the scenes loaded so far, from the trace.
std::vector<int> loadedScenes(Engine& engine);

// A seed whose first draw of rangeInclusive(0, hi) gives `value`.
std::uint64_t seedDrawing(int value, int hi);

struct LevelFlowTest : ::testing::Test {
    Engine engine;
    std::vector<LevelRouting> routings;
    LevelFlowTest() {
        engine.log().setEcho(nullptr);
        RoutingHarvester::seen = &routings;
    }
    ~LevelFlowTest() override { RoutingHarvester::seen = nullptr; }
    SettingsStore& settings() { return engine.settings(); }
    RecordingAnalytics& analytics() { return dynamic_cast<RecordingAnalytics&>(engine.analytics()); }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    int hooksFired(const std::string& field) {
        int count = 0;
        for (const TraceEvent& e : engine.trace().events()) count += e.kind == "hook" && e.field == field;
        return count;
    }
    bool logged(const std::string& text) { return engine.log().contains(text); }
};

}  // namespace fr::test
