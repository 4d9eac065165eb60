#pragma once
// What the audio service asks of an output: buffers of samples, a fixed set of voices that
// play one buffer each with a gain, a pitch and a loop flag, and a pause of the whole
// output. The backend mixes; which voice plays what is the service's business.
// Backends: OpenAL (openal_backend.hpp: the system's output natively, Web Audio in the
// browser), OpenAL Soft's loopback device (loopback_audio.hpp: headless runs and tests), and
// the null backend below for a machine without audio.

#include <cstdint>
#include <span>
#include <string>

namespace fr {

// The voices a backend opens for the game: twelve for effects and one for the music.
inline constexpr int kAudioVoices = 13;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string name() const = 0;
    // Stores interleaved stereo 16-bit samples; an id of 0 or more, or -1 when it cannot.
    virtual int addBuffer(std::span<const std::int16_t> stereo, int sampleRate) = 0;
    // The voices, numbered 0 … voices() - 1.
    virtual int voices() const = 0;
    // Starts a voice from the start of a buffer (a voice that plays is cut first). Gain is
    // 0 … 1, pitch a playback-rate factor.
    virtual void start(int voice, int buffer, float gain, float pitch, bool loop) = 0;
    virtual void stop(int voice) = 0;
    virtual void setGain(int voice, float gain) = 0;
    virtual bool playing(int voice) const = 0;
    // The application went to the background (true) or came back: every playing voice holds
    // where it is and goes on from there.
    virtual void setPaused(bool paused) = 0;
    // The end of a frame of `seconds`: a loopback device mixes exactly that many samples now.
    virtual void endFrame(double /*seconds*/) {}
};

// No output: buffers are accepted, voices never play.
class NullAudioBackend : public AudioBackend {
public:
    explicit NullAudioBackend(int voices) : voices_(voices) {}
    std::string name() const override { return "no audio"; }
    int addBuffer(std::span<const std::int16_t>, int) override { return buffers_++; }
    int voices() const override { return voices_; }
    void start(int, int, float, float, bool) override {}
    void stop(int) override {}
    void setGain(int, float) override {}
    bool playing(int) const override { return false; }
    void setPaused(bool) override {}

private:
    int voices_;
    int buffers_ = 0;
};

}  // namespace fr
