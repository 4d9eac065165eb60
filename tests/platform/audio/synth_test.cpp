#include "platform/audio/synth.hpp"

#include <gtest/gtest.h>

#include "audio_probe.hpp"

namespace fr::test {
namespace {

constexpr int kRate = 48000;

// The left channel's samples between two times.
std::vector<float> span(const SampleBuffer& b, double from, double to) {
    std::vector<float> out;
    for (auto i = static_cast<std::size_t>(from * kRate); i < static_cast<std::size_t>(to * kRate) && i < b.frames();
         ++i)
        out.push_back(b.samples[2 * i]);
    return out;
}

TEST(Synth, WavesPlayAtTheirPitchWithoutDc) {
    // Each wave's fundamental has its textbook amplitude: a pulse of duty d swinging from -1
    // to 1 has (4/π)·sin(π·d), a triangle 8/π², a saw 2/π.
    constexpr double kPi = 3.141592653589793;
    struct Case {
        Wave wave;
        float duty;
        float hz;
        double fundamental;
    } cases[] = {{Wave::Sine, 0.5f, 440, 1},         {Wave::Triangle, 0.5f, 440, 8 / (kPi * kPi)},
                 {Wave::Square, 0.5f, 440, 4 / kPi}, {Wave::Square, 0.125f, 440, 4 / kPi * std::sin(kPi / 8)},
                 {Wave::Saw, 0.5f, 440, 2 / kPi},    {Wave::Square, 0.25f, 3000, 4 / kPi * std::sin(kPi / 4)}};
    for (const Case& c : cases) {
        const SampleBuffer b = renderNotes(
            {Note{.wave = c.wave, .attack = 0.001f, .hold = 0.5f, .release = 0.001f, .startHz = c.hz, .duty = c.duty}},
            kRate);
        const std::vector<float> mid = span(b, 0.1, 0.4);
        const std::string what = std::to_string(static_cast<int>(c.wave)) + " duty " + std::to_string(c.duty);
        EXPECT_NEAR(toneAmplitude(mid, 0, mid.size(), c.hz), c.fundamental, 0.04 * c.fundamental) << what;
        // A narrow pulse is centred: its mean is zero, not 2·duty - 1.
        EXPECT_LT(std::fabs(measure(b).dc), 0.01f) << what;
    }
    // Band-limited: a high square carries little energy at the frequencies a naive one folds
    // back to (7 kHz's 7th harmonic, 49 kHz, folds to 1 kHz).
    const SampleBuffer high =
        renderNotes({Note{.wave = Wave::Square, .attack = 0.001f, .hold = 0.3f, .startHz = 7000}}, kRate);
    const std::vector<float> h = span(high, 0.05, 0.25);
    EXPECT_LT(toneAmplitude(h, 0, h.size(), 1000), 0.02);
}

TEST(Synth, SweepsJumpsAndEnvelopesShapeTheNote) {
    const SampleBuffer sweep = renderNotes(
        {Note{.wave = Wave::Sine, .attack = 0.001f, .hold = 0.999f, .release = 0, .startHz = 200, .endHz = 800}},
        kRate);
    EXPECT_NEAR(
        measure(SampleBuffer{kRate, std::vector<float>(sweep.samples.begin(), sweep.samples.begin() + 4800)}).rmsHz,
        207, 10);  // 200 Hz rising: about 207 over the first 50 ms
    EXPECT_NEAR(measure(SampleBuffer{kRate, std::vector<float>(sweep.samples.end() - 4800, sweep.samples.end())}).rmsHz,
                772, 30);
    EXPECT_NEAR(sweep.seconds(), 1.0, 1e-3);

    const SampleBuffer jump =
        renderNotes({Note{.wave = Wave::Sine, .hold = 0.2f, .startHz = 500, .jumpAt = 0.1f, .jumpRatio = 2}}, kRate);
    const std::vector<float> before = span(jump, 0.02, 0.09), after = span(jump, 0.11, 0.19);
    EXPECT_EQ(strongestOf(before, 0, before.size(), {500, 1000}), 500);
    EXPECT_EQ(strongestOf(after, 0, after.size(), {500, 1000}), 1000);

    // Attack 10 ms, hold 20 ms, release 50 ms: rising, full, falling to silence.
    const SampleBuffer env = renderNotes(
        {Note{.wave = Wave::Sine, .at = 0.1f, .attack = 0.01f, .hold = 0.02f, .release = 0.05f, .startHz = 1000}},
        kRate);
    EXPECT_NEAR(env.seconds(), 0.18, 1e-3) << "starts at 0.1 s";
    EXPECT_EQ(peakOf(span(env, 0, 0.1)), 0.0f);
    EXPECT_NEAR(peakOf(span(env, 0.1, 0.103)), 0.3, 0.05);
    EXPECT_NEAR(peakOf(span(env, 0.11, 0.13)), 1.0, 0.01);
    EXPECT_LT(peakOf(span(env, 0.175, 0.18)), 0.01f);
}

TEST(Synth, NoiseFollowsItsSeedAndItsFilters) {
    const auto noise = [](std::uint32_t seed, float lowpass, float highpass) {
        return renderNotes({Note{.wave = Wave::Noise,
                                 .attack = 0.001f,
                                 .hold = 0.5f,
                                 .startHz = static_cast<float>(kRate),
                                 .lowpassHz = lowpass,
                                 .highpassHz = highpass,
                                 .seed = seed}},
                           kRate);
    };
    EXPECT_EQ(noise(3, 0, 0).samples, noise(3, 0, 0).samples);
    EXPECT_NE(noise(3, 0, 0).samples, noise(4, 0, 0).samples);
    EXPECT_LT(measure(noise(3, 500, 0)).rmsHz, 3000);
    EXPECT_GT(measure(noise(3, 0, 5000)).rmsHz, 8000);
}

TEST(Synth, LoopsWrapTheirTailsAndFinishSeamlessly) {
    // A note ringing past the loop's end comes in again at its start.
    SampleBuffer loop = renderNotes(
        {Note{.wave = Wave::Sine, .at = 0.9f, .attack = 0.01f, .hold = 0.2f, .release = 0.05f, .startHz = 300}}, kRate,
        1.0);
    ASSERT_EQ(loop.frames(), 48000u);
    EXPECT_GT(peakOf(span(loop, 0.0, 0.1)), 0.9f);
    EXPECT_EQ(peakOf(span(loop, 0.2, 0.85)), 0.0f);
    finishSound(loop, -6, true);
    EXPECT_NEAR(measure(loop).peak, fromDbfs(-6), 1e-4);
    // Across the seam the wave moves no more than a 300 Hz sine does in one sample.
    const float seam = std::fabs(loop.samples[0] - loop.samples[2 * (loop.frames() - 1)]);
    EXPECT_LT(seam, 2 * 3.1416f * 300 / kRate * fromDbfs(-6) * 1.1f);
}

TEST(Synth, FinishingRemovesDcFadesTheEndsAndSetsThePeak) {
    // A tone on an offset that stops dead: DC, and a click at either end.
    SampleBuffer b = sineTone(200, 1, 0.4f);
    for (float& v : b.samples) v += 0.3f;
    finishSound(b, -3);
    const Levels l = measure(b);
    EXPECT_NEAR(toDbfs(l.peak), -3, 0.01);
    EXPECT_LT(l.dc, 0.01f);
    EXPECT_EQ(b.samples[0], 0.0f);
    EXPECT_EQ(b.samples[b.samples.size() - 1], 0.0f);
    EXPECT_LT(peakOf(span(b, 0, 0.0002)), 0.1f) << "faded in";
    EXPECT_LT(peakOf(span(b, 0.9995, 1)), 0.1f) << "faded out";
    SampleBuffer silent = sineTone(200, 0.1, 0);
    finishSound(silent, -3);
    EXPECT_EQ(measure(silent).peak, 0.0f) << "silence stays silence, no division by zero";
}

}  // namespace
}  // namespace fr::test
