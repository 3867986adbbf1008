// trmplay as a user runs it: information, rendering, tracing, live play and its usage.
#include "archive_writer.h"
#include "datafile_writer.h"
#include "it_writer.h"
#include "mod_writer.h"
#include "render_fixtures.h"
#include "tool_run.h"
#include "trmplay_fixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The lines that --info prints for the samples of a module that names none.
std::string unnamed_samples(int count) {
    std::string lines;
    for (int n = 1; n <= count; ++n) lines += "sample " + std::to_string(n) + ": \n";
    return lines;
}

TEST(Trmplay, InfoOfA31SampleModule) {
    ModSpec spec;
    spec.title = "Twenty chars, all in";
    spec.signature = "8CHN";
    spec.channels = 8;
    spec.song_length = 5;
    spec.orders[3] = 2;
    spec.patterns = 3;
    TempFile file(spec.bytes());
    const ToolRun r = trmplay("--info " + quoted(file.path()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "format: MOD (31 Samples)\n"
                     "title: Twenty chars, all in\n"
                     "channels: 8\n"
                     "patterns: 3\n"
                     "orders: 5\n"
                     "samples: 31\n"
                     "instruments: 0\n"
                     // five patterns of 64 rows at tempo 6 and 125 BPM
                     "length: 38.40 seconds, ended: song-end\n" +
                         unnamed_samples(31));
    EXPECT_EQ(r.err, "");
}

TEST(Trmplay, ReadsOldFifteenSampleFiles) {
    ModSpec spec;
    spec.no_inst = 15;
    spec.title = "old";
    spec.song_length = 2;
    TempFile file(spec.bytes());
    const ToolRun r = trmplay("--info " + quoted(file.path()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "format: MOD (15 Samples)\n"
                     "title: old\n"
                     "channels: 4\n"
                     "patterns: 1\n"
                     "orders: 2\n"
                     "samples: 15\n"
                     "instruments: 0\n"
                     "length: 15.36 seconds, ended: song-end\n" +
                         unnamed_samples(15));
}

TEST(Trmplay, ReadsADatafileObject) {
    ModSpec spec;
    spec.title = "theme";
    TempFile dat(datafile_bytes({{"THEME", "DATA", spec.bytes()}}), ".dat");
    const ToolRun r = trmplay("--info " + quoted(std::string(dat.path()) + " #THEME"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("title: theme\n"), std::string::npos) << r.out;
}

TEST(Trmplay, NotAModuleFailsWithThePlayersMessage) {
    TempFile text(std::vector<std::uint8_t>(2000, 'x'), ".txt");
    for (const std::string &file : {std::string(text.path()), std::string("/nonexistent/song.mod")}) {
        const ToolRun r = trmplay("--info " + quoted(file));
        EXPECT_EQ(r.status, 1) << file;
        EXPECT_EQ(r.out, "") << file;
        EXPECT_EQ(r.err, "trmplay: Unsupported MOD type or unable to open file\n") << file;
    }
}

TEST(Trmplay, RendersATuneOfTheRightPitchAndLength) {
    TempFile song(tone_song());
    TempFile wav({}, ".wav");
    const ToolRun r = trmplay("--rules classic --render " + quoted(wav.path()) + " " + quoted(song.path()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "rendered: 7.68 seconds, ended: song-end\n");
    const std::vector<std::int16_t> frames = wav_frames(slurp(wav.path()));
    // 384 ticks of 23863 timer units (the count for 125 BPM), at 44100 frames a second
    EXPECT_EQ(frames.size() / 2, 384ull * 23863 * 44100 / 1193181);
    EXPECT_NEAR(zero_crossing_frequency(channel(frames, 0), 44100), 8363.0 / 32, 1.0);
    EXPECT_EQ(peak(channel(frames, 1)), 0) << "pan 0 keeps the right side silent";
}

TEST(Trmplay, RenderStopsAtTheLimitAndWritesToStandardOutput) {
    TempFile song(tone_song());
    const ToolRun limited = trmplay("--render /dev/null --max-seconds 2 " + quoted(song.path()));
    EXPECT_EQ(limited.status, 0) << limited.err;
    EXPECT_EQ(limited.out, "rendered: 2.00 seconds, ended: limit\n");

    const ToolRun piped = trmplay("--render - --max-seconds 0.5 " + quoted(song.path()));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "rendered: 0.50 seconds, ended: limit\n");
    ASSERT_GT(piped.out.size(), 44u);
    EXPECT_EQ(piped.out.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(wav_frames(piped.out).size() / 2, 22050u);
}

struct RenderFormat {
    const char *extension;
    int major_format;
    bool lossless;
};

const RenderFormat RENDER_FORMATS[] = {{".flac", SF_FORMAT_FLAC, true}, {".ogg", SF_FORMAT_OGG, false}};

// FLAC holds the very frames of the WAV render; Ogg Vorbis holds as many, and the same tone.
TEST(Trmplay, RendersFlacAndOggVorbisByTheExtension) {
    TempFile song(tone_song());
    TempFile wav({}, ".wav");
    ASSERT_EQ(trmplay("--rules classic --render " + quoted(wav.path()) + " " + quoted(song.path())).status,
              0);
    const std::vector<std::int16_t> expected = wav_frames(slurp(wav.path()));
    for (const RenderFormat &f : RENDER_FORMATS) {
        TempFile out({}, f.extension);
        const ToolRun r =
            trmplay("--rules classic --render " + quoted(out.path()) + " " + quoted(song.path()));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "rendered: 7.68 seconds, ended: song-end\n");
        SF_INFO info{};
        SNDFILE *in = sf_open(out.path(), SFM_READ, &info);
        ASSERT_NE(in, nullptr) << f.extension << ": " << sf_strerror(nullptr);
        std::vector<std::int16_t> frames(2 * static_cast<std::size_t>(info.frames));
        const sf_count_t got = sf_readf_short(in, frames.data(), info.frames);
        sf_close(in);
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, f.major_format) << f.extension;
        EXPECT_EQ(info.samplerate, 44100) << f.extension;
        EXPECT_EQ(got, info.frames) << f.extension;
        ASSERT_EQ(frames.size(), expected.size()) << f.extension;
        if (f.lossless) {
            EXPECT_EQ(frames, expected) << f.extension;
        } else {
            EXPECT_NEAR(zero_crossing_frequency(channel(frames, 0), 44100), 8363.0 / 32, 1.0);
            EXPECT_LT(peak(channel(frames, 1)), peak(channel(expected, 0)) / 50)
                << "the right side stays quiet";
        }
    }
}

// The tool reads a module inside a compressed file or an archive as it reads the module itself.
TEST(Trmplay, ReadsAModuleKeptInAnArchive) {
    TempFile song(tone_song());
    TempFile zipped(archive_bytes(Wrap::zip, {{"notes.txt", {'h', 'i'}}, {"tone.mod", tone_song()}}), ".zip");
    const ToolRun info = trmplay("--info " + quoted(zipped.path()));
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out.rfind("format: MOD (31 Samples)\n", 0), 0u) << info.out;

    TempFile plain_wav({}, ".wav");
    TempFile zipped_wav({}, ".wav");
    EXPECT_EQ(trmplay("--render " + quoted(plain_wav.path()) + " " + quoted(song.path())).status, 0);
    EXPECT_EQ(trmplay("--render " + quoted(zipped_wav.path()) + " " + quoted(zipped.path())).status, 0);
    EXPECT_GT(slurp(zipped_wav.path()).size(), 44u);
    EXPECT_EQ(slurp(zipped_wav.path()), slurp(plain_wav.path()));

    std::vector<std::uint8_t> cut = archive_bytes(Wrap::xz, {{"tone.mod", tone_song()}});
    cut.resize(cut.size() / 2);
    TempFile damaged(cut, ".mod.xz");
    const ToolRun refused = trmplay("--info " + quoted(damaged.path()));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err.rfind("trmplay: Damaged archive: ", 0), 0u) << refused.err;
}

