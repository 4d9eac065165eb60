#include "platform/services/culture.hpp"
#include "platform/services/number_text.hpp"

#include <benchmark/benchmark.h>

// The wallet formats its label on every Money gain: several times a frame while harvesting.
static void BM_FormatCurrency(benchmark::State& state) {
    const fr::Culture culture = *fr::findCulture("en-US");
    float money = 12345.67f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fr::formatCurrency(money, culture, 0));
        money += 1.25f;
    }
}
BENCHMARK(BM_FormatCurrency);

static void BM_FormatGeneral(benchmark::State& state) {
    const fr::Culture culture = *fr::findCulture("en-US");
    float money = -50.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fr::formatGeneral(money, culture));
        money -= 1.25f;
    }
}
BENCHMARK(BM_FormatGeneral);

BENCHMARK_MAIN();
