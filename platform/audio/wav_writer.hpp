#pragma once
// A 16-bit PCM WAV file written as the samples come (a headless run's mix, frame by frame).
// Floats are clamped to full scale and rounded; the samples that had to be clamped are
// counted. The header's sizes are filled in on close (and by the destructor).

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "platform/audio/synth.hpp"

namespace fr {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or replaces) the file; false, with the reason, if it cannot.
    bool open(const std::string& path, int sampleRate, int channels, std::string& why);
    // Interleaved samples, -1 … 1. False once the file cannot take them (a write failed, or
    // the 4 GiB a WAV can hold is full: the samples past it are dropped).
    bool write(std::span<const float> samples);
    // Finishes the header and closes; false if a write failed on the way.
    bool close();

    bool isOpen() const { return file_ != nullptr; }
    std::int64_t framesWritten() const { return dataBytes_ / (2 * channels_); }
    std::int64_t clippedSamples() const { return clipped_; }

private:
    std::FILE* file_ = nullptr;
    int channels_ = 2;
    std::int64_t dataBytes_ = 0;
    std::int64_t clipped_ = 0;
    bool failed_ = false;
};

// A whole buffer (stereo) to a file.
bool writeWav(const std::string& path, const SampleBuffer& buffer, std::string& why);

}  // namespace fr
