// The cost of the audio: synthesising the game's sounds at start, and a busy race second
// (the sound events a second of harvesting with upgrades and an overtaking produces) through
// the voice manager and OpenAL Soft's loopback mix.
//
//   audio_bench                     the benchmarks
//   audio_bench --wav-dir DIR       writes every sound and the busy second's mix as WAV files
//                                   into DIR and prints their levels

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_service.hpp"
#include "platform/audio/game_sounds.hpp"
#include "platform/audio/synth.hpp"
#include "platform/audio/wav_writer.hpp"
#include "platform/headless/loopback_audio.hpp"

namespace {

constexpr int kFps = 60;

// The sound events of one busy race second, by frame: a coin on every other frame (thirty a
// second, the harvest paying loader by loader), a purchase, a merge, an overtaking with its
// Golden, a tap on a locked button.
void busySecondFrame(fr::AudioService& audio, int frame) {
    if (frame % 2 == 0) audio.play("coin");
    if (frame == 10) audio.play("purchase");
    if (frame == 20) {
        audio.play("overtake");
        audio.play("golden");
    }
    if (frame == 40) audio.play("merge");
    if (frame == 50) audio.play("locked");
}

std::unique_ptr<fr::AudioService> loopbackService(fr::LoopbackAudio*& loopback) {
    std::string why;
    auto device = fr::LoopbackAudio::open(fr::LoopbackConfig{}, why);
    if (!device) return nullptr;
    loopback = device.get();
    auto audio = std::make_unique<fr::AudioService>(std::move(device));
    audio->addGameSounds();
    audio->playMusic("music");
    return audio;
}

void BM_SynthesiseGameSounds(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const fr::GameSound& g : fr::gameSounds()) {
            const fr::SampleBuffer b = fr::synthesiseGameSound(g);
            bytes += b.samples.size() * sizeof(std::int16_t);  // as stored: 16-bit stereo
            benchmark::DoNotOptimize(b.samples.data());
        }
    }
    state.counters["stored_KiB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_SynthesiseGameSounds)->Unit(benchmark::kMillisecond);

// One iteration is one simulated second: sixty frames of plays and their mix.
void BM_BusyRaceSecond(benchmark::State& state) {
    fr::LoopbackAudio* loopback = nullptr;
    auto audio = loopbackService(loopback);
    if (!audio) {
        state.SkipWithError("no loopback device");
        return;
    }
    for (auto _ : state)
        for (int f = 0; f < kFps; ++f) {
            busySecondFrame(*audio, f);
            audio->update(1.0 / kFps);
        }
    state.counters["started_per_s"] =
        benchmark::Counter(static_cast<double>(audio->stats().started) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BusyRaceSecond)->Unit(benchmark::kMillisecond);

// The voice manager alone (no mixing): what the game's side costs.
void BM_BusyRaceSecondVoicesOnly(benchmark::State& state) {
    fr::AudioService audio(std::make_unique<fr::NullAudioBackend>(fr::kAudioVoices));
    audio.addGameSounds();
    for (auto _ : state)
        for (int f = 0; f < kFps; ++f) {
            busySecondFrame(audio, f);
            audio.update(1.0 / kFps);
        }
}
BENCHMARK(BM_BusyRaceSecondVoicesOnly)->Unit(benchmark::kMicrosecond);

void printLevels(const std::string& name, const fr::Levels& l, std::int64_t clipped) {
    std::printf("%-14s %6.3f s  peak %6.1f dBFS  rms %6.1f dBFS  dc %8.5f  rms freq %6.0f Hz  clipped %lld\n",
                name.c_str(), l.seconds, fr::toDbfs(l.peak), fr::toDbfs(l.rms), l.dc, l.rmsHz,
                static_cast<long long>(clipped));
}

int writeWavs(const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::string why;
    for (const fr::GameSound& g : fr::gameSounds()) {
        const fr::SampleBuffer b = fr::synthesiseGameSound(g);
        if (!fr::writeWav(folder + "/" + g.name + ".wav", b, why)) {
            std::fprintf(stderr, "audio_bench: %s\n", why.c_str());
            return 1;
        }
        printLevels(g.name, fr::measure(b), 0);
    }
    // Three busy seconds over the music, as the loopback device mixes them.
    fr::LoopbackAudio* loopback = nullptr;
    auto audio = loopbackService(loopback);
    if (!audio) {
        std::fprintf(stderr, "audio_bench: no loopback device\n");
        return 1;
    }
    fr::WavWriter wav;
    if (!wav.open(folder + "/busy_race_seconds.wav", loopback->sampleRate(), 2, why)) {
        std::fprintf(stderr, "audio_bench: %s\n", why.c_str());
        return 1;
    }
    std::vector<float> mix;
    loopback->setSink([&](std::span<const float> s) {
        wav.write(s);
        mix.insert(mix.end(), s.begin(), s.end());
    });
    for (int second = 0; second < 3; ++second)
        for (int f = 0; f < kFps; ++f) {
            busySecondFrame(*audio, f);
            audio->update(1.0 / kFps);
        }
    wav.close();
    printLevels("busy mix", fr::measure(mix.data(), mix.size() / 2, loopback->sampleRate()), wav.clippedSamples());
    std::printf("%lld effect starts, %lld cooled down, %lld voices cut\n",
                static_cast<long long>(audio->stats().started), static_cast<long long>(audio->stats().cooledDown),
                static_cast<long long>(audio->stats().stolen));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--wav-dir") == 0) return writeWavs(argv[i + 1]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
