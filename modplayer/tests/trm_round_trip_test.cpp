// Modules of every format the player reads, saved as TRM and loaded again: the loaders' checks
// still hold, the voice calls are the same tick for tick, and real songs render byte for byte
// alike. Modules the format cannot hold, IT ones among them, are refused without a file.
#include "it_writer.h"
#include "load_mod.h"
#include "loader_fixtures.h"
#include "module_checks.h"
#include "recording_backend.h"
#include "tool_run.h"
#include "trm_round_trip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Fixture {
    const char *what;
    std::vector<std::uint8_t> bytes;
    const char *suffix;
    std::function<void(const TRMOD &)> verify;
};

TEST(TrmRoundTrip, LoaderFixturesKeepWhatTheLoadersMadeAndPlayAlike) {
    RecordingSession session;
    const Fixture fixtures[] = {
        {"MOD", full_header_spec().bytes(), ".mod", verify_full_header},
        {"XM", full_module().bytes(), ".xm", verify_full_module},
        {"S3M", full_s3m_spec().bytes(), ".s3m", verify_full_s3m},
    };
    for (const Fixture &f : fixtures) {
        SCOPED_TRACE(f.what);
        TempFile file(f.bytes, f.suffix);
        Module original(load_mod(file.path()));
        ASSERT_TRUE(original) << trmod_error;
        Module copy = through_trm(original.get());
        ASSERT_TRUE(copy) << trmod_error;
        f.verify(*copy);
        expect_safe(*copy, f.what);
        expect_plays_alike_through_trm(original.get(), 0, 8, 2000, f.what);
    }
}

constexpr const char IT_REFUSAL[] =
    "The TRM format cannot hold this module: IT cells, instruments, sustain loops";

// Every real module the player loads plays alike through TRM, but for the IT ones, which are refused.
TEST(TrmRoundTrip, EveryRealModuleThePlayerLoadsPlaysAlike) {
    RecordingSession session;
    M15Detection m15(-1);
    int converted = 0, refused = 0;
    for (const char *folder : {"cases", "effects", "broken", "it"}) {
        for (const auto &entry : fs::directory_iterator(fs::path(ROCKFALL_MODULES_DIR) / folder)) {
            const std::string name = std::string(folder) + "/" + entry.path().filename().string();
            Module original(load_mod(entry.path().c_str()));
            if (!original) continue;
            if (original->flag & TRMOD_FLAG_IT) {
                EXPECT_FALSE(through_trm(original.get())) << name;
                EXPECT_STREQ(trmod_error, IT_REFUSAL) << name;
                ++refused;
                continue;
            }
            expect_plays_alike_through_trm(original.get(), 0, 32, 3000, name);
            ++converted;
        }
    }
    EXPECT_GE(converted, 150);
    EXPECT_GE(refused, 204 + 20);
}

TEST(TrmRoundTrip, RealSongsRenderByteForByteAlike) {
    for (const char *song : {"cases/ode2ptk.mod", "cases/bidi_sync.xm", "cases/pattern_loop_mpt.s3m"}) {
        SCOPED_TRACE(song);
        const fs::path original = fs::path(ROCKFALL_MODULES_DIR) / song;
        const std::string base =
            (fs::temp_directory_path() / ("trm_round_trip_" + std::to_string(getpid()))).string();
        const ToolRun converted =
            trmplay("--convert " + quoted(base + ".trm") + " " + quoted(original.string()));
        ASSERT_EQ(converted.status, 0) << converted.err;
        EXPECT_EQ(converted.out, "converted: " + base + ".trm\n");
        const ToolRun a =
            trmplay("--render " + quoted(base + "-a.wav") + " --max-seconds 30 " + quoted(original.string()));
        const ToolRun b =
            trmplay("--render " + quoted(base + "-b.wav") + " --max-seconds 30 " + quoted(base + ".trm"));
        EXPECT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(a.out, b.out);
        const std::string wav = slurp(base + "-a.wav");
        EXPECT_GT(wav.size(), 44100u * 4 * 5); // five seconds at least
        EXPECT_TRUE(wav == slurp(base + "-b.wav"));
        for (const char *suffix : {".trm", "-a.wav", "-b.wav"}) fs::remove(base + suffix);
    }
}

