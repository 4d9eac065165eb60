#include "platform/audio/synth.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/random.hpp"

namespace fr {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The correction that takes the step out of a naive wave at a discontinuity (PolyBLEP), so
// that square and saw waves do not alias into a harsh whistle at high pitches.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// sin(2π·turns) for turns in [0, 1): an odd polynomial on the quarter wave, within 4e-6
// (-100 dB) of the library's sine at a fraction of its cost.
double sineOfTurns(double turns) {
    double y = turns < 0.5 ? turns : turns - 1;  // -0.5 … 0.5
    if (y > 0.25) y = 0.5 - y;
    if (y < -0.25) y = -0.5 - y;
    const double x = kTwoPi * y, x2 = x * x;
    return x * (1 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880)))));
}

// The coefficient of a one-pole filter at `hz` (capped below the Nyquist frequency).
double onePole(double hz, int rate) {
    return 1 - std::exp(-kTwoPi * std::min(hz, 0.45 * rate) / rate);
}

struct NoteState {
    double phase = 0;
    double noise = 0;
    double lowpass = 0;
    double highpassLow = 0;
};

double oscillator(const Note& n, const NoteState& s, double dt) {
    const double t = s.phase;
    switch (n.wave) {
        case Wave::Sine:
            return sineOfTurns(t);
        case Wave::Triangle:
            return 4 * std::fabs(t - 0.5) - 1;
        case Wave::Square: {
            const double duty = std::clamp<double>(n.duty, 0.01, 0.99);
            double v = t < duty ? 1 : -1;
            v += polyBlep(t, dt);
            const double falling = t + 1 - duty;
            v -= polyBlep(falling >= 1 ? falling - 1 : falling, dt);
            return v - (2 * duty - 1);  // centred: a narrow pulse carries no DC
        }
        case Wave::Saw:
            return 2 * t - 1 - polyBlep(t, dt);
        case Wave::Noise:
            return s.noise;
    }
    return 0;
}

// The attack-hold-release level at `t` seconds into a note.
double envelope(const Note& n, double t) {
    if (t < n.attack) return t / n.attack;
    t -= n.attack;
    if (t < n.hold) return 1;
    t -= n.hold;
    if (n.release <= 0 || t >= n.release) return 0;
    const double x = 1 - t / n.release;
    return n.curve == 2 ? x * x : std::pow(x, static_cast<double>(n.curve));
}

// Where a note starts and how many samples it lasts (one rounding, shared by the buffer's
// length and the note's render).
std::size_t noteStart(const Note& n, int rate) {
    return static_cast<std::size_t>(std::llround(std::max(0.0, static_cast<double>(n.at)) * rate));
}

std::size_t noteFrames(const Note& n, int rate) {
    const double length = n.length();
    return length > 0 ? static_cast<std::size_t>(std::ceil(length * rate)) : 0;
}

void renderNote(const Note& note, int rate, std::vector<float>& out, std::size_t loopFrames) {
    const Note n = note;  // a copy: the writes to `out` cannot alias its fields
    const double length = n.length();
    if (!(length > 0) || !(n.startHz > 0)) return;
    const std::size_t first = noteStart(n, rate);
    const std::size_t count = noteFrames(n, rate);
    const double lengthSamples = length * rate;
    // Sweeps advance by a constant ratio per sample.
    const double sweepStep = n.endHz > 0 ? std::pow(static_cast<double>(n.endHz) / n.startHz, 1 / lengthSamples) : 1;
    const double lowpassStep = n.lowpassHz > 0 && n.lowpassEndHz > 0
                                   ? std::pow(static_cast<double>(n.lowpassEndHz) / n.lowpassHz, 1 / lengthSamples)
                                   : 1;
    const double highpassA = n.highpassHz > 0 ? onePole(n.highpassHz, rate) : 0;
    const double left = std::min(1.0f, 1 - n.pan) * n.gain;
    const double right = std::min(1.0f, 1 + n.pan) * n.gain;
    Random random(n.seed);
    NoteState s;
    s.noise = random.value() * 2 - 1;
    double hz = n.startHz;
    double cutoff = n.lowpassHz;
    double lowpassA = cutoff > 0 ? onePole(cutoff, rate) : 0;
    double vibrato = 1;
    const double secondsPerSample = 1.0 / rate;
    std::size_t frame = loopFrames > 0 ? first % loopFrames : first;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * secondsPerSample;
        double f = hz;
        if (n.jumpAt > 0 && t >= n.jumpAt) f *= n.jumpRatio;
        // Vibrato (a few hertz) moves the pitch every 16 samples.
        if (n.vibratoHz > 0 && i % 16 == 0)
            vibrato = std::exp2(n.vibratoCents / 1200.0 * std::sin(kTwoPi * n.vibratoHz * t));
        f *= vibrato;
        // Noise at or above the rate draws a new value every sample.
        const double dt = n.wave == Wave::Noise ? f * secondsPerSample : std::min(0.5, f * secondsPerSample);
        double v = oscillator(n, s, dt);
        s.phase += dt;
        if (s.phase >= 1) {
            s.phase -= std::floor(s.phase);
            if (n.wave == Wave::Noise) s.noise = random.value() * 2 - 1;
        }
        if (lowpassA > 0) {
            s.lowpass += lowpassA * (v - s.lowpass);
            v = s.lowpass;
            // A swept cutoff moves its coefficient every 32 samples (inaudibly coarse).
            cutoff *= lowpassStep;
            if (lowpassStep != 1 && i % 32 == 31) lowpassA = onePole(cutoff, rate);
        }
        if (highpassA > 0) {
            s.highpassLow += highpassA * (v - s.highpassLow);
            v -= s.highpassLow;
        }
        v *= envelope(n, t);
        out[2 * frame] += static_cast<float>(v * left);
        out[2 * frame + 1] += static_cast<float>(v * right);
        if (++frame == loopFrames) frame = 0;  // a loop's wrap (never reached otherwise)
        hz *= sweepStep;
    }
}

}  // namespace

