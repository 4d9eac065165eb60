/*
 * Turns float samples into 16-bit PCM and streams them to disk behind a 44-byte header. open()
 * writes that header with zero sizes, write() converts and appends while adding up the data bytes,
 * and close() seeks back to store the two sizes that are now known. A failed file write is
 * remembered in failed_, which makes later writes refuse and close() return false until a file is
 * opened again. writeWav() runs the three in order for a whole stereo buffer.
 */
#include "platform/audio/wav_writer.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace fr {

namespace {

constexpr std::int64_t kHeaderBytes = 44;
// The RIFF size field (file bytes - 8) is 32 bits.
constexpr std::int64_t kMaxDataBytes = 0xFFFFFFFFll - (kHeaderBytes - 8);

// The bytes are picked by shifting, so the file is little-endian whatever the machine's own order:
// 0x1234 is stored as 34 12.
void put16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

void put32(unsigned char* p, std::uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// The canonical 44-byte header of PCM data (little-endian).
void header(unsigned char* h, int sampleRate, int channels, std::uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, dataBytes + static_cast<std::uint32_t>(kHeaderBytes - 8));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);  // fmt chunk size
    put16(h + 20, 1);   // PCM
    put16(h + 22, static_cast<std::uint32_t>(channels));
    put32(h + 24, static_cast<std::uint32_t>(sampleRate));
    put32(h + 28, static_cast<std::uint32_t>(sampleRate * channels * 2));  // bytes a second
    put16(h + 32, static_cast<std::uint32_t>(channels * 2));               // bytes a frame
    put16(h + 34, 16);                                                     // bits a sample
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

}  // namespace

WavWriter::~WavWriter() {
    close();
}

// A file still open is finished first. A header that cannot be written does not fail here; it sets
// failed_, so the next write() and close() return false.
bool WavWriter::open(const std::string& path, int sampleRate, int channels, std::string& why) {
    close();
    if (sampleRate <= 0 || channels < 1 || channels > 8) {
        why = "a WAV needs a positive sample rate and 1 to 8 channels";
        return false;
    }
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        why = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    channels_ = channels;
    dataBytes_ = 0;
    clipped_ = 0;
    failed_ = false;
    unsigned char h[kHeaderBytes];
    header(h, sampleRate, channels, 0);
    // The rate and channels stay in the header; close() rewrites only the sizes.
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
    return true;
}

bool WavWriter::write(std::span<const float> samples) {
    if (!file_ || failed_) return false;
    // Room is counted in samples and cut to whole frames, so the size limit never splits one: an
    // empty stereo file has room for 2147483629 samples and takes 2147483628.
    const auto room = static_cast<std::size_t>((kMaxDataBytes - dataBytes_) / 2);
    const std::size_t count = std::min(samples.size(), room - room % static_cast<std::size_t>(channels_));
    std::vector<unsigned char> bytes(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        float v = samples[i];
        if (!(v >= -1.0f && v <= 1.0f)) {  // NaN too
            ++clipped_;
            v = v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
        }
        // Scaling by 32767 maps -1 and 1 to -32767 and 32767, both within 16 bits; 0.5 gives
        // 16383.5, which lround takes away from zero to 16384.
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0f));
        put16(&bytes[2 * i], static_cast<std::uint16_t>(s));
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        failed_ = true;
        return false;
    }
    dataBytes_ += static_cast<std::int64_t>(bytes.size());
    return count == samples.size();
}

bool WavWriter::close() {
    if (!file_) return !failed_;
    unsigned char sizes[4];
    bool ok = !failed_;
    put32(sizes, static_cast<std::uint32_t>(dataBytes_ + kHeaderBytes - 8));
    // ok stands last in each condition so that the seeks, the writes and above all fclose still
    // run after an earlier failure. For one stereo frame the two sizes become 40 and 4.
    ok = std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(sizes, 1, 4, file_) == 4 && ok;
    put32(sizes, static_cast<std::uint32_t>(dataBytes_));
    ok = std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(sizes, 1, 4, file_) == 4 && ok;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    failed_ = !ok;
    return ok;
}

bool writeWav(const std::string& path, const SampleBuffer& buffer, std::string& why) {
    WavWriter wav;
    if (!wav.open(path, buffer.sampleRate, 2, why)) return false;
    if (!wav.write(buffer.samples) || !wav.close()) {
        why = "cannot write all of " + path;
        return false;
    }
    return true;
}

}  // namespace fr
