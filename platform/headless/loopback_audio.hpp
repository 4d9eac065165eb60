#pragma once
// OpenAL Soft's loopback device (ALC_SOFT_loopback), for headless runs and tests: no sound
// card, and the mix is made on demand. At the end of every frame it mixes exactly that
// frame's samples (the frames' seconds summed, times the rate, rounded), so a run gives the
// same mix however fast it runs. Native builds only; the browser has no loopback device.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/openal/openal_backend.hpp"

namespace fr {

struct LoopbackConfig {
    int sampleRate = 48000;
    int voices = kAudioVoices;  // the last is the music's
    bool limiter = true;        // OpenAL Soft's output limiter, as on the desktop's output
};

class LoopbackAudio : public OpenAlBackend {
public:
    // Interleaved stereo float samples, as mixed.
    using Sink = std::function<void(std::span<const float>)>;

    static std::unique_ptr<LoopbackAudio> open(const LoopbackConfig& config, std::string& why);

    void setSink(Sink sink) { sink_ = std::move(sink); }
    void endFrame(double seconds) override;
    // Mixes `frames` sample frames now and hands them to the sink.
    void render(std::int64_t frames);
    int sampleRate() const { return sampleRate_; }
    std::int64_t renderedFrames() const { return rendered_; }

private:
    LoopbackAudio(ALCdevice* device, ALCcontext* context, int voices, int sampleRate);

    int sampleRate_;
    double clock_ = 0;  // seconds of frames ended
    std::int64_t rendered_ = 0;
    std::vector<float> chunk_;
    Sink sink_;
};

}  // namespace fr
