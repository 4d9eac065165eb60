/*
 * Plays sounds through OpenAL, with one source per voice and one buffer per sound, both addressed
 * by index. open() makes the device and context and hands them to the backend, which releases them
 * in its destructor. Calls that touch sources or buffers first make this backend's context
 * current. While paused, pausedSources_ holds the sources that setPaused(false) will play, and
 * start() and stop() keep that list in step. openAudioBackend() falls back to a silent backend
 * when no output can be opened.
 */
#include "platform/openal/openal_backend.hpp"

#include <algorithm>

#include "platform/services/log.hpp"

// Extension values (the web toolchain's headers carry no alext.h).
#ifndef AL_SOURCE_SPATIALIZE_SOFT
#define AL_SOURCE_SPATIALIZE_SOFT 0x1214
#endif
#ifndef AL_DIRECT_CHANNELS_SOFT
#define AL_DIRECT_CHANNELS_SOFT 0x1033
#endif
#ifndef ALC_OUTPUT_LIMITER_SOFT
#define ALC_OUTPUT_LIMITER_SOFT 0x199A
#endif

namespace fr {

namespace {

using DevicePauseFn = void (*)(ALCdevice*);

// The extension's functions are looked up at run time; null means the device cannot be paused as a
// whole, and setPaused() then pauses the sources alone.
DevicePauseFn devicePauseFn(ALCdevice* device, const char* name) {
    if (!alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) return nullptr;
    return reinterpret_cast<DevicePauseFn>(alcGetProcAddress(device, name));
}

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(int voices, std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no audio output device";
        return nullptr;
    }
    // Until the backend exists nobody else owns the device, so a failure here has to close it by
    // hand.
    const std::vector<ALCint> attributes = contextAttributes(device, voices);
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (!context) {
        why = "the audio device refused a context (error " + std::to_string(alcGetError(device)) + ")";
        alcCloseDevice(device);
        return nullptr;
    }
    const ALCchar* deviceName = alcGetString(device, ALC_DEVICE_SPECIFIER);
    std::unique_ptr<OpenAlBackend> backend(
        new OpenAlBackend(device, context, voices, true, std::string("OpenAL: ") + (deviceName ? deviceName : "?")));
    // The backend now owns the device and context, so returning null releases both through its
    // destructor.
    if (!backend->valid()) {
        why = "the audio device gave no sources";
        return nullptr;
    }
    return backend;
}

std::vector<ALCint> OpenAlBackend::contextAttributes(ALCdevice* device, int voices, std::vector<ALCint> extra) {
    std::vector<ALCint> a = std::move(extra);
    a.insert(a.end(), {ALC_STEREO_SOURCES, std::max(1, voices)});
    // A mix of many voices stays under full scale instead of clipping (OpenAL Soft only).
    if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter"))
        a.insert(a.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE});
    // OpenAL reads the list as key and value pairs up to a zero key, so the terminator must come
    // last.
    a.push_back(0);
    return a;
}

OpenAlBackend::OpenAlBackend(ALCdevice* device, ALCcontext* context, int voices, bool pausesDevice, std::string name)
    : device_(device), context_(context), pausesDevice_(pausesDevice), name_(std::move(name)) {
    makeCurrent();
    const bool spatialize = alIsExtensionPresent("AL_SOFT_source_spatialize");
    const bool direct = alIsExtensionPresent("AL_SOFT_direct_channels");
    // Clearing the error first ties the check to alGenSources. Running out of sources is no
    // failure: asked for 32 voices with 16 to be had, the loop stops and voices() reports 16.
    for (int i = 0; i < voices; ++i) {
        ALuint source = 0;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        // Non-spatial: at the listener, no distance, no panning.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        if (spatialize) alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_FALSE);
        if (direct) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        sources_.push_back(source);
    }
}

