// The audio service through OpenAL Soft's loopback device: what the voices, cooldowns,
// series, volumes, switches and pauses do to the samples that come out.

#include "platform/headless/loopback_audio.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/audio_probe.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/audio/game_sounds.hpp"
#include "platform/runtime/engine.hpp"

namespace fr::test {
namespace {

constexpr int kRate = 48000;
constexpr double kFrame = 1.0 / 60;
constexpr std::size_t kFrameSamples = kRate / 60;

struct LoopbackTest : ::testing::Test {
    std::unique_ptr<AudioService> audio;
    LoopbackAudio* device = nullptr;
    std::vector<float> mix;  // interleaved, as rendered

    // A service whose backend has `voices` voices (the last is the music's).
    void open(int voices = kAudioVoices) {
        std::string why;
        auto loopback =
            LoopbackAudio::open(LoopbackConfig{.sampleRate = kRate, .voices = voices, .limiter = false}, why);
        ASSERT_TRUE(loopback) << why;
        device = loopback.get();
        device->setSink([this](std::span<const float> s) { mix.insert(mix.end(), s.begin(), s.end()); });
        audio = std::make_unique<AudioService>(std::move(loopback));
    }
    void SetUp() override { open(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) audio->update(kFrame);
    }
    std::vector<float> left() const { return leftChannel(mix); }
    // The left channel's amplitude of `hz` over the `n`th frame from the start.
    double levelAtFrame(double hz, int n) const { return toneAmplitude(left(), n * kFrameSamples, kFrameSamples, hz); }
};

TEST_F(LoopbackTest, StereoSoundsPlayAtTheirOwnLevelTimesTheVolumes) {
    struct Case {
        float master, effects, music, gain, expected;
    } cases[] = {
        {1, 1, 1, 1, 0.5f},         {0.5f, 1, 1, 1, 0.25f}, {1, 0.5f, 1, 1, 0.25f},
        {0.5f, 0.5f, 1, 1, 0.125f}, {1, 1, 0, 1, 0.5f},     {1, 1, 1, 0.4f, 0.2f},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(audio->addSound("tone", sineTone(1000, 0.5, 0.5f), SoundRules{.gain = c.gain}));
        audio->setMasterVolume(c.master);
        audio->setEffectsVolume(c.effects);
        audio->setMusicVolume(c.music);
        mix.clear();
        ASSERT_TRUE(audio->play("tone"));
        frames(40);  // the tone and some silence after it
        // Past the ramps, both channels carry the tone at the expected amplitude.
        const Levels levels = measure(mix.data() + 2 * 2400, 19200, kRate);
        const std::string at = testing::PrintToString(std::vector<float>{c.master, c.effects, c.music, c.gain});
        EXPECT_NEAR(levels.peak, c.expected, 0.01f * c.expected) << at;
        EXPECT_NEAR(peakOf(left(), 2400, 21600), c.expected, 0.01f * c.expected) << at;
        EXPECT_NEAR(levels.rms, c.expected / std::sqrt(2.0f), 0.01f * c.expected) << at;
        EXPECT_LT(peakOf(mix, 2 * 24100), 1e-4f) << at;
    }
    // Volumes move the voices that play.
    mix.clear();
    audio->setMasterVolume(1);
    audio->setEffectsVolume(1);
    audio->addSound("tone", sineTone(1000, 0.5, 0.5f));
    audio->play("tone");
    frames(5);
    audio->setMasterVolume(0.5f);
    frames(10);
    EXPECT_NEAR(levelAtFrame(1000, 3), 0.5, 0.01);
    EXPECT_NEAR(levelAtFrame(1000, 12), 0.25, 0.01);
}

TEST_F(LoopbackTest, SoundAndMusicSwitchedOffAreSilence) {
    audio->addSound("tone", sineTone(1000, 2, 0.5f));
    audio->addSound("tune", sineTone(300, 2, 0.5f));
    ASSERT_TRUE(audio->playMusic("tune"));
    ASSERT_TRUE(audio->play("tone"));
    frames(6);
    EXPECT_GT(levelAtFrame(1000, 4), 0.45);
    EXPECT_GT(levelAtFrame(300, 4), 0.45);

    audio->setSoundOn(false);
    EXPECT_FALSE(audio->play("tone"));
    frames(6);
    EXPECT_LT(levelAtFrame(1000, 8), 1e-4) << "sound off cuts the playing effect";
    EXPECT_GT(levelAtFrame(300, 8), 0.45) << "the music goes on";

    audio->setMusicOn(false);
    mix.clear();
    frames(6);
    EXPECT_EQ(peakOf(mix), 0.0f) << "both off: every sample is zero";

    // Volume zero drops plays just the same; music on again starts from its top.
    audio->setSoundOn(true);
    audio->setEffectsVolume(0);
    EXPECT_FALSE(audio->play("tone"));
    audio->setMusicOn(true);
    mix.clear();
    frames(6);
    EXPECT_LT(levelAtFrame(1000, 3), 1e-4);
    EXPECT_GT(levelAtFrame(300, 3), 0.45);
    EXPECT_LT(peakOf(left(), 0, 48), 0.15f) << "the music restarts at its ramp (at 0.5 mid-tone)";
}

TEST_F(LoopbackTest, AFullSetOfVoicesGivesTheOldestOfTheLowestPriorityAway) {
    open(3);  // two effect voices and the music's
    const double a = 400, b = 700, c = 1100, d = 1500, e = 1900;
    for (auto [name, hz, priority] : {std::tuple{"a", a, 1}, {"b", b, 1}, {"c", c, 1}, {"d", d, 0}, {"e", e, 5}})
        audio->addSound(name, sineTone(hz, 3, 0.3f), SoundRules{.priority = priority});
    const auto present = [&](int frame) {
        std::vector<double> out;
        for (double hz : {a, b, c, d, e})
            if (levelAtFrame(hz, frame) > 0.1) out.push_back(hz);
        return out;
    };
    audio->play("a");
    audio->play("b");
    frames(5);
    EXPECT_EQ(present(3), (std::vector<double>{a, b}));
    EXPECT_TRUE(audio->play("c"));  // a, the oldest of equal priority, is cut
    frames(5);
    EXPECT_EQ(present(8), (std::vector<double>{b, c}));
    EXPECT_FALSE(audio->play("d"));  // every voice ranks above it
    frames(5);
    EXPECT_EQ(present(13), (std::vector<double>{b, c}));
    EXPECT_TRUE(audio->play("e"));  // takes b's voice
    frames(5);
    EXPECT_EQ(present(18), (std::vector<double>{c, e}));
    EXPECT_EQ(audio->stats().stolen, 2);
    EXPECT_EQ(audio->stats().noVoice, 1);
    EXPECT_EQ(audio->voicesPlaying(), 2);

    // A sound at its own limit restarts its oldest voice instead of taking another.
    audio->addSound("solo", sineTone(a, 3, 0.3f), SoundRules{.priority = 9, .maxVoices = 1});
    audio->play("solo");
    frames(2);
    audio->play("solo");
    frames(5);
    EXPECT_EQ(present(26), (std::vector<double>{a, e}));
    EXPECT_NEAR(levelAtFrame(a, 26), 0.3, 0.01) << "one voice, not two summed";
}

TEST_F(LoopbackTest, ACooldownLetsThroughOnePlayPerPeriod) {
    // Thirty plays a second of a 20 ms blip with a 0.1 s cooldown: ten starts a second, each
    // where a frame begins.
    audio->addSound("blip", sineTone(2000, 0.02, 0.5f), SoundRules{.cooldown = 0.1f});
    int accepted = 0;
    for (int f = 0; f < 60; ++f) {
        if (f % 2 == 0) accepted += audio->play("blip");
        frames(1);
    }
    EXPECT_EQ(accepted, 10);
    EXPECT_EQ(audio->stats().cooledDown, 20);
    const std::vector<std::size_t> starts = onsets(left(), 0.05f, 480);
    ASSERT_EQ(starts.size(), 10u);
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(double(starts[i]), i * 4800.0, 48) << i;
}

TEST_F(LoopbackTest, QuickSeriesClimbAndJitterStaysWithinItsRange) {
    const std::vector<double> ladder = {1000, 1000 * std::exp2(4 / 12.0), 1000 * std::exp2(7 / 12.0)};
    audio->addSound("ding", sineTone(1000, 0.06, 0.5f), SoundRules{.seriesWindow = 0.2f, .seriesSemitones = {0, 4, 7}});
    // Starts at frames 0, 6, 12, 18 (0.1 s apart), then 60 after a long gap.
    std::vector<int> startFrames = {0, 6, 12, 18, 60};
    for (int f = 0; f <= 64; ++f) {
        if (std::find(startFrames.begin(), startFrames.end(), f) != startFrames.end()) audio->play("ding");
        frames(1);
    }
    std::vector<double> heard;
    for (int f : startFrames) heard.push_back(strongestOf(left(), f * kFrameSamples + 200, 2400, ladder));
    EXPECT_EQ(heard, (std::vector<double>{ladder[0], ladder[1], ladder[2], ladder[0], ladder[0]}))
        << "up the ladder, round again, and back to the bottom after a pause";

    // Jitter of 5 %: every pitch lies within it, and they are not all the same.
    mix.clear();
    audio->addSound("hit", sineTone(1000, 0.05, 0.5f), SoundRules{.pitchJitter = 0.05f});
    std::vector<double> candidates;
    for (int cents = -120; cents <= 120; cents += 5) candidates.push_back(1000 * std::exp2(cents / 1200.0));
    double lowest = 1e9, highest = 0;
    for (int i = 0; i < 12; ++i) {
        audio->play("hit");
        frames(6);
        const double hz = strongestOf(left(), i * 6 * kFrameSamples + 200, 2000, candidates);
        lowest = std::min(lowest, hz);
        highest = std::max(highest, hz);
    }
    EXPECT_GE(lowest, 950 * 0.995);
    EXPECT_LE(highest, 1050 * 1.005);
    EXPECT_GT(highest - lowest, 20);
}

TEST_F(LoopbackTest, MusicLoopsUnderTheEffectsWithItsOwnVolume) {
    audio->addSound("tune", sineTone(300, 0.25, 0.4f));
    audio->addSound("tone", sineTone(1000, 2, 0.4f));
    ASSERT_TRUE(audio->playMusic("tune"));
    EXPECT_TRUE(audio->playMusic("tune")) << "the same music again goes on";
    audio->play("tone");
    audio->setMusicVolume(0.5f);
    frames(60);
    for (int f : {5, 20, 35, 50}) EXPECT_GT(levelAtFrame(300, f), 0.15) << "still looping at frame " << f;
    EXPECT_NEAR(levelAtFrame(1000, 30), 0.4, 0.01) << "the effect keeps its level";
    audio->stopMusic();
    EXPECT_FALSE(audio->musicPlaying());
    frames(3);
    EXPECT_LT(levelAtFrame(300, 62), 1e-4);
}

TEST_F(LoopbackTest, TheEnginesPauseHoldsEveryVoiceAndDropsPlays) {
    Engine engine;
    engine.log().setEcho(nullptr);
    AudioService* service = audio.get();
    engine.setAudio(std::move(audio));
    service->addSound("tone", sineTone(1000, 0.5, 0.5f));
    service->addSound("other", sineTone(600, 0.5, 0.5f));
    service->play("tone");
    for (int i = 0; i < 15; ++i) engine.frame(kFrame);  // a quarter second of the tone
    engine.setPaused(true);
    EXPECT_FALSE(service->play("other"));
    const std::size_t pausedAt = mix.size();
    // The runner keeps the headless clock while paused: the loopback mixes silence.
    for (int i = 0; i < 30; ++i) service->update(kFrame);
    EXPECT_EQ(peakOf(mix, pausedAt), 0.0f);
    engine.setPaused(false);
    const std::size_t resumedAt = mix.size();
    for (int i = 0; i < 30; ++i) engine.frame(kFrame);
    // The rest of the tone (a quarter second) follows, then silence.
    const std::vector<float> l = left();
    const std::size_t r = resumedAt / 2;
    EXPECT_NEAR(toneAmplitude(l, r + 2400, 4800, 1000), 0.5, 0.01);
    EXPECT_LT(peakOf(l, r + 12000 + 480), 1e-4f);
    EXPECT_GT(peakOf(l, r + 12000 - 960, r + 12000 - 480), 0.1f);
}

// A run of the game's sounds: coin series, jittered hits, the music, every frame mixed.
std::vector<float> scriptedRun(bool slow, double frame) {
    std::string why;
    auto device = LoopbackAudio::open(LoopbackConfig{}, why);
    EXPECT_TRUE(device) << why;
    if (!device) return {};
    std::vector<float> out;
    device->setSink([&](std::span<const float> s) { out.insert(out.end(), s.begin(), s.end()); });
    AudioService audio(std::move(device));
    audio.addGameSounds();
    audio.playMusic("music");
    const int frames = static_cast<int>(std::lround(2 / frame));
    for (int f = 0; f < frames; ++f) {
        const double t = f * frame;
        // Every 1/30 s: the same moments at either frame rate.
        if (std::fmod(t + 1e-9, 1.0 / 30) < 1e-6) audio.play("coin");
        if (std::fabs(t - 0.5) < 1e-6 || std::fabs(t - 1.2) < 1e-6) audio.play("hit");
        if (std::fabs(t - 1.0) < 1e-6) audio.play("purchase");
        if (slow) std::this_thread::sleep_for(std::chrono::microseconds(700));
        audio.update(frame);
    }
    return out;
}

TEST(LoopbackMix, TheSameRunGivesTheSameSamplesAtAnySpeed) {
    const std::vector<float> fast = scriptedRun(false, 1.0 / 60);
    const std::vector<float> slow = scriptedRun(true, 1.0 / 60);
    ASSERT_EQ(fast.size(), 2u * 96000);
    EXPECT_TRUE(fast == slow) << "a run paced by the wall clock mixes what a run as fast as it can mixes";
    EXPECT_GT(peakOf(fast), 0.1f);
    // At thirty frames a second the same moments give the same mix too.
    EXPECT_TRUE(fast == scriptedRun(false, 1.0 / 30));
}

}  // namespace
}  // namespace fr::test
