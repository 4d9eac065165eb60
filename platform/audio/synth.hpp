#pragma once
// A small procedural synthesiser in the manner of the classic retro sound generators: notes
// of a waveform (sine, triangle, band-limited square and saw, noise) with a pitch sweep, a
// jump, vibrato, an attack-hold-release envelope and one-pole filters, mixed into a stereo
// buffer; then the finishing steps every sound goes through (DC blocking, faded ends, peak
// normalisation) and the measures the tests and tools read (peak, RMS, DC, brightness).

#include <cstdint>
#include <vector>

namespace fr {

// Interleaved stereo samples, -1 … 1.
struct SampleBuffer {
    int sampleRate = 48000;
    std::vector<float> samples;  // left, right, left, right, …

    std::size_t frames() const { return samples.size() / 2; }
    double seconds() const { return static_cast<double>(frames()) / sampleRate; }
};

enum class Wave : std::uint8_t { Sine, Triangle, Square, Saw, Noise };

struct Note {
    Wave wave = Wave::Square;
    float at = 0;           // start, seconds into the sound
    float attack = 0.003f;  // linear rise, seconds
    float hold = 0;         // full level, seconds
    float release = 0.1f;   // fall to silence, seconds
    float curve = 2;        // release shape: level (1 - x)^curve
    float startHz = 440;    // Noise: how often a new random value is drawn
    float endHz = 0;        // reached at the end of the note along an exponential sweep (0: no sweep)
    float jumpAt = 0;       // seconds into the note at which the pitch is multiplied by jumpRatio
    float jumpRatio = 1;
    float vibratoHz = 0;
    float vibratoCents = 0;
    float duty = 0.5f;  // Square: the high part of a period
    float gain = 1;
    float pan = 0;           // -1 left … 1 right; 0 plays at full level on both sides
    float lowpassHz = 0;     // one-pole low-pass cutoff (0: off) …
    float lowpassEndHz = 0;  // … swept exponentially to this one over the note (0: fixed)
    float highpassHz = 0;    // one-pole high-pass cutoff (0: off)
    std::uint32_t seed = 1;  // Noise

    float length() const { return attack + hold + release; }
};

// The frequency of a MIDI note number (69 = A4 = 440 Hz).
float midiHz(float note);

// Mixes the notes into a buffer as long as the last note's end. With `loopSeconds` > 0 the
// buffer is exactly that long and what runs past its end wraps round to the start, so that
// the buffer loops without a seam.
SampleBuffer renderNotes(const std::vector<Note>& notes, int sampleRate, double loopSeconds = 0);

// The finishing steps of a sound effect: a DC blocker, a short fade at either end, then the
// peak scaled to `peakDbfs`. A loop gets the blocker in its steady state and no fades.
void finishSound(SampleBuffer& buffer, float peakDbfs, bool loop = false);

struct Levels {
    float peak = 0;  // largest |sample|
    float rms = 0;   // over both channels
    float dc = 0;    // mean, the larger of the two channels
    // The RMS frequency of the left channel (the square root of the power-weighted mean of
    // f²), from the level of its first difference: a sine of f Hz gives f. A measure of how
    // bright a sound is.
    float rmsHz = 0;
    double seconds = 0;
};
Levels measure(const SampleBuffer& buffer);
Levels measure(const float* interleaved, std::size_t frames, int sampleRate);
// 20·log10(level); -200 for silence.
float toDbfs(float level);
float fromDbfs(float dbfs);

}  // namespace fr