// The order matters: a buffer still attached to a source cannot be deleted, so the sources go
// first, then the buffers, the context once it is no longer current, and the device last.
OpenAlBackend::~OpenAlBackend() {
    if (context_) {
        makeCurrent();
        for (ALuint s : sources_) alSourceStop(s);
        if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
        if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

void OpenAlBackend::makeCurrent() const {
    // The current context is shared by the whole process, so another backend may have changed it
    // since the last call.
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

// Returns the index that start() takes, or -1. Indices stay valid because buffers_ only grows
// until the destructor.
int OpenAlBackend::addBuffer(std::span<const std::int16_t> stereo, int sampleRate) {
    if (stereo.size() < 2 || sampleRate <= 0) return -1;
    makeCurrent();
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return -1;
    // An odd trailing value is dropped so that the data ends on a whole stereo frame: 7 values
    // become 6, or 12 bytes.
    const auto bytes = static_cast<ALsizei>((stereo.size() & ~std::size_t{1}) * sizeof(std::int16_t));
    alBufferData(buffer, AL_FORMAT_STEREO16, stereo.data(), bytes, sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return -1;
    }
    buffers_.push_back(buffer);
    return static_cast<int>(buffers_.size()) - 1;
}

void OpenAlBackend::start(int voice, int buffer, float gain, float pitch, bool loop) {
    if (voice < 0 || voice >= voices() || buffer < 0 || buffer >= static_cast<int>(buffers_.size())) return;
    makeCurrent();
    const ALuint s = sources_[voice];
    // OpenAL refuses to change the buffer of a playing or paused source, so the stop has to come
    // first.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffers_[buffer]));
    alSourcef(s, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    alSourcef(s, AL_PITCH, std::clamp(pitch, 0.25f, 4.0f));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (paused_) {
        // Held until the application comes back.
        alSourcePause(s);
        // Erasing first keeps a voice started twice during a pause in the list only once.
        std::erase(pausedSources_, s);
        pausedSources_.push_back(s);
    } else {
        alSourcePlay(s);
    }
}

void OpenAlBackend::stop(int voice) {
    if (voice < 0 || voice >= voices()) return;
    makeCurrent();
    alSourceStop(sources_[voice]);
    // Left in the list, a voice stopped during a pause would start again on resume.
    std::erase(pausedSources_, sources_[voice]);
}

void OpenAlBackend::setGain(int voice, float gain) {
    if (voice < 0 || voice >= voices()) return;
    makeCurrent();
    alSourcef(sources_[voice], AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

bool OpenAlBackend::playing(int voice) const {
    if (voice < 0 || voice >= voices()) return false;
    makeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(sources_[voice], AL_SOURCE_STATE, &state);
    // A source held by setPaused() counts as playing, so its voice is not taken for finished.
    return state == AL_PLAYING || state == AL_PAUSED;
}

void OpenAlBackend::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    makeCurrent();
    if (paused) {
        for (ALuint s : sources_) {
            ALint state = AL_STOPPED;
            alGetSourcei(s, AL_SOURCE_STATE, &state);
            // Only sources sounding at this moment are listed; those that had already ended must
            // not start again on resume.
            if (state == AL_PLAYING) {
                alSourcePause(s);
                pausedSources_.push_back(s);
            }
        }
        if (pausesDevice_)
            if (DevicePauseFn pause = devicePauseFn(device_, "alcDevicePauseSOFT")) pause(device_);
    } else {
        if (pausesDevice_)
            if (DevicePauseFn resume = devicePauseFn(device_, "alcDeviceResumeSOFT")) resume(device_);
        // One call starts all the held sources together, which keeps them in step with each other.
        if (!pausedSources_.empty()) alSourcePlayv(static_cast<ALsizei>(pausedSources_.size()), pausedSources_.data());
        pausedSources_.clear();
    }
}

// The result is never null, so the caller needs no separate path for a machine without sound.
std::unique_ptr<AudioBackend> openAudioBackend(int voices, Log& log) {
    std::string why;
    if (auto backend = OpenAlBackend::open(voices, why)) {
        log.write("audio: " + backend->name() + ", " + std::to_string(backend->voices()) + " voices");
        return backend;
    }
    log.write("audio: " + why + "; playing without sound");
    return std::make_unique<NullAudioBackend>(voices);
}

}  // namespace fr
