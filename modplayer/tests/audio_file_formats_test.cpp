// The audio file writer's containers: the name chooses one, and what it writes reads back through
// libsndfile with the rate, the channels and the frames written.
#include "audio_file_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using trmod_render::AudioFileWriter;
using trmod_render::Container;
using trmod_render::container_for;

namespace {

struct Name {
    const char *path;
    Container container;
};

const Name NAMES[] = {
    {"song.flac", Container::flac},
    {"SONG.FLAC", Container::flac},
    {"out/song.ogg", Container::ogg_vorbis},
    {"song.Oga", Container::ogg_vorbis},
    {"song.wav", Container::wav},
    {"song.flac.wav", Container::wav},
    {"/dev/null", Container::wav},
    {"-", Container::wav},
    {"flac", Container::wav},
    {"song.mp3", Container::wav},
};

TEST(AudioFileContainer, ChosenByTheExtension) {
    for (const Name &n : NAMES) EXPECT_EQ(container_for(n.path), n.container) << n.path;
}

// A 441 Hz sine on the left and its inverse on the right, at three quarters of full scale.
std::vector<std::int16_t> sine_frames(std::size_t count, int rate) {
    std::vector<std::int16_t> v(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const double level = 24576 * std::sin(2 * M_PI * 441 * static_cast<double>(i) / rate);
        v[2 * i] = static_cast<std::int16_t>(std::lround(level));
        v[2 * i + 1] = static_cast<std::int16_t>(-v[2 * i]);
    }
    return v;
}

struct Encoding {
    const char *extension;
    int major_format;
    int subtype;
    // The largest difference from a written value that reading back may show: 0 for a lossless codec.
    int tolerance;
};

const Encoding ENCODINGS[] = {
    {".flac", SF_FORMAT_FLAC, SF_FORMAT_PCM_16, 0},
    {".ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS, 2500},
    {".wav", SF_FORMAT_WAV, SF_FORMAT_PCM_16, 0},
};

class Encoded : public ::testing::TestWithParam<Encoding> {};

TEST_P(Encoded, ReadsBackWithTheFramesWritten) {
    const Encoding &e = GetParam();
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("audio_file_formats_test_" + std::to_string(getpid()) + e.extension);
    constexpr int RATE = 22050;
    // Not a multiple of any codec's block size: the length must come back exactly all the same.
    constexpr std::size_t FRAMES = 30001;
    const std::vector<std::int16_t> frames = sine_frames(FRAMES, RATE);
    AudioFileWriter w;
    ASSERT_TRUE(w.open(path.c_str(), RATE));
    ASSERT_TRUE(w.write(frames.data(), FRAMES / 3));
    ASSERT_TRUE(w.write(frames.data() + 2 * (FRAMES / 3), FRAMES - FRAMES / 3));
    ASSERT_TRUE(w.close());

    SF_INFO info{};
    SNDFILE *in = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(in, nullptr) << sf_strerror(nullptr);
    std::vector<std::int16_t> back(2 * FRAMES + 2);
    const sf_count_t got = sf_readf_short(in, back.data(), FRAMES + 1);
    sf_close(in);
    std::filesystem::remove(path);

    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, e.major_format);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, e.subtype);
    EXPECT_EQ(info.samplerate, RATE);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, static_cast<sf_count_t>(FRAMES));
    ASSERT_EQ(got, static_cast<sf_count_t>(FRAMES));
    int worst = 0;
    for (std::size_t i = 0; i < 2 * FRAMES; ++i) worst = std::max(worst, std::abs(back[i] - frames[i]));
    EXPECT_LE(worst, e.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Table, Encoded, ::testing::ValuesIn(ENCODINGS),
                         [](const ::testing::TestParamInfo<Encoding> &p) {
                             return std::string(p.param.extension + 1);
                         });

} // namespace