TEST(TrmRoundTrip, EmptySamplesKeepWhatANoteTakesFromThem) {
    // A sample without data still gives a note its volume and pitch.
    TempFile file(full_header_spec().bytes(), ".mod");
    Module original(load_mod(file.path()));
    ASSERT_TRUE(original) << trmod_error;
    original->si[5].volume = 33;
    original->si[5].c2spd = 9000;
    Module copy = through_trm(original.get());
    ASSERT_TRUE(copy) << trmod_error;
    EXPECT_EQ(copy->si[5].volume, 33);
    EXPECT_EQ(copy->si[5].c2spd, 9000);
    EXPECT_EQ(copy->s[5].len, 1u); // one frame of silence
    EXPECT_EQ(static_cast<unsigned char *>(copy->s[5].data)[0], 0x80);
    // one without any parameter stays an empty record
    original->si[6] = SAMPLE_INFO{};
    copy = through_trm(original.get());
    ASSERT_TRUE(copy) << trmod_error;
    EXPECT_EQ(copy->s[6].len, 0u);
    EXPECT_EQ(copy->s[6].bits, 0);
}

TEST(TrmRoundTrip, ModulesTheFormatCannotHoldAreRefusedWithoutAFile) {
    struct Case {
        const char *what;
        std::function<void(TRMOD &)> damage;
        const char *message;
    };
    const Case cases[] = {
        {"a note no period gives back", [](TRMOD &j) { j.pi[0].ni[0].note = 3579545; },
         "The TRM format cannot hold this module: note"},
        {"an order entry above a byte", [](TRMOD &j) { j.pat_table[1] = 256; },
         "The TRM format cannot hold this module: order entry"},
        {"a parameter above a word", [](TRMOD &j) { j.pi[1].ni[3].extra = 0x10000; },
         "The TRM format cannot hold this module: effect parameter"},
        {"a cell sample above a byte", [](TRMOD &j) { j.pi[0].ni[0].sample_no = 300; },
         "The TRM format cannot hold this module: cell sample"},
        {"a stereo sample", [](TRMOD &j) { j.s[0].stereo = 1; },
         "The TRM format cannot hold this module: sample data width"},
    };
    const std::string out =
        (fs::temp_directory_path() / ("trm_refused_" + std::to_string(getpid()) + ".trm")).string();
    for (const Case &c : cases) {
        TempFile file(full_header_spec().bytes(), ".mod");
        Module j(load_mod(file.path()));
        ASSERT_TRUE(j) << trmod_error;
        c.damage(*j);
        EXPECT_EQ(save_trm(j.get(), out.c_str()), -1) << c.what;
        EXPECT_STREQ(trmod_error, c.message) << c.what;
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
    EXPECT_EQ(save_trm(nullptr, out.c_str()), -1);
    EXPECT_STREQ(trmod_error, "TRMOD pointer passed in is a NULL value");
    TempFile file(full_header_spec().bytes(), ".mod");
    Module j(load_mod(file.path()));
    EXPECT_EQ(save_trm(j.get(), "/nonexistent/folder/song.trm"), -1);
    EXPECT_STREQ(trmod_error, "Unable to create /nonexistent/folder/song.trm");
}

// An IT song lives in records beside the module that TRM has no place for: whatever the module
// holds, save_trm and trmplay --convert refuse it and write nothing. A song of no instrument,
// sample or pattern leaves a module record that would otherwise fit the format.
TEST(TrmRoundTrip, ItModulesAreRefusedWithoutAFile) {
    ItSpec instrument_mode;
    instrument_mode.instruments = {ItInstrumentSpec{}};
    ItSampleSpec sample;
    sample.flags = 0x01 | 0x20; // a sustain loop
    sample.data = std::vector<std::uint8_t>(100, 9);
    sample.sustain_end = 50;
    instrument_mode.samples = {sample};
    instrument_mode.patterns[0].cells = {{0, 0, 60, 1, 64, 26, 0x80}}; // a note with a filter macro
    ItSpec sample_mode = instrument_mode;
    sample_mode.flags &= ~0x04;
    ItSpec bare;
    bare.patterns.clear();
    bare.orders = {255};
    const std::string out =
        (fs::temp_directory_path() / ("trm_refused_it_" + std::to_string(getpid()) + ".trm")).string();
    for (const auto &[what, spec] : {std::pair{"instrument mode", instrument_mode},
                                     std::pair{"sample mode", sample_mode}, std::pair{"bare", bare}}) {
        SCOPED_TRACE(what);
        TempFile file(spec.bytes(), ".it");
        Module j(load_mod(file.path()));
        ASSERT_TRUE(j) << trmod_error;
        ASSERT_NE(j->flag & TRMOD_FLAG_IT, 0);
        EXPECT_EQ(save_trm(j.get(), out.c_str()), -1);
        EXPECT_STREQ(trmod_error, IT_REFUSAL);
        EXPECT_FALSE(fs::exists(out));
        const ToolRun r = trmplay("--convert " + quoted(out) + " " + quoted(file.path()));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "trmplay: " + std::string(IT_REFUSAL) + "\n");
        EXPECT_FALSE(fs::exists(out));
    }
}

} // namespace
