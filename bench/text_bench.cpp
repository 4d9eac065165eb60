/*
 * Times fr::format putting one growing integer into a short text.
 */
#include "platform/services/text.hpp"

#include <benchmark/benchmark.h>

static void BM_FormatPosition(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(fr::format("{0}th", ++i));
}
BENCHMARK(BM_FormatPosition);

BENCHMARK_MAIN();
