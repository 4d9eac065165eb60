// One simulated minute of the shipped race scene from a first start, headless: 3600 frames
// of 1/60 s (3000 fixed steps) with the field laid ahead, the loaders harvesting and the
// boundary recycling plants and scenery. The figure is frames per second of wall time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "fixtures/shipped_game.hpp"
#include "platform/runtime/engine.hpp"

namespace {

void BM_RaceMinute(benchmark::State& state) {
    constexpr int kFrames = 3600;
    double frameSeconds = 0;
    double loadSeconds = 0;
    for (auto _ : state) {
        fr::test::ShippedGame game;  // the build list read, every type registered
        fr::Engine& engine = game.engine();
        const auto begin = std::chrono::steady_clock::now();
        if (!game.start(0)) {
            state.SkipWithError("the race scene does not load");
            return;
        }
        engine.frame(1.0 / 60);  // the starts: the pool fills, the first row is laid
        const auto started = std::chrono::steady_clock::now();
        for (int i = 1; i < kFrames; ++i) engine.frame(1.0 / 60);
        const auto end = std::chrono::steady_clock::now();
        loadSeconds += std::chrono::duration<double>(started - begin).count();
        frameSeconds += std::chrono::duration<double>(end - started).count();
        benchmark::DoNotOptimize(engine.objects().size());
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = (kFrames - 1) * runs / frameSeconds;
    state.counters["minute_s"] = (frameSeconds + loadSeconds) / runs;
    state.counters["start_ms"] = 1000 * loadSeconds / runs;
}
BENCHMARK(BM_RaceMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
