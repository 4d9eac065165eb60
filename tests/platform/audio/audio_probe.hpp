#pragma once
// Test helpers for rendered audio: plain tones to play, and what is in a mix.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/synth.hpp"

namespace fr::test {

// A stereo sine of `peak` amplitude with 5 ms ramps at either end.
inline SampleBuffer sineTone(double hz, double seconds, float peak, int rate = 48000) {
    SampleBuffer b;
    b.sampleRate = rate;
    const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
    const double ramp = 0.005 * rate;
    b.samples.resize(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double edge = std::min({1.0, static_cast<double>(i) / ramp, static_cast<double>(frames - 1 - i) / ramp});
        const auto v =
            static_cast<float>(peak * edge * std::sin(2 * 3.141592653589793 * hz * static_cast<double>(i) / rate));
        b.samples[2 * i] = b.samples[2 * i + 1] = v;
    }
    return b;
}

// The amplitude of a frequency in mono samples (Goertzel over a Hann window).
inline double toneAmplitude(const std::vector<float>& mono, std::size_t from, std::size_t count, double hz,
                            int rate = 48000) {
    const double w = 2 * 3.141592653589793 * hz / rate;
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < count && from + i < mono.size(); ++i) {
        const double hann =
            0.5 - 0.5 * std::cos(2 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(count - 1));
        const double s = mono[from + i] * hann + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, power)) / (0.5 * static_cast<double>(count));
}

// The frequency whose amplitude is largest among `candidates`.
inline double strongestOf(const std::vector<float>& mono, std::size_t from, std::size_t count,
                          const std::vector<double>& candidates) {
    double best = 0, bestLevel = -1;
    for (double hz : candidates)
        if (double level = toneAmplitude(mono, from, count, hz); level > bestLevel) {
            best = hz;
            bestLevel = level;
        }
    return best;
}

inline std::vector<float> leftChannel(const std::vector<float>& interleaved) {
    std::vector<float> out(interleaved.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = interleaved[2 * i];
    return out;
}

inline float peakOf(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

// Sample indices where the signal rises above `threshold` after at least `gap` quiet samples.
inline std::vector<std::size_t> onsets(const std::vector<float>& mono, float threshold, std::size_t gap) {
    std::vector<std::size_t> out;
    std::size_t quiet = gap;
    for (std::size_t i = 0; i < mono.size(); ++i) {
        if (std::fabs(mono[i]) > threshold) {
            if (quiet >= gap) out.push_back(i);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return out;
}

}  // namespace fr::test
