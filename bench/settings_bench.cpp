/*
 * Times the settings store with Google Benchmark: writing and reading single keys, serialising and
 * parsing about 1000 keys, and whole saves to a temporary folder with and without syncing. Each
 * case fills its own store before the timed loop, which keeps the set-up out of the figures. The
 * two save cases share one helper and differ only in the flag they pass.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/desktop/file_settings.hpp"
#include "platform/services/log.hpp"
#include "platform/services/settings.hpp"

namespace {

// 1000 keys of the game's kinds: a third ints, a third floats, a third short texts.
void fill(fr::SettingsStore& store) {
    // The remainder of i picks the kind: 334 ints, 333 floats and 333 texts; i = 4 stores 4 * 0.37
    // = 1.48.
    for (int i = 0; i < 1000; ++i) {
        const std::string key = "SilosLevel_" + std::to_string(i);
        if (i % 3 == 0)
            store.setInt(key, i * 7);
        else if (i % 3 == 1)
            store.setFloat(key, static_cast<float>(i) * 0.37f);
        else
            store.setString(key, "Harvester_" + std::to_string(i));
    }
}

void BM_SetIntExistingKey(benchmark::State& state) {
    fr::SettingsStore store;
    fill(store);
    store.setInt("Golden", 0);
    std::int32_t value = 0;
    for (auto _ : state) {
        // The value differs on each pass, so no write repeats the one before.
        store.setInt("Golden", ++value);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetIntExistingKey);

void BM_SetFloatExistingKey(benchmark::State& state) {
    fr::SettingsStore store;
    fill(store);
    store.setFloat("Money", 0.0f);
    float value = 0.0f;
    for (auto _ : state) {
        value += 1.5f;
        store.setFloat("Money", value);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetFloatExistingKey);

void BM_GetFloat(benchmark::State& state) {
    fr::SettingsStore store;
    fill(store);
    store.setFloat("Money", 12.5f);
    for (auto _ : state) benchmark::DoNotOptimize(store.getFloat("Money"));
}
BENCHMARK(BM_GetFloat);

void BM_Serialize1000Keys(benchmark::State& state) {
    fr::SettingsStore store;
    fill(store);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Built and freed inside the loop, so the string's allocation counts towards the time.
        std::string document = store.document();
        bytes = document.size();
        benchmark::DoNotOptimize(document.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Serialize1000Keys);

void BM_Parse1000Keys(benchmark::State& state) {
    fr::SettingsStore store;
    fill(store);
    const std::string document = store.document();
    for (auto _ : state) benchmark::DoNotOptimize(fr::parseSettings(document, nullptr));
}
BENCHMARK(BM_Parse1000Keys);

// Skips the flushes to disk, to show what they cost in the full flush.
struct NoSyncFiles : fr::SettingsFiles {
    int sync(int) override { return 0; }
    int syncFolder(const std::string&) override { return 0; }
};

// One flush as the game does it on quit: serialise, hand over, write, fsync, rename, fsync
// of the folder, and wait for all of it.
void flush(benchmark::State& state, bool withSync) {
    // mkdtemp replaces the X's in place, so this must be a writable array; folder points into it.
    char pattern[] = "/tmp/fr-settings-bench-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (!folder) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        // The inner scope ends the store before remove_all deletes its folder, and the log,
        // declared first, outlives the store that points to it.
        fr::Log log;
        log.setEcho(nullptr);
        std::shared_ptr<fr::SettingsFiles> files;
        // With syncing on, the pointer stays null and no replacement is handed over.
        if (!withSync) files = std::make_shared<NoSyncFiles>();
        fr::SettingsStore store(std::make_unique<fr::FileSettingsBackend>(folder, &log, files), &log);
        fill(store);
        std::int32_t value = 0;
        for (auto _ : state) {
            store.setInt("Golden", ++value);
            if (!store.persistAndWait()) state.SkipWithError("save failed");
        }
    }
    std::filesystem::remove_all(folder);
}

void BM_Flush1000Keys(benchmark::State& state) {
    flush(state, true);
}
// Wall-clock time, because CPU time would leave out the waiting for the disk.
BENCHMARK(BM_Flush1000Keys)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Flush1000KeysWithoutFsync(benchmark::State& state) {
    flush(state, false);
}
BENCHMARK(BM_Flush1000KeysWithoutFsync)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