float midiHz(float note) {
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

SampleBuffer renderNotes(const std::vector<Note>& notes, int sampleRate, double loopSeconds) {
    SampleBuffer buffer;
    buffer.sampleRate = sampleRate;
    std::size_t frames = 0;
    std::size_t loopFrames = 0;
    if (loopSeconds > 0) {
        loopFrames = frames = static_cast<std::size_t>(std::llround(loopSeconds * sampleRate));
    } else {
        for (const Note& n : notes) frames = std::max(frames, noteStart(n, sampleRate) + noteFrames(n, sampleRate));
    }
    buffer.samples.assign(2 * frames, 0.0f);
    if (frames == 0) return buffer;
    for (const Note& n : notes) renderNote(n, sampleRate, buffer.samples, loopFrames);
    return buffer;
}

void finishSound(SampleBuffer& buffer, float peakDbfs, bool loop) {
    const std::size_t frames = buffer.frames();
    if (frames == 0) return;
    std::vector<float>& s = buffer.samples;
    // DC blocker (a high-pass near 7 Hz at 48 kHz), both channels in one pass. A loop runs
    // it once round to settle, then again for the output, so that its end meets its start.
    constexpr double kPole = 0.999;
    double lastIn[2] = {0, 0}, lastOut[2] = {0, 0};
    for (int pass = loop ? 0 : 1; pass < 2; ++pass)
        for (std::size_t i = 0; i < 2 * frames; i += 2)
            for (int c = 0; c < 2; ++c) {
                const double x = s[i + c];
                const double y = x - lastIn[c] + kPole * lastOut[c];
                lastIn[c] = x;
                lastOut[c] = y;
                if (pass == 1) s[i + c] = static_cast<float>(y);
            }
    if (!loop) {
        // Short fades, so that neither end clicks.
        const std::size_t in = std::min<std::size_t>(frames / 4, buffer.sampleRate / 1000);
        const std::size_t out = std::min<std::size_t>(frames / 4, buffer.sampleRate / 125);
        for (std::size_t i = 0; i < in; ++i)
            for (int c = 0; c < 2; ++c) s[2 * i + c] *= static_cast<float>(i) / static_cast<float>(in);
        for (std::size_t i = 0; i < out; ++i)
            for (int c = 0; c < 2; ++c) s[2 * (frames - 1 - i) + c] *= static_cast<float>(i) / static_cast<float>(out);
    }
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) return;
    const float scale = fromDbfs(peakDbfs) / peak;
    for (float& v : s) v *= scale;
}

Levels measure(const float* interleaved, std::size_t frames, int sampleRate) {
    Levels l;
    l.seconds = static_cast<double>(frames) / sampleRate;
    if (frames == 0) return l;
    double sumSquares = 0, sumLeft = 0, sumRight = 0, leftSquares = 0, diffSquares = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double a = interleaved[2 * i], b = interleaved[2 * i + 1];
        l.peak = std::max({l.peak, static_cast<float>(std::fabs(a)), static_cast<float>(std::fabs(b))});
        sumSquares += a * a + b * b;
        sumLeft += a;
        sumRight += b;
        leftSquares += a * a;
        if (i > 0) {
            const double d = a - interleaved[2 * (i - 1)];
            diffSquares += d * d;
        }
    }
    l.rms = static_cast<float>(std::sqrt(sumSquares / (2.0 * static_cast<double>(frames))));
    l.dc = static_cast<float>(std::max(std::fabs(sumLeft), std::fabs(sumRight)) / static_cast<double>(frames));
    if (leftSquares > 0) {
        // A sine of f Hz has a first difference 2·sin(π f / rate) times as large.
        const double ratio = std::min(2.0, std::sqrt(diffSquares / leftSquares));
        l.rmsHz = static_cast<float>(sampleRate / 3.141592653589793 * std::asin(ratio / 2));
    }
    return l;
}

Levels measure(const SampleBuffer& buffer) {
    return measure(buffer.samples.data(), buffer.frames(), buffer.sampleRate);
}

float toDbfs(float level) {
    return level > 1e-10f ? 20.0f * std::log10(level) : -200.0f;
}

float fromDbfs(float dbfs) {
    return std::pow(10.0f, dbfs / 20.0f);
}

}  // namespace fr