TEST(Trmplay, TracesEveryTickOfTheSong) {
    TempFile song(tone_song());
    // The volumes below are the classic rules' full voice volume.
    const ToolRun r = trmplay("--rules classic --trace " + quoted(song.path()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "traced: 7.68 seconds, ended: song-end\n");
    std::istringstream lines(r.out);
    std::vector<std::string> ticks;
    for (std::string line; std::getline(lines, line);) ticks.push_back(line);
    ASSERT_EQ(ticks.size(), 64u * 6);
    // The note on channel 0 (sample 1, full volume, left, 8363 Hz); the silent voices of the
    // other channels (Amiga panning right, right, left).
    EXPECT_EQ(ticks[0], "0 0 0 6 125 | 1 255 0 8363 | 0 0 255 1000 | 0 0 255 1000 | 0 0 0 1000");
    EXPECT_EQ(ticks[383].substr(0, 24), "0 63 5 6 125 | 1 255 0 8");
}

// An IT note held in its sample's sustain loop plays through a view of the sample's frames with
// loop points of its own: the trace names it by the sample's number all the same.
TEST(Trmplay, TraceNamesTheSampleOfANoteInItsSustainLoop) {
    ItSpec spec;
    spec.flags = 0x09; // sample mode
    ItSampleSpec sample;
    sample.flags = 0x01 | 0x20; // a sustain loop
    sample.data = std::vector<std::uint8_t>(1000, 0x40);
    sample.sustain_start = 100;
    sample.sustain_end = 200;
    spec.samples = {sample};
    spec.patterns[0].rows = 4;
    spec.patterns[0].cells = {{0, 0, 60, 1}};
    TempFile song(spec.bytes(), ".it");
    const ToolRun r = trmplay("--trace " + quoted(song.path()));
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    int ticks = 0, named = 0;
    for (std::string line; std::getline(lines, line); ++ticks)
        named += line.find(" | 1 ") != std::string::npos;
    EXPECT_EQ(ticks, 4 * 6);
    EXPECT_EQ(named, ticks) << r.out.substr(0, 400);
}

TEST(Trmplay, PlaysLiveThroughAllegrosSoundToTheSongsEnd) {
    // Eight rows of the tone, then a break past the only order: about a second in real time.
    TempFile song(short_tone_song());
    LiveSound sound;
    const ToolRun r = trmplay_in(sound.prefix(), quoted(song.path()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("order 1/1  pattern 0  row 7"), std::string::npos) << r.out;
    const std::string pcm = sound.audio();
    EXPECT_GT(pcm.size(), 44100u) << "at least a quarter of a second of 16-bit stereo";
    EXPECT_NE(pcm.find_first_not_of('\0'), std::string::npos) << "the tone was heard";
}

// Where the frames of `block` stand in `heard`, searched from `from` over `reach` samples: each
// within `tolerance` of the block's; heard.size() when they stand nowhere there.
std::size_t find_block(const std::vector<std::int16_t> &heard, const std::int16_t *block, std::size_t size,
                       std::size_t from, std::size_t reach, int tolerance) {
    for (std::size_t at = from; at + size <= heard.size() && at <= from + reach; at += 2) {
        std::size_t k = 0;
        while (k < size && std::abs(heard[at + k] - block[k]) <= tolerance) ++k;
        if (k == size) return at;
    }
    return heard.size();
}

TEST(Trmplay, LivePlayIsTheRenderThroughAllegrosMixer) {
    // Live play mixes on the software voices and streams the result: the sound card gets the
    // render's frames, a stream buffer (1024 frames) at a time, each moved by no more than Allegro's
    // mixer scales a full-volume voice (255/256). The test's sound card takes the audio faster than
    // real time, so a busy machine may make Allegro play a buffer twice before the next is there:
    // the buffers are found in order, with room for such a repeat between them.
    TempFile song(short_tone_song());
    TempDir out;
    const std::string wav = out.path() + "/tone.wav";
    ASSERT_EQ(trmplay("--render " + quoted(wav) + " " + quoted(song.path())).status, 0);
    const std::vector<std::int16_t> rendered = wav_frames(slurp(wav));
    LiveSound sound;
    ASSERT_EQ(trmplay_in(sound.prefix(), quoted(song.path())).status, 0);
    // The ALSA device takes unsigned 16-bit samples.
    const std::string raw = sound.audio();
    std::vector<std::int16_t> heard(raw.size() / 2);
    for (std::size_t k = 0; k < heard.size(); ++k) {
        const unsigned word =
            static_cast<unsigned char>(raw[2 * k]) | static_cast<unsigned char>(raw[2 * k + 1]) << 8;
        heard[k] = static_cast<std::int16_t>(word ^ 0x8000);
    }
    ASSERT_GT(rendered.size(), 44100u);
    constexpr std::size_t BUFFER = 2 * 1024; // samples of one stream buffer
    std::size_t from = 0, found = 0;
    const std::size_t buffers = rendered.size() / BUFFER;
    for (std::size_t n = 0; n < buffers; ++n) {
        const std::size_t at = find_block(heard, rendered.data() + n * BUFFER, BUFFER, from, 4 * BUFFER, 64);
        if (at == heard.size()) continue;
        ++found;
        from = at + BUFFER;
    }
    EXPECT_GE(found * 10, buffers * 9) << found << " of " << buffers << " buffers heard as rendered";
}

TEST(Trmplay, PlayWithoutASoundDeviceSaysSo) {
    TempFile song(tone_song());
    const ToolRun r = trmplay_in("env -u DISPLAY", quoted(song.path()));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("trmplay: no sound device"), std::string::npos) << r.err;
}

TEST(Trmplay, HelpAndUsage) {
    const ToolRun help = trmplay("--help");
    EXPECT_EQ(help.status, 0);
    for (const char *word : {"--info FILE",
                             "format, title, channels, patterns, orders, samples, instruments",
                             "15-sample",
                             "exit status 1",
                             "--render OUT.wav",
                             "--trace",
                             "--max-seconds N",
                             "space pauses",
                             "no sound device",
                             "--convert OUT.trm",
                             "MOD, S3M, XM, IT or TRM module",
                             "so is every IT module",
                             "--loop",
                             "Enter and Backspace",
                             "--render DIR/",
                             "DIR/N-NAME.wav",
                             "length: S seconds",
                             "instrument N: NAME",
                             "--json",
                             "Latin-1",
                             "--rules BOOK",
                             "\"classic\" by the player's own rules",
                             "trmplay: FILE: reason"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    // A trace and a conversion take one file; several render only into a folder; --loop is for
    // listening and --json for --info.
    for (const char *arguments :
         {"", "--info", "--bogus x", "--convert out.trm", "--convert a.trm --info b", "--trace a b",
          "--convert out.trm a b", "--render out.wav a b", "--render - a b", "--loop --render out/ a",
          "--loop --info a", "--json a", "--json --trace a", "--rules a", "--rules pro a"}) {
        const ToolRun r = trmplay(arguments);
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_NE(r.err.find("Usage: trmplay"), std::string::npos) << arguments;
    }
}

} // namespace
