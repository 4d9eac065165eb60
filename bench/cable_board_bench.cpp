// The shipped cable board with every slot full and every plug in play, headless: the six
// cables of the stored counts, five of them plugged and paying (labels, pulses, the wallet)
// and one dragged back and forth by a finger, its tube rebuilt every frame. The figure is
// simulated frames (1/60 s) per second of wall time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "cables/cable.hpp"
#include "cables/cable_grable.hpp"
#include "cables/plug_script.hpp"
#include "cables/plugs_manager.hpp"
#include "game_types.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/scene_file/scene_loader.hpp"

namespace {

fr::Vec2 screenPoint(fr::Engine& engine, fr::Vec3 world) {
    const fr::Vec3 p = fr::Camera::main(engine)->worldToScreenPoint(world, engine.screenSize());
    return fr::Vec2(p.x, p.y);
}

void BM_CableBoardFull(benchmark::State& state) {
    constexpr int kFrames = 3600;
    fr::app::registerAllTypes();
    double frameSeconds = 0;
    std::size_t objects = 0;
    for (auto _ : state) {
        fr::Engine engine;
        engine.log().setEcho(nullptr);
        engine.setScreenSize(fr::Vec2(540, 960));
        engine.settings().setInt("Pipes0", 2);
        engine.settings().setInt("Pipes1", 2);
        engine.settings().setInt("Pipes2", 2);
        engine.settings().setInt("CurrentPlug", 8);
        std::vector<std::string> faults;
        if (!fr::loadSceneFile(engine, fr::AssetFiles(fr::app::defaultAssetsRoot()), "scenes/cables.json", faults)) {
            state.SkipWithError("the cable board does not load");
            return;
        }
        engine.frame(1.0 / 60);
        engine.frame(1.0 / 60);
        std::vector<fr::CableGrable*> ends;
        for (fr::Cable* c : engine.findComponents<fr::Cable>())
            ends.push_back(c->object().getComponentInChildren<fr::CableGrable>());
        fr::PlugsManager* plugs = engine.findComponent<fr::PlugsManager>();
        if (ends.size() != 6 || !plugs) {
            state.SkipWithError("the board is not full");
            return;
        }
        for (std::size_t i = 0; i + 1 < ends.size(); ++i) ends[i]->atach(*plugs->plugs[i].get());
        fr::CableGrable& dragged = *ends.back();
        engine.input().queue({fr::InputEvent::Type::PointerDown,
                              fr::Key::None,
                              screenPoint(engine, dragged.object().position()),
                              0,
                              {}});
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            if (i % 30 == 0) {  // the finger swings across the middle of the table
                const float x = (i / 30) % 2 == 0 ? -3.0f : 3.0f;
                engine.input().queue(
                    {fr::InputEvent::Type::PointerMove, fr::Key::None, screenPoint(engine, fr::Vec3(x, 0, -2)), 0, {}});
            }
            engine.frame(1.0 / 60);
        }
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        objects = engine.objects().size();
        benchmark::DoNotOptimize(objects);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = kFrames * runs / frameSeconds;
    state.counters["frame_us"] = 1e6 * frameSeconds / (kFrames * runs);
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_CableBoardFull)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
