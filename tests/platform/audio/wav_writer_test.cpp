/*
 * Drives WavWriter through whole files on disk and reads the bytes back to check them, so the
 * header and the samples are judged apart from the code that wrote them. The first test opens one
 * file, writes it in two pieces, closes it and then reads it, since the sizes in the header are
 * checked on the closed file. The second gives the writer paths and a rate it must refuse. Each
 * test works in its own folder, made before it and removed after it.
 */
#include "platform/audio/wav_writer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace fr::test {
namespace {

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Assembles a little-endian value byte by byte, so the host's byte order does not matter. The top
// byte is made unsigned before its shift, as 128 or more shifted by 24 does not fit a signed int.
std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::int16_t le16(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::int16_t>(b[at] | b[at + 1] << 8);
}

struct WavWriterTest : ::testing::Test {
    // Named after the running test, so tests in this fixture do not share a folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("fr_wav_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(WavWriterTest, WritesA16BitPcmFileInPieces) {
    const std::string path = (folder / "mix.wav").string();
    WavWriter wav;
    std::string why;
    ASSERT_TRUE(wav.open(path, 48000, 2, why)) << why;
    const float first[] = {0, 0.5f, -0.5f, 1};
    // 1 and -1 are full scale and do not count as clipped; only what lies beyond them, or is no
    // number, does.
    const float second[] = {-1, 1.5f, -2, std::numeric_limits<float>::quiet_NaN()};
    EXPECT_TRUE(wav.write(first));
    EXPECT_TRUE(wav.write(second));
    EXPECT_EQ(wav.framesWritten(), 4);
    EXPECT_EQ(wav.clippedSamples(), 3) << "1.5, -2 and NaN";
    ASSERT_TRUE(wav.close());

    const std::vector<unsigned char> b = readFile(path);
    ASSERT_EQ(b.size(), 44u + 16u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(le32(b, 4), 36u + 16u);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1) << "PCM";
    EXPECT_EQ(le16(b, 22), 2);
    EXPECT_EQ(le32(b, 24), 48000u);
    EXPECT_EQ(le32(b, 28), 48000u * 4);
    EXPECT_EQ(le16(b, 32), 4);
    EXPECT_EQ(le16(b, 34), 16);
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(le32(b, 40), 16u);
    // The scale is 32767 on both sides: 0.5 gives 16383.5, stored as 16384, and -1 gives -32767,
    // not -32768. Values beyond full scale stop there and NaN becomes 0.
    const std::int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767, -32767, 0};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(le16(b, 44 + 2 * i), expected[i]) << i;
    EXPECT_FALSE(wav.write(first)) << "closed";
}

TEST_F(WavWriterTest, RefusesWhatItCannotWrite) {
    WavWriter wav;
    std::string why;
    EXPECT_FALSE(wav.open(folder.string(), 48000, 2, why)) << "a folder is not a file";
    EXPECT_NE(why.find(folder.string()), std::string::npos);
    EXPECT_FALSE(wav.open((folder / "x.wav").string(), 0, 2, why));
    EXPECT_FALSE(wav.isOpen());
    // The parent folder does not exist, and the writer is expected to fail, not to create it.
    EXPECT_FALSE(writeWav((folder / "missing" / "x.wav").string(), SampleBuffer{}, why));
}

}  // namespace
}  // namespace fr::test
