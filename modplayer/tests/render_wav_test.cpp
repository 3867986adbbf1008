// WAV output of the audio file writer: a header that readers accept, read back field by field, and the
// frames after it.
#include "audio_file_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using trmod_render::AudioFileWriter;

namespace {

// Reads a little-endian 32-bit field at byte offset `at`; the top byte is widened to unsigned
// before its shift so a byte of 128 or more cannot land in the sign bit of int.
std::uint32_t u32(const std::vector<unsigned char> &b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Reads a little-endian 16-bit field at byte offset `at`.
std::uint16_t u16(const std::vector<unsigned char> &b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Builds `count` interleaved stereo frames, two values each, where value i is i x 7919 - 30000 cut
// to 16 bits, so neighbouring values differ and both signs occur.
std::vector<std::int16_t> test_frames(std::size_t count) {
    std::vector<std::int16_t> v(2 * count);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::int16_t>(i * 7919 - 30000);
    return v;
}

// Checks every header field but the two sizes, and the frames after the header.
void expect_pcm(const std::vector<unsigned char> &b, int rate, const std::vector<std::int16_t> &frames) {
    // The canonical PCM header is 44 bytes; the frames start right after it.
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    // The fmt chunk: 16 bytes long, format 1 (PCM), 2 channels, the rate, a byte rate of rate x 4
    // and a block of 4 bytes, since each frame is two 16-bit values.
    EXPECT_EQ(u32(b, 16), 16u);
    EXPECT_EQ(u16(b, 20), 1);
    EXPECT_EQ(u16(b, 22), 2);
    EXPECT_EQ(u32(b, 24), static_cast<std::uint32_t>(rate));
    EXPECT_EQ(u32(b, 28), static_cast<std::uint32_t>(rate) * 4);
    EXPECT_EQ(u16(b, 32), 4);
    EXPECT_EQ(u16(b, 34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    // Exactly 2 bytes per value after the header, nothing trailing.
    ASSERT_EQ(b.size(), 44 + 2 * frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(static_cast<std::int16_t>(u16(b, 44 + 2 * i)), frames[i]) << "value " << i;
    }
}

struct File {
    int rate;
    std::size_t frames;
};

// Zero frames checks an empty data chunk; 3 frames splits unevenly, 1 then 2.
const File FILES[] = {{44100, 10000}, {22050, 0}, {8000, 3}};

class WavFile : public ::testing::TestWithParam<File> {};

TEST_P(WavFile, HeaderGivesTheFormatAndTheSizesWritten) {
    const File &c = GetParam();
    // The process id keeps parallel runs from sharing a file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("render_wav_test_" + std::to_string(getpid()) + ".wav");
    const std::vector<std::int16_t> frames = test_frames(c.frames);
    AudioFileWriter w;
    ASSERT_TRUE(w.open(path.c_str(), c.rate));
    // Written in two calls: the second appends.
    const std::size_t half = c.frames / 2;
    // The second call starts 2 x half values in because each frame holds two values: for 3 frames,
    // at value 2.
    ASSERT_TRUE(w.write(frames.data(), half));
    ASSERT_TRUE(w.write(frames.data() + 2 * half, c.frames - half));
    ASSERT_TRUE(w.close());

    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    // Removed before the checks so a failed ASSERT leaves no file behind.
    std::filesystem::remove(path);
    expect_pcm(bytes, c.rate, frames);
    // Data size is 4 bytes per frame and the RIFF size 36 more: 10000 frames give 40000 and 40036.
    EXPECT_EQ(u32(bytes, 40), 4 * c.frames);
    EXPECT_EQ(u32(bytes, 4), 36 + 4 * c.frames);
}

INSTANTIATE_TEST_SUITE_P(Table, WavFile, ::testing::ValuesIn(FILES));

TEST(WavOutput, OnAPipeTheHeaderCarriesTheLargestSize) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Flushed first so output already buffered does not end up in the pipe.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(fds[1], STDOUT_FILENO);
    // Only STDOUT_FILENO keeps the write end open after this.
    close(fds[1]);
    const std::vector<std::int16_t> frames = test_frames(500);
    AudioFileWriter w;
    const bool written = w.open("-", 44100) && w.write(frames.data(), 500) && w.close();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    // One byte beyond the expected 44 + 2000 lets an extra trailing byte fail the size check.
    std::vector<unsigned char> bytes(44 + 2000 + 1);
    const ssize_t got = read(fds[0], bytes.data(), bytes.size());
    close(fds[0]);
    ASSERT_TRUE(written);
    bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    expect_pcm(bytes, 44100, frames);
    // Whole frames, and the RIFF size as large as 32 bits allow.
    const std::uint32_t data = u32(bytes, 40);
    EXPECT_EQ(data % 4, 0u);
    EXPECT_EQ(u32(bytes, 4), data + 36);
    // Data + 40 above 0xFFFFFFFF needs a data size within 40 bytes of the 32-bit limit.
    EXPECT_GT(static_cast<std::uint64_t>(data) + 36 + 4, 0xFFFFFFFFull);
}

TEST(WavOutput, RefusesAPathItCannotCreate) {
    AudioFileWriter w;
    // After a failed open, write and close report failure too.
    EXPECT_FALSE(w.open("/nonexistent-folder/out.wav", 44100));
    const std::int16_t frame[2] = {1, 2};
    EXPECT_FALSE(w.write(frame, 1));
    EXPECT_FALSE(w.close());
}

} // namespace
