// The pool's request with its index against the plain first-fit scan, over 10 000 copies of
// four crop templates (4 000, 3 000, 2 000, 1 000) in a race-like state: about three quarters
// of each crop laid (shown), the plants harvested at random from the oldest block of 360 and
// laid again. Both answers are compared on every request; a difference stops the benchmark.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "fields/object_pooler.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::array<const char*, 4> kCrops = {"Maize", "Wheat", "Soy", "Cane"};
constexpr std::array<int, 4> kCopies = {4000, 3000, 2000, 1000};
constexpr std::size_t kBlock = 360;

struct PoolScene {
    fr::Engine engine;
    fr::ObjectPooler* pool = nullptr;
    std::array<std::string, 4> names;
    std::array<std::vector<fr::SceneObject*>, 4> laid;  // shown copies of each crop, oldest first
    fr::Random random{2024};

    PoolScene() {
        engine.log().setEcho(nullptr);
        fr::SceneObject* holder = engine.createObject("Pool");
        pool = holder->addComponent<fr::ObjectPooler>();
        for (std::size_t i = 0; i < kCrops.size(); ++i) {
            fr::SceneObject* crop = engine.createTemplate(kCrops[i]);
            engine.createTemplate("Plant", crop);
            pool->itemsToPool.push_back({fr::ObjectRef(crop), kCopies[i], false});
            names[i] = std::string(kCrops[i]) + "(Clone)";
        }
        engine.frame(0.02);
        for (int op = 0; op < 40000; ++op) step();
    }
    void step() {
        const auto crop = static_cast<std::size_t>(random.rangeInclusive(0, 3));
        lay(crop, pool->GetPooledObject(names[crop]));
    }
    // One plant laid (the copy the pool gave, shown) and, once three quarters of its crop
    // are out, one harvested (hidden) from the oldest block.
    void lay(std::size_t crop, fr::SceneObject* copy) {
        auto& out = laid[crop];
        if (copy) {
            copy->setActive(true);
            out.push_back(copy);
        }
        if (out.size() * 4 > static_cast<std::size_t>(kCopies[crop]) * 3) {
            const auto last = static_cast<std::int32_t>(std::min(kBlock, out.size()) - 1);
            const auto pick = static_cast<std::size_t>(random.rangeInclusive(0, last));
            out[pick]->setActive(false);
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(pick));
        }
    }
};

double nanos(Clock::duration d) {
    return std::chrono::duration<double, std::nano>(d).count();
}

// Requests in a fixed state (a request leaves its copy free), the four crops in turn; the
// reported time is the indexed request's.
void BM_PoolRequestIndexVsScan(benchmark::State& state) {
    PoolScene scene;
    constexpr int kBatch = 1000;
    double indexNs = 0, scanNs = 0;
    std::int64_t requests = 0;
    for (auto _ : state) {
        for (const std::string& name : scene.names)
            if (scene.pool->GetPooledObject(name) != scene.pool->scanPooledObject(name)) {
                state.SkipWithError("the index and the scan disagree");
                return;
            }
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(scene.pool->GetPooledObject(scene.names[i & 3]));
        auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(scene.pool->scanPooledObject(scene.names[i & 3]));
        auto t2 = Clock::now();
        indexNs += nanos(t1 - t0);
        scanNs += nanos(t2 - t1);
        requests += kBatch;
        state.SetIterationTime(nanos(t1 - t0) * 1e-9);
        for (int i = 0; i < 50; ++i) scene.step();  // move on to another state
    }
    state.counters["index_ns"] = indexNs / static_cast<double>(requests);
    state.counters["scan_ns"] = scanNs / static_cast<double>(requests);
    state.counters["speedup"] = scanNs / indexNs;
    state.counters["copies"] = static_cast<double>(scene.pool->pooledObjects.size());
}
// Fixed iteration counts: the manual time is the index's alone, so an automatic count would
// run the scan for minutes.
BENCHMARK(BM_PoolRequestIndexVsScan)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

// The whole race-like churn (request, show, harvest one), with the scan run beside every
// indexed request and compared: the time is the churn's, the scan's excluded.
void BM_PoolChurnIndexVsScan(benchmark::State& state) {
    PoolScene scene;
    double indexNs = 0, scanNs = 0;
    std::int64_t requests = 0;
    for (auto _ : state) {
        const auto crop = static_cast<std::size_t>(scene.random.rangeInclusive(0, 3));
        const std::string& name = scene.names[crop];
        auto t0 = Clock::now();
        fr::SceneObject* copy = nullptr;
        for (int i = 0; i < 8; ++i) copy = scene.pool->GetPooledObject(name);
        auto t1 = Clock::now();
        fr::SceneObject* scanned = nullptr;
        for (int i = 0; i < 8; ++i) scanned = scene.pool->scanPooledObject(name);
        auto t2 = Clock::now();
        if (copy != scanned) {
            state.SkipWithError("the index and the scan disagree");
            return;
        }
        indexNs += nanos(t1 - t0);
        scanNs += nanos(t2 - t1);
        requests += 8;
        scene.lay(crop, copy);
        state.SetIterationTime(nanos(t1 - t0) / 8 * 1e-9);
    }
    state.counters["index_ns"] = indexNs / static_cast<double>(requests);
    state.counters["scan_ns"] = scanNs / static_cast<double>(requests);
    state.counters["speedup"] = scanNs / indexNs;
}
BENCHMARK(BM_PoolChurnIndexVsScan)->UseManualTime()->Iterations(20000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
