// One simulated minute of the shipped store scene with fifty customers, headless: two open
// stores whose lines start with 24 customers each (the stored "MaxPessoas" at the scene's
// limit), topped up to fifty, walking, queueing, buying and coming round. The figure is
// simulated frames per second of wall time.

#include <benchmark/benchmark.h>

#include <chrono>

#include "fixtures/shipped_game.hpp"
#include "platform/runtime/engine.hpp"
#include "store/line_store.hpp"
#include "store/people.hpp"
#include "store/store_manager.hpp"

namespace {

constexpr int kCustomers = 50;

void BM_StoreSceneFiftyCustomers(benchmark::State& state) {
    constexpr int kFrames = 3600;
    double frameSeconds = 0;
    double purchases = 0;
    for (auto _ : state) {
        fr::test::ShippedGame game;
        fr::Engine& engine = game.engine();
        fr::SettingsStore& store = engine.settings();
        store.setInt("MaxLevelAlready", 1);
        store.setInt("StoreIsOpened_0", 1);
        store.setInt("MaxPessoas", 24);
        if (!game.start(5)) {
            state.SkipWithError("the store scene does not load");
            return;
        }
        game.seconds(1.1);  // the lines make their customers one second in
        fr::EngineScope scope(engine);
        fr::StoreManager* manager = fr::StoreManager::Instance.get();
        const auto made = static_cast<std::int32_t>(engine.findComponents<fr::People>().size());
        if (!manager || manager->lineStores.empty() || made > kCustomers) {
            state.SkipWithError("the store scene has no lines, or more customers than the figure");
            return;
        }
        manager->lineStores[0]->CreateNewPeoples(kCustomers - made, true);
        const float money = manager->money;
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) engine.frame(1.0 / 60);
        const auto end = std::chrono::steady_clock::now();
        frameSeconds += std::chrono::duration<double>(end - begin).count();
        purchases += static_cast<double>(manager->money - money);
        benchmark::DoNotOptimize(engine.objects().size());
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = kFrames * runs / frameSeconds;
    state.counters["money_a_minute"] = purchases / runs;
}
BENCHMARK(BM_StoreSceneFiftyCustomers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
