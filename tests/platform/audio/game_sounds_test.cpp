#include "platform/audio/game_sounds.hpp"

#include <gtest/gtest.h>

#include <map>

#include "audio_probe.hpp"

namespace fr::test {
namespace {

struct Rendered {
    const GameSound* sound;
    SampleBuffer buffer;
    Levels levels;
};

const std::map<std::string, Rendered>& rendered() {
    static const std::map<std::string, Rendered> all = [] {
        std::map<std::string, Rendered> out;
        for (const GameSound& g : gameSounds()) {
            SampleBuffer b = synthesiseGameSound(g);
            const Levels l = measure(b);
            out.emplace(g.name, Rendered{&g, std::move(b), l});
        }
        return out;
    }();
    return all;
}

// What each effect is meant to be: its length, how bright (the RMS frequency: thumps and
// the buzz of a locked button low, clicks and chimes high), and how soon it is heard (a tap
// answers at once; the overtaking's whoosh swells).
struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
    float minHz, maxHz;
    double attack = 0.03;
};
constexpr Expected kEffects[] = {
    {"coin", 0.1, 0.2, 1200, 3000},           {"golden", 0.4, 0.8, 1500, 3000},
    {"purchase", 0.25, 0.5, 2000, 4000},      {"locked", 0.12, 0.25, 200, 700},
    {"merge", 0.4, 0.7, 900, 2000},           {"unlock", 0.6, 1.0, 1200, 2500},
    {"overtake", 0.3, 0.6, 1000, 2500, 0.15}, {"win", 1.2, 2.0, 1000, 2200},
    {"silo_drop", 0.15, 0.4, 100, 400},       {"silo_merge", 0.4, 0.8, 400, 900},
    {"customer_buy", 0.08, 0.2, 1500, 2500},  {"cable_snap", 0.05, 0.15, 2000, 5000},
    {"plug_payout", 0.2, 0.4, 3000, 6000},    {"hit", 0.12, 0.3, 1000, 3000},
    {"pickup", 0.1, 0.25, 700, 1500},         {"click", 0.02, 0.06, 1500, 6000},
    {"hint", 0.25, 0.5, 900, 2000},
};

TEST(GameSounds, TheTableHoldsTheSeventeenEffectsAndTheMusicLast) {
    ASSERT_EQ(gameSounds().size(), std::size(kEffects) + 1);
    for (std::size_t i = 0; i < std::size(kEffects); ++i) {
        EXPECT_EQ(gameSounds()[i].name, kEffects[i].name);
        EXPECT_FALSE(gameSounds()[i].music);
    }
    EXPECT_EQ(gameSounds().back().name, "music");
    EXPECT_TRUE(gameSounds().back().music);
}

TEST(GameSounds, EveryEffectPeaksAtMinusThreeWithCleanEnds) {
    for (const Expected& e : kEffects) {
        SCOPED_TRACE(e.name);
        const Rendered& r = rendered().at(e.name);
        const Levels& l = r.levels;
        EXPECT_NEAR(toDbfs(l.peak), kEffectPeakDbfs, 0.05);
        EXPECT_GE(l.seconds, e.minSeconds);
        EXPECT_LE(l.seconds, e.maxSeconds);
        EXPECT_GE(l.rmsHz, e.minHz);
        EXPECT_LE(l.rmsHz, e.maxHz);
        EXPECT_LT(l.dc, 0.002f);
        EXPECT_GT(toDbfs(l.rms), -24) << "not a near-silent sound";
        // Starts and ends at rest: no click at either end.
        EXPECT_EQ(r.buffer.samples.front(), 0.0f);
        EXPECT_EQ(r.buffer.samples.back(), 0.0f);
        const std::vector<float> l0 = leftChannel(r.buffer.samples);
        EXPECT_LT(peakOf(l0, l0.size() - 48), fromDbfs(-40));
        EXPECT_GT(peakOf(l0, 0, static_cast<std::size_t>(e.attack * kSoundRate)), fromDbfs(-20));
    }
}

TEST(GameSounds, EffectsAreDistinct) {
    // Any two differ clearly in length, brightness or loudness.
    for (std::size_t i = 0; i < std::size(kEffects); ++i)
        for (std::size_t j = i + 1; j < std::size(kEffects); ++j) {
            const Levels& a = rendered().at(kEffects[i].name).levels;
            const Levels& b = rendered().at(kEffects[j].name).levels;
            const bool length = std::fabs(a.seconds - b.seconds) > 0.2 * std::max(a.seconds, b.seconds);
            const bool bright = std::fabs(a.rmsHz - b.rmsHz) > 0.15f * std::max(a.rmsHz, b.rmsHz);
            const bool loud = std::fabs(toDbfs(a.rms) - toDbfs(b.rms)) > 2;
            EXPECT_TRUE(length || bright || loud) << kEffects[i].name << " and " << kEffects[j].name;
        }
}

TEST(GameSounds, TheMusicLoopsWithoutASeamUnderTheEffects) {
    const Rendered& music = rendered().at("music");
    const std::vector<float>& s = music.buffer.samples;
    ASSERT_EQ(music.buffer.frames(), static_cast<std::size_t>(kMusicLoopSeconds * kMusicRate));
    EXPECT_NEAR(toDbfs(music.levels.peak), kMusicPeakDbfs, 0.05);
    EXPECT_LT(music.levels.dc, 0.002f);
    // The step from the last frame to the first is no larger than the steps inside it.
    double meanStep = 0;
    for (std::size_t i = 2; i < s.size(); i += 2) meanStep += std::fabs(s[i] - s[i - 2]);
    meanStep /= static_cast<double>(music.buffer.frames());
    for (int c = 0; c < 2; ++c) EXPECT_LT(std::fabs(s[c] - s[s.size() - 2 + c]), 4 * meanStep);
    // Stereo: the arpeggio (C5 E5 G5 C6 in the first bar) leans left, the melody (E5 G5 C6
    // G5) right, so the arpeggio's own notes are louder on the left.
    std::vector<float> left(s.size() / 2), right(s.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = s[2 * i];
        right[i] = s[2 * i + 1];
    }
    const std::size_t bar = 2 * kMusicRate;
    EXPECT_GT(toneAmplitude(left, 0, bar, midiHz(72), kMusicRate),
              1.2 * toneAmplitude(right, 0, bar, midiHz(72), kMusicRate));
    // In the mix (each at its gain) the music is quieter than the quietest effect.
    const float musicRms = music.levels.rms * music.sound->rules.gain;
    for (const Expected& e : kEffects) {
        const Rendered& r = rendered().at(e.name);
        EXPECT_LT(toDbfs(musicRms), toDbfs(r.levels.rms * r.sound->rules.gain) - 1) << e.name;
    }
}

}  // namespace
}  // namespace fr::test
