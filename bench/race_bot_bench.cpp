// The shipped race scene played by the bot headless, as `fieldrace --headless --bot` plays it
// (stored settings in a file of a fresh folder): simulated frames per second of wall time,
// against the same run as it was before (stays made for every trigger pair and offered to
// every trigger callback, the large boundary volume scanning every cell of the grid each
// step, the settings written behind on the frames' virtual clock), in the same iteration,
// with their ratio. Run it on one core: taskset -c N build/release/bench/race_bot_bench.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bot.hpp"
#include "fixtures/shipped_game.hpp"
#include "platform/desktop/file_settings.hpp"
#include "platform/physics/physics_system.hpp"

namespace {

constexpr int kFrames = 2 * 60 * 60;  // two simulated minutes

// Frames per wall second of one run from a first start; 0 if the scene does not load.
double framesPerSecond(bool before) {
    std::string folder = (std::filesystem::temp_directory_path() / "fieldrace-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return 0;
    double fps = 0;
    {
        fr::test::ShippedGame game(7);
        fr::Engine& engine = game.engine();
        fr::EngineScope scope(engine);
        engine.setSettings(std::make_unique<fr::SettingsStore>(
            std::make_unique<fr::FileSettingsBackend>(folder, &engine.log()), &engine.log()));
        fr::PhysicsSystem& physics = fr::PhysicsSystem::of(engine);
        if (before) {
            physics.setStaysForEveryone(true);
            physics.setSweepLargeTriggers(false);
            engine.setSettingsClock([&engine] { return engine.time().realtime; });
        }
        if (game.start(0)) {
            fr::app::Bot bot;
            game.driver().addBeforeFrame([&] { bot.beforeFrame(engine); });
            const auto begin = std::chrono::steady_clock::now();
            game.frames(kFrames);
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            fps = kFrames / wall;
        }
        engine.quit();
    }
    std::filesystem::remove_all(folder);
    return fps;
}

void BM_RaceWithTheBot(benchmark::State& state) {
    double now = 0, then = 0;
    for (auto _ : state) {
        const double a = framesPerSecond(false);
        const double b = framesPerSecond(true);
        if (a <= 0 || b <= 0) {
            state.SkipWithError("the race scene does not load");
            return;
        }
        now += a;
        then += b;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = now / runs;
    state.counters["before_frames_per_s"] = then / runs;
    state.counters["ratio"] = now / then;
}
BENCHMARK(BM_RaceWithTheBot)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
