#pragma once
// The OpenAL backend: one context on a device, a source per voice, a buffer per sound.
// Natively it is OpenAL Soft on the system's default output; in the browser the web
// toolchain's OpenAL over Web Audio (the page's audio starts on the first touch, click or
// key, as browsers require). Sources are non-spatial stereo: on both implementations a
// stereo buffer plays at its own level (OpenAL Soft pans a mono one to the centre 4.5 dB
// down, Web Audio does not), so the mix sounds the same on every target.

#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.hpp"

namespace fr {

class Log;

class OpenAlBackend : public AudioBackend {
public:
    // The system's default output with `voices` sources; null, with the reason, without one.
    static std::unique_ptr<OpenAlBackend> open(int voices, std::string& why);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    std::string name() const override { return name_; }
    int addBuffer(std::span<const std::int16_t> stereo, int sampleRate) override;
    int voices() const override { return static_cast<int>(sources_.size()); }
    void start(int voice, int buffer, float gain, float pitch, bool loop) override;
    void stop(int voice) override;
    void setGain(int voice, float gain) override;
    bool playing(int voice) const override;
    void setPaused(bool paused) override;

protected:
    // Takes the device and the context (made with the attributes the caller chose).
    // `pausesDevice`: a pause also stops the device itself (a real output; not a loopback).
    OpenAlBackend(ALCdevice* device, ALCcontext* context, int voices, bool pausesDevice, std::string name);
    // Attributes of a context with `voices` stereo sources and, where OpenAL Soft offers it,
    // its output limiter; `extra` pairs go first. Ends with 0.
    static std::vector<ALCint> contextAttributes(ALCdevice* device, int voices, std::vector<ALCint> extra = {});
    // Makes this backend's context the current one (several may live at once in tests).
    void makeCurrent() const;
    ALCdevice* device() const { return device_; }
    bool valid() const { return context_ != nullptr && !sources_.empty(); }

private:
    ALCdevice* device_;
    ALCcontext* context_;
    bool pausesDevice_;
    std::string name_;
    std::vector<ALuint> sources_;
    std::vector<ALuint> buffers_;
    std::vector<ALuint> pausedSources_;
    bool paused_ = false;
};

// The system's OpenAL output, or the null backend with one log line saying why.
std::unique_ptr<AudioBackend> openAudioBackend(int voices, Log& log);

}  // namespace fr
