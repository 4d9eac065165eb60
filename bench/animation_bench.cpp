// CPU time of the animation step with 200 people of the shipped person template, each with
// both layers playing: a walk on layer 0 (the five variants in turn) and the carrying pose
// on layer 1. "Carrying" holds layer 1 at weight 1 (its arms replace the walk's), "Blending"
// at 0.5 (both layers sampled and mixed, the dearest case); "Frame" is the whole engine
// frame around the same step. "RaceLevel" is the step in the first race level: the
// harvester's reel and rumble, and 900 pooled crop plants standing grown. The goal is under
// 0.5 ms a step for the people on one core:
//   taskset -c 2 build/release/bench/animation_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/animation/animation_system.hpp"
#include "platform/animation/animator.hpp"
#include "platform/runtime/components.hpp"
#include "platform/scene_file/build_list.hpp"
#include "platform/scene_file/scene_loader.hpp"
#include "runner.hpp"

namespace {

using namespace fr;

constexpr int kPeople = 200;

struct Street {
    Engine engine;
    bool ready = false;

    explicit Street(float carryWeight) {
        registerPlatformComponents(TypeRegistry::global());
        engine.log().setEcho(nullptr);
        std::vector<std::string> faults;
        if (!loadSceneText(engine, AssetFiles(std::string(FR_SOURCE_DIR) + "/assets"), "street.json",
                           R"({"templateFiles": ["templates/person.json"], "objects": []})", faults)) {
            std::fprintf(stderr, "animation_bench: %s\n", faults.empty() ? "no scene" : faults.front().c_str());
            return;
        }
        SceneObject* person = engine.findObject("Person", true);
        for (int i = 0; i < kPeople; ++i) {
            const int row = i / 20;  // twenty people a row
            SceneObject* copy =
                engine.instantiate(*person, Vec3(static_cast<float>(i % 20), 0, static_cast<float>(row)),
                                   eulerToQuat(Vec3(0, static_cast<float>(i * 37 % 360), 0)));
            auto* a = copy->getComponent<Animator>();
            a->setInteger("Walk", i % 5);
            a->setInteger("Idle", i % 4);
            a->setFloat("Moving", 2);
            a->setLayerWeight(1, carryWeight);
        }
        // Past the blends from the idles into the walks.
        for (int f = 0; f < 60; ++f) engine.frame(1.0 / 60);
        ready = engine.animation().liveCount() == kPeople;
    }
};

void run(benchmark::State& state, float carryWeight, bool wholeFrame) {
    Street street(carryWeight);
    if (!street.ready) {
        state.SkipWithError("the person template did not load");
        return;
    }
    for (auto _ : state) {
        if (wholeFrame)
            street.engine.frame(1.0 / 60);
        else
            street.engine.animation().step(1.0f / 60);
    }
    state.counters["people"] = kPeople;
}

void BM_AnimatePeopleCarrying(benchmark::State& state) {
    run(state, 1, false);
}
void BM_AnimatePeopleBlending(benchmark::State& state) {
    run(state, 0.5f, false);
}
void BM_AnimatePeopleFrame(benchmark::State& state) {
    run(state, 0.5f, true);
}

void BM_AnimateRaceLevel(benchmark::State& state) {
    app::registerAllTypes();
    Engine engine;
    engine.log().setEcho(nullptr);
    std::vector<std::string> faults;
    engine.setBuildList(loadBuildList(AssetFiles(app::defaultAssetsRoot()), "build_list.json", faults));
    if (!engine.loadSceneNow(0)) {
        state.SkipWithError("the race level did not load");
        return;
    }
    for (int f = 0; f < 120; ++f) engine.frame(1.0 / 60);
    for (auto _ : state) engine.animation().step(1.0f / 60);
    state.counters["animators"] = static_cast<double>(engine.animation().liveCount());
}

BENCHMARK(BM_AnimatePeopleCarrying)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatePeopleBlending)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatePeopleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimateRaceLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
