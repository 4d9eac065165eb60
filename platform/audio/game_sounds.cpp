#include "platform/audio/game_sounds.hpp"

namespace fr {

namespace {

using Notes = std::vector<Note>;

// Shared pieces ----------------------------------------------------------------------------

// A struck bell: a sine and its inharmonic partial (2.76 ×), which fades first.
void bell(Notes& out, float at, float hz, float release, float gain) {
    out.push_back(
        Note{.wave = Wave::Sine, .at = at, .attack = 0.002f, .release = release, .startHz = hz, .gain = gain});
    out.push_back(Note{.wave = Wave::Sine,
                       .at = at,
                       .attack = 0.002f,
                       .release = release * 0.4f,
                       .startHz = hz * 2.76f,
                       .gain = gain * 0.25f});
}

// A low thump: a sine falling fast in pitch, the body of a kick drum.
void thump(Notes& out, float at, float fromHz, float toHz, float release, float gain) {
    out.push_back(Note{.wave = Wave::Sine,
                       .at = at,
                       .attack = 0.002f,
                       .hold = 0.01f,
                       .release = release,
                       .startHz = fromHz,
                       .endHz = toHz,
                       .gain = gain});
}

// A burst of white noise through a high-pass: clicks, hiss, sparkle.
void hiss(Notes& out, float at, float hold, float release, float highpassHz, float gain, std::uint32_t seed) {
    out.push_back(Note{.wave = Wave::Noise,
                       .at = at,
                       .attack = 0.001f,
                       .hold = hold,
                       .release = release,
                       .startHz = static_cast<float>(kSoundRate),
                       .gain = gain,
                       .highpassHz = highpassHz,
                       .seed = seed});
}

// Effects ----------------------------------------------------------------------------------

// Coin: the genre's two-note square blip, B5 then up a fourth to E6; bright but softened.
Notes coin() {
    return {Note{.wave = Wave::Square,
                 .attack = 0.002f,
                 .hold = 0.055f,
                 .release = 0.09f,
                 .startHz = midiHz(83),
                 .jumpAt = 0.05f,
                 .jumpRatio = midiHz(88) / midiHz(83),
                 .gain = 0.8f,
                 .lowpassHz = 7000}};
}

// Golden: a quick arpeggio of bells (E6 G#6 B6 E7), brighter and longer than a coin.
Notes golden() {
    Notes n;
    const float notes[] = {88, 92, 95, 100};
    for (int i = 0; i < 4; ++i)
        bell(n, 0.05f * static_cast<float>(i), midiHz(notes[i]), 0.32f + 0.06f * static_cast<float>(i), 0.55f);
    n.push_back(Note{.wave = Wave::Triangle,
                     .at = 0.15f,
                     .attack = 0.004f,
                     .hold = 0.05f,
                     .release = 0.3f,
                     .startHz = midiHz(76),
                     .vibratoHz = 6,
                     .vibratoCents = 12,
                     .gain = 0.35f});
    return n;
}

// Purchase: a register's "cha-ching": a click, two square notes up a fifth, a ding.
Notes purchase() {
    Notes n;
    hiss(n, 0, 0.004f, 0.03f, 3000, 0.45f, 7);
    n.push_back(Note{.wave = Wave::Square,
                     .attack = 0.002f,
                     .hold = 0.04f,
                     .release = 0.03f,
                     .startHz = midiHz(84),
                     .duty = 0.25f,
                     .gain = 0.45f,
                     .lowpassHz = 6000});
    n.push_back(Note{.wave = Wave::Square,
                     .at = 0.08f,
                     .attack = 0.002f,
                     .hold = 0.05f,
                     .release = 0.25f,
                     .startHz = midiHz(91),
                     .vibratoHz = 6,
                     .vibratoCents = 15,
                     .duty = 0.25f,
                     .gain = 0.45f,
                     .lowpassHz = 6000});
    bell(n, 0.08f, midiHz(96), 0.3f, 0.35f);
    hiss(n, 0.08f, 0.01f, 0.12f, 5000, 0.25f, 11);
    return n;
}

// Locked tap: a low double buzz sliding down, the universal "no".
Notes locked() {
    Notes n;
    for (float at : {0.0f, 0.09f}) {
        n.push_back(Note{.wave = Wave::Square,
                         .at = at,
                         .attack = 0.003f,
                         .hold = 0.05f,
                         .release = 0.03f,
                         .startHz = 196,
                         .endHz = 150,
                         .gain = 0.6f,
                         .lowpassHz = 1800});
        n.push_back(Note{.wave = Wave::Triangle,
                         .at = at,
                         .attack = 0.003f,
                         .hold = 0.05f,
                         .release = 0.03f,
                         .startHz = 98,
                         .endHz = 75,
                         .gain = 0.5f});
    }
    return n;
}

// Merge: a rising, wobbling sweep that ends in a pop of two bells.
Notes merge() {
    Notes n;
    n.push_back(Note{.wave = Wave::Triangle,
                     .attack = 0.01f,
                     .hold = 0.22f,
                     .release = 0.05f,
                     .startHz = 330,
                     .endHz = 1320,
                     .vibratoHz = 12,
                     .vibratoCents = 30,
                     .gain = 0.6f});
    n.push_back(Note{.wave = Wave::Square,
                     .attack = 0.01f,
                     .hold = 0.22f,
                     .release = 0.05f,
                     .startHz = 660,
                     .endHz = 2640,
                     .vibratoHz = 12,
                     .vibratoCents = 30,
                     .duty = 0.25f,
                     .gain = 0.15f,
                     .lowpassHz = 5000});
    bell(n, 0.28f, midiHz(91), 0.22f, 0.6f);
    bell(n, 0.32f, midiHz(96), 0.2f, 0.4f);
    return n;
}

// Unlock: a bright chip arpeggio up C major, then a held chord with a shimmer.
Notes unlock() {
    Notes n;
    const float arpeggio[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        n.push_back(Note{.wave = Wave::Square,
                         .at = 0.07f * static_cast<float>(i),
                         .attack = 0.002f,
                         .hold = 0.05f,
                         .release = 0.04f,
                         .startHz = midiHz(arpeggio[i]),
                         .duty = 0.125f,
                         .gain = 0.45f,
                         .lowpassHz = 8000});
    for (float note : {84.0f, 88.0f, 91.0f})
        n.push_back(Note{.wave = Wave::Triangle,
                         .at = 0.28f,
                         .attack = 0.005f,
                         .hold = 0.25f,
                         .release = 0.35f,
                         .startHz = midiHz(note),
                         .vibratoHz = 5.5f,
                         .vibratoCents = 12,
                         .gain = 0.35f});
    n.push_back(Note{.wave = Wave::Square,
                     .at = 0.28f,
                     .attack = 0.005f,
                     .hold = 0.25f,
                     .release = 0.35f,
                     .startHz = midiHz(84),
                     .vibratoHz = 5.5f,
                     .vibratoCents = 12,
                     .duty = 0.125f,
                     .gain = 0.2f,
                     .lowpassHz = 6000});
    hiss(n, 0.28f, 0.02f, 0.2f, 6000, 0.12f, 23);
    return n;
}

// Overtake: a whoosh (noise through an opening low-pass) and a two-tone "whoo-hoo".
Notes overtake() {
    Notes n;
    n.push_back(Note{.wave = Wave::Noise,
                     .attack = 0.12f,
                     .release = 0.3f,
                     .curve = 1.5f,
                     .startHz = static_cast<float>(kSoundRate),
                     .gain = 0.8f,
                     .lowpassHz = 700,
                     .lowpassEndHz = 5000,
                     .seed = 31});
    n.push_back(Note{.wave = Wave::Triangle,
                     .at = 0.1f,
                     .attack = 0.004f,
                     .hold = 0.05f,
                     .release = 0.05f,
                     .startHz = midiHz(79),
                     .gain = 0.6f});
    n.push_back(Note{.wave = Wave::Triangle,
                     .at = 0.18f,
                     .attack = 0.004f,
                     .hold = 0.06f,
                     .release = 0.15f,
                     .startHz = midiHz(86),
                     .vibratoHz = 7,
                     .vibratoCents = 15,
                     .gain = 0.6f});
    return n;
}

// Win: a fanfare (G5 C6 E6 G6, E6 G6 held) over a C major chord and a last sparkle.
Notes win() {
    Notes n;
    struct Step {
        float at, hold, note;
    };
    const Step melody[] = {
        {0, 0.08f, 79}, {0.12f, 0.08f, 84}, {0.24f, 0.08f, 88}, {0.36f, 0.1f, 91}, {0.52f, 0.06f, 88}};
    for (const Step& s : melody)
        n.push_back(Note{.wave = Wave::Square,
                         .at = s.at,
                         .attack = 0.003f,
                         .hold = s.hold,
                         .release = 0.03f,
                         .startHz = midiHz(s.note),
                         .gain = 0.4f,
                         .lowpassHz = 5000});
    n.push_back(Note{.wave = Wave::Square,
                     .at = 0.62f,
                     .attack = 0.004f,
                     .hold = 0.5f,
                     .release = 0.45f,
                     .startHz = midiHz(91),
                     .vibratoHz = 5.5f,
                     .vibratoCents = 20,
                     .gain = 0.4f,
                     .lowpassHz = 5000});
    for (float note : {60.0f, 64.0f, 67.0f, 72.0f})
        n.push_back(Note{.wave = Wave::Triangle,
                         .at = 0.62f,
                         .attack = 0.01f,
                         .hold = 0.5f,
                         .release = 0.5f,
                         .startHz = midiHz(note),
                         .gain = 0.3f});
    n.push_back(Note{.wave = Wave::Triangle,
                     .at = 0.62f,
                     .attack = 0.01f,
                     .hold = 0.5f,
                     .release = 0.5f,
                     .startHz = midiHz(48),
                     .gain = 0.4f});
    bell(n, 0.62f, midiHz(96), 0.6f, 0.2f);
    bell(n, 0.7f, midiHz(100), 0.55f, 0.15f);
    return n;
}

// Silo drop: a heavy thump with a puff of dust and a knock on top.
Notes siloDrop() {
    Notes n;
    thump(n, 0, 150, 50, 0.25f, 1);
    n.push_back(Note{.wave = Wave::Noise,
                     .attack = 0.001f,
                     .release = 0.12f,
                     .startHz = static_cast<float>(kSoundRate),
                     .gain = 0.35f,
                     .lowpassHz = 1200,
                     .seed = 41});
    n.push_back(
        Note{.wave = Wave::Triangle, .attack = 0.001f, .release = 0.015f, .startHz = 600, .endHz = 200, .gain = 0.3f});
    return n;
}

// Silo merge: a low rising swell, a thump as the silos meet, and a ringing A5 and E6.
Notes siloMerge() {
    Notes n;
    n.push_back(Note{.wave = Wave::Square,
                     .attack = 0.01f,
                     .hold = 0.15f,
                     .release = 0.07f,
                     .startHz = 110,
                     .endHz = 440,
                     .gain = 0.45f,
                     .lowpassHz = 2500});
    n.push_back(Note{.wave = Wave::Triangle,
                     .attack = 0.01f,
                     .hold = 0.15f,
                     .release = 0.07f,
                     .startHz = 220,
                     .endHz = 880,
                     .gain = 0.4f});
    thump(n, 0.22f, 120, 50, 0.2f, 0.8f);
    bell(n, 0.24f, midiHz(81), 0.35f, 0.5f);
    bell(n, 0.3f, midiHz(88), 0.3f, 0.35f);
    return n;
}

// Customer buy: a small, soft "pling" (a sine at A6 with its octave), frequent in the store.
Notes customerBuy() {
    return {Note{.wave = Wave::Sine, .attack = 0.002f, .release = 0.12f, .startHz = midiHz(93), .gain = 0.8f},
            Note{.wave = Wave::Sine, .attack = 0.002f, .release = 0.05f, .startHz = midiHz(105), .gain = 0.2f}};
}

// Cable snap: a sharp click, a falling blip and a low knock: a plug clicking home.
Notes cableSnap() {
    Notes n;
    hiss(n, 0, 0.003f, 0.02f, 2500, 0.8f, 53);
    n.push_back(Note{.wave = Wave::Square,
                     .attack = 0.001f,
                     .release = 0.035f,
                     .startHz = 1400,
                     .endHz = 500,
                     .gain = 0.4f,
                     .lowpassHz = 6000});
    thump(n, 0, 180, 150, 0.08f, 0.6f);
    return n;
}

// Plug payout: three quick rising pulses (E6 A6 E7) and a ding: money out of the socket.
Notes plugPayout() {
    Notes n;
    const float notes[] = {88, 93, 100};
    for (int i = 0; i < 3; ++i)
        n.push_back(Note{.wave = Wave::Square,
                         .at = 0.04f * static_cast<float>(i),
                         .attack = 0.002f,
                         .hold = 0.025f,
                         .release = i == 2 ? 0.18f : 0.02f,
                         .startHz = midiHz(notes[i]),
                         .duty = 0.125f,
                         .gain = 0.45f,
                         .lowpassHz = 8000});
    n.push_back(
        Note{.wave = Wave::Sine, .at = 0.08f, .attack = 0.002f, .release = 0.2f, .startHz = midiHz(100), .gain = 0.3f});
    return n;
}

// Hit: crunchy noise falling in pitch over a dropping square: the retro "hurt".
Notes hit() {
    return {Note{.wave = Wave::Noise,
                 .attack = 0.001f,
                 .hold = 0.01f,
                 .release = 0.18f,
                 .startHz = 3000,
                 .endHz = 300,
                 .gain = 0.8f,
                 .seed = 61},
            Note{.wave = Wave::Square,
                 .attack = 0.001f,
                 .hold = 0.01f,
                 .release = 0.15f,
                 .startHz = 320,
                 .endHz = 80,
                 .gain = 0.5f,
                 .lowpassHz = 3000}};
}

// Pick-up: a quick upward "bwip" and a high blip.
Notes pickup() {
    return {
        Note{.wave = Wave::Triangle,
             .attack = 0.002f,
             .hold = 0.05f,
             .release = 0.06f,
             .startHz = 520,
             .endHz = 1560,
             .gain = 0.8f},
        Note{.wave = Wave::Sine, .at = 0.07f, .attack = 0.002f, .release = 0.1f, .startHz = midiHz(96), .gain = 0.4f}};
}

// Click: the tick of a screen button, a short high sine drop over a pinch of noise; felt
// more than heard, so that a menu's taps do not compete with the race.
Notes click() {
    Notes n{Note{.wave = Wave::Sine,
                 .attack = 0.001f,
                 .release = 0.03f,
                 .startHz = midiHz(98),
                 .endHz = midiHz(91),
                 .gain = 0.7f}};
    hiss(n, 0, 0.002f, 0.008f, 4000, 0.3f, 17);
    return n;
}

// Hint: a soft two-note nudge, C6 then up a fifth to G6 on a triangle with a little
// vibrato: "look here", gentler than any reward.
Notes hint() {
    Notes n;
    const float notes[] = {84, 91};
    for (int i = 0; i < 2; ++i)
        n.push_back(Note{.wave = Wave::Triangle,
                         .at = 0.11f * static_cast<float>(i),
                         .attack = 0.01f,
                         .hold = 0.04f,
                         .release = 0.22f,
                         .startHz = midiHz(notes[i]),
                         .vibratoHz = 5,
                         .vibratoCents = 10,
                         .gain = 0.6f});
    return n;
}

// Music -------------------------------------------------------------------------------------

// Four bars of C, G, Am and F at 120 beats a minute: kick and snare, off-beat hats, a
// bouncing triangle bass, a bubbling pulse arpeggio to the left and a square melody to the
// right. Notes that ring past the end wrap round to the start, so the loop has no seam.
Notes music() {
    constexpr float kBeat = 0.5f;
    Notes n;
    const float roots[4] = {48, 43, 45, 41};  // C3 G2 A2 F2
    const float chords[4][4] = {{72, 76, 79, 84}, {71, 74, 79, 83}, {72, 76, 81, 84}, {72, 77, 81, 84}};
    for (int bar = 0; bar < 4; ++bar) {
        const float start = static_cast<float>(bar * 4) * kBeat;
        for (int beat = 0; beat < 4; ++beat) {
            const float t = start + static_cast<float>(beat) * kBeat;
            if (beat % 2 == 0) {
                thump(n, t, 130, 45, 0.15f, 0.9f);
            } else {
                hiss(n, t, 0.005f, 0.1f, 1200, 0.3f, static_cast<std::uint32_t>(100 + bar * 4 + beat));
                n.push_back(Note{.wave = Wave::Triangle,
                                 .at = t,
                                 .attack = 0.001f,
                                 .release = 0.06f,
                                 .startHz = 200,
                                 .gain = 0.25f});
            }
            hiss(n, t + kBeat / 2, 0, 0.03f, 7000, 0.12f, static_cast<std::uint32_t>(200 + bar * 4 + beat));
            const float bass[4] = {0, 12, 7, 12};
            for (int half = 0; half < 2; ++half)
                n.push_back(Note{.wave = Wave::Triangle,
                                 .at = t + static_cast<float>(half) * kBeat / 2,
                                 .attack = 0.003f,
                                 .hold = 0.12f,
                                 .release = 0.08f,
                                 .startHz = midiHz(roots[bar] + bass[(beat % 2) * 2 + half]),
                                 .gain = 0.7f});
            for (int sixteenth = 0; sixteenth < 4; ++sixteenth)
                n.push_back(Note{.wave = Wave::Square,
                                 .at = t + static_cast<float>(sixteenth) * kBeat / 4,
                                 .attack = 0.002f,
                                 .hold = 0.03f,
                                 .release = 0.08f,
                                 .startHz = midiHz(chords[bar][(beat + sixteenth) % 4]),
                                 .duty = 0.25f,
                                 .gain = 0.16f,
                                 .pan = -0.4f,
                                 .lowpassHz = 3500});
        }
    }
    struct Step {
        float beat, beats, note;
    };
    const Step melody[] = {
        {0, 1, 76},     {1, 0.5f, 79},     {1.5f, 0.5f, 76}, {2, 1, 84},     {3, 1, 79},                      // C
        {4, 1, 74},     {5, 0.5f, 79},     {5.5f, 0.5f, 83}, {6, 1.5f, 86},  {7.5f, 0.5f, 83},                // G
        {8, 1, 84},     {9, 0.5f, 81},     {9.5f, 0.5f, 76}, {10, 1, 81},    {11, 1, 84},                     // Am
        {12, 0.5f, 81}, {12.5f, 0.5f, 84}, {13, 1, 77},      {14, 0.5f, 81}, {14.5f, 0.5f, 79}, {15, 1, 79},  // F
    };
    for (const Step& s : melody)
        n.push_back(Note{.wave = Wave::Square,
                         .at = s.beat * kBeat,
                         .attack = 0.004f,
                         .hold = s.beats * kBeat * 0.55f,
                         .release = 0.12f,
                         .startHz = midiHz(s.note),
                         .vibratoHz = 5,
                         .vibratoCents = 8,
                         .gain = 0.3f,
                         .pan = 0.25f,
                         .lowpassHz = 4000});
    return n;
}

// Rules: frequent sounds are quieter, give way first and have a cooldown that lets through
// about a dozen starts a second; their voices times their cooldown cover their length, so
// they rarely cut themselves short.
SoundRules rules(float gain, int priority, float cooldown, int maxVoices = 0, float jitter = 0, float seriesWindow = 0,
                 std::vector<float> series = {}) {
    return SoundRules{gain, priority, cooldown, maxVoices, jitter, seriesWindow, std::move(series)};
}

}  // namespace

const std::vector<GameSound>& gameSounds() {
    static const std::vector<GameSound> table = {
        {"coin", rules(0.25f, 1, 0.07f, 3, 0, 0.3f, {0, 2, 4, 7, 9, 12}), false, coin},
        {"golden", rules(0.65f, 3, 0.1f, 2), false, golden},
        {"purchase", rules(0.8f, 4, 0.08f, 2), false, purchase},
        {"locked", rules(0.35f, 2, 0.15f, 1), false, locked},
        {"merge", rules(0.6f, 4, 0.1f, 2), false, merge},
        {"unlock", rules(0.9f, 6, 0.3f, 1), false, unlock},
        {"overtake", rules(0.6f, 5, 0.25f, 2), false, overtake},
        {"win", rules(0.95f, 8, 0.5f, 1), false, win},
        {"silo_drop", rules(0.8f, 4, 0.08f, 2, 0.03f), false, siloDrop},
        {"silo_merge", rules(0.7f, 5, 0.1f, 2), false, siloMerge},
        {"customer_buy", rules(0.4f, 1, 0.06f, 3, 0.04f), false, customerBuy},
        {"cable_snap", rules(0.8f, 3, 0.05f, 2, 0.03f), false, cableSnap},
        {"plug_payout", rules(0.55f, 2, 0.08f, 3, 0, 0.4f, {0, 2, 4, 5, 7}), false, plugPayout},
        {"hit", rules(0.7f, 3, 0.06f, 3, 0.06f), false, hit},
        {"pickup", rules(0.45f, 2, 0.05f, 3, 0, 0.35f, {0, 2, 4, 7, 9, 12}), false, pickup},
        {"click", rules(0.55f, 2, 0.05f, 2, 0.04f), false, click},
        {"hint", rules(0.35f, 2, 0.6f, 1), false, hint},
        {"music", rules(1, 0, 0), true, music},
    };
    return table;
}

SampleBuffer synthesiseGameSound(const GameSound& sound) {
    SampleBuffer b =
        renderNotes(sound.notes(), sound.music ? kMusicRate : kSoundRate, sound.music ? kMusicLoopSeconds : 0);
    finishSound(b, sound.music ? kMusicPeakDbfs : kEffectPeakDbfs, sound.music);
    return b;
}

}  // namespace fr
