/*
 * Mixes OpenAL sound into memory, at a pace set by the caller and not by a sound card. open()
 * checks for the extension and the format before it makes a context and the object. After that
 * endFrame() turns elapsed seconds into a number of sample frames, and render() mixes them and
 * hands them to sink_ if one is set. clock_ in seconds and rendered_ in frames keep the two in
 * step. The define must precede AL/alext.h, which then declares the extension's functions.
 */
#define AL_ALEXT_PROTOTYPES
#include "platform/headless/loopback_audio.hpp"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>

namespace fr {

std::unique_ptr<LoopbackAudio> LoopbackAudio::open(const LoopbackConfig& config, std::string& why) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        why = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device) {
        why = "OpenAL could not open a loopback device";
        return nullptr;
    }
    if (!alcIsRenderFormatSupportedSOFT(device, config.sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        why = "the loopback device cannot mix stereo floats at " + std::to_string(config.sampleRate) + " Hz";
        // No object holds the device yet, so each early return has to close it.
        alcCloseDevice(device);
        return nullptr;
    }
    std::vector<ALCint> attributes = contextAttributes(device, config.voices,
                                                       {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                                        ALC_FLOAT_SOFT, ALC_FREQUENCY, config.sampleRate});
    // contextAttributes turns the limiter on where there is one; a test may want the raw mix.
    for (std::size_t i = 0; i + 1 < attributes.size(); i += 2)
        if (attributes[i] == ALC_OUTPUT_LIMITER_SOFT) attributes[i + 1] = config.limiter ? ALC_TRUE : ALC_FALSE;
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (!context) {
        why = "the loopback device refused a context (error " + std::to_string(alcGetError(device)) + ")";
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<LoopbackAudio> audio(new LoopbackAudio(device, context, config.voices, config.sampleRate));
    if (!audio->valid()) {
        why = "the loopback device gave no sources";
        return nullptr;
    }
    return audio;
}

LoopbackAudio::LoopbackAudio(ALCdevice* device, ALCcontext* context, int voices, int sampleRate)
    : OpenAlBackend(device, context, voices, false, "OpenAL Soft loopback, " + std::to_string(sampleRate) + " Hz"),
      sampleRate_(sampleRate) {}

void LoopbackAudio::endFrame(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    clock_ += seconds;
    // Rounding the running total keeps errors from adding up: at 44100 Hz, four steps of 1/32 s
    // (1378.125 frames each) render 1378, 1378, 1378 and 1379.
    render(std::llround(clock_ * sampleRate_) - rendered_);
}

void LoopbackAudio::render(std::int64_t frames) {
    if (frames <= 0) return;
    makeCurrent();
    constexpr std::int64_t kChunk = 4096;
    // Two floats per frame, left and right.
    chunk_.resize(2 * kChunk);
    for (std::int64_t done = 0; done < frames;) {
        // 10000 frames go out as 4096, 4096 and 1808.
        const std::int64_t n = std::min(kChunk, frames - done);
        alcRenderSamplesSOFT(device(), chunk_.data(), static_cast<ALCsizei>(n));
        // The sink has to use or copy the samples during the call, because the next chunk
        // overwrites them.
        if (sink_) sink_(std::span<const float>(chunk_.data(), static_cast<std::size_t>(2 * n)));
        done += n;
    }
    // After endFrame() the clock may be up to half a frame ahead of this count; the max() below
    // keeps that remainder.
    rendered_ += frames;
    // A direct render moves the frame clock along, so that endFrame goes on from here.
    clock_ = std::max(clock_, static_cast<double>(rendered_) / sampleRate_);
}

}  // namespace fr
