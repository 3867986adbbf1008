// The MOD loader: signatures, header conversions, patterns, samples, detection and failures.
#include "datafile_writer.h"
#include "load_mod.h"
#include "module_record.h"
#include "loader_fixtures.h"
#include "loaded_module.h"
#include "mod_writer.h"
#include "module_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

namespace {

Module load_spec(const ModSpec &spec, int no_inst) {
    TempFile file(spec.bytes());
    return Module(load_m(file.path(), no_inst));
}

// --- signatures ---

struct SignatureCase {
    const char *signature;
    int detected;        // detect_m31
    int channels;        // what load_m(…, 31) makes of it
    int extra = 0;       // bytes between the signature and the patterns (Digital Tracker: 4)
    bool halves = false; // patterns stored in two halves (Startrekker 8 channels)
};

void PrintTo(const SignatureCase &c, std::ostream *os) {
    *os << c.signature;
}

class Signature : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(Signature, GivesChannelCountAndDetection) {
    const SignatureCase &c = GetParam();
    ModSpec spec;
    spec.signature = c.signature;
    spec.channels = c.channels;
    spec.after_signature.assign(c.extra, 0x40);
    spec.in_halves = c.halves;
    spec.samples = {{"one", 8, 0, 64, 0, 1, ramp(16)}};
    // The last cell of the pattern and the first sample byte prove the pattern stride.
    spec.cells.push_back({0, 63, c.channels - 1, {1, 428, 0xC, 0x20}});
    TempFile file(spec.bytes());

    EXPECT_EQ(detect_m31(file.path()), c.detected);
    Module j(load_m(file.path(), 31));
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_chn, c.channels);
    const NOTE_INFO &last = j->pi[0].ni[63 * c.channels + c.channels - 1];
    EXPECT_EQ(last.sample_no, 1);
    EXPECT_EQ(last.note, 8363);
    EXPECT_EQ(last.command, 0xC);
    EXPECT_EQ(last.extra, 0x20);
    EXPECT_EQ(static_cast<unsigned char *>(j->s[0].data)[0], static_cast<unsigned char>(-100 ^ 0x80));

    M15Detection off(0);
    Module dispatched(load_mod(file.path()));
    EXPECT_EQ(dispatched != nullptr, c.detected == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Signature,
    ::testing::Values(SignatureCase{"M.K.", 1, 4}, SignatureCase{"M!K!", 1, 4}, SignatureCase{"FLT4", 1, 4},
                      SignatureCase{"1CHN", 1, 1}, SignatureCase{"6CHN", 1, 6}, SignatureCase{"8CHN", 1, 8},
                      SignatureCase{"9CHN", 1, 9}, SignatureCase{"10CH", 1, 10}, SignatureCase{"32CH", 1, 32},
                      SignatureCase{"64CH", 1, 64}, SignatureCase{"CD81", 1, 8}, SignatureCase{"OKTA", 1, 8},
                      SignatureCase{"16CN", 1, 16}, SignatureCase{"32CN", 1, 32},
                      // the peers' signatures (libxmp, libopenmpt)
                      SignatureCase{"CD61", 1, 6}, SignatureCase{"OCTA", 1, 8},
                      SignatureCase{"FA04", 1, 4, 4}, SignatureCase{"FA06", 1, 6, 4},
                      SignatureCase{"FA08", 1, 8, 4}, SignatureCase{"TDZ1", 1, 1},
                      SignatureCase{"TDZ2", 1, 2}, SignatureCase{"TDZ3", 1, 3}, SignatureCase{"TDZ4", 1, 4},
                      SignatureCase{"N.T.", 1, 4}, SignatureCase{"M&K!", 1, 4}, SignatureCase{"FEST", 1, 4},
                      SignatureCase{"NSMS", 1, 4}, SignatureCase{"LARD", 1, 4}, SignatureCase{"PATT", 1, 4},
                      SignatureCase{"EXO4", 1, 4}, SignatureCase{"FLT8", 1, 8, 0, true},
                      SignatureCase{"EXO8", 1, 8, 0, true}, SignatureCase{"WARD", 1, 8},
                      // the table's end marker and strangers: 4 channels, not detected
                      SignatureCase{"32FW", -1, 4}, SignatureCase{"XYZW", -1, 4},
                      SignatureCase{"65CH", -1, 4}, SignatureCase{"0CHN", -1, 4},
                      SignatureCase{"m.k.", -1, 4}, SignatureCase{"FA05", -1, 4},
                      SignatureCase{"TDZ0", -1, 4}, SignatureCase{"CD41", -1, 4}),
    [](const ::testing::TestParamInfo<SignatureCase> &info) {
        std::string name;
        for (const char *p = info.param.signature; *p; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name + "_" + std::to_string(info.index);
    });

// Every numbered row of the table, "1CHN" to "9CHN" and "10CH" to "64CH", and near misses.
TEST(DetectM31, EveryNumberedSignature) {
    for (int n = 1; n <= 64; ++n) {
        ModSpec spec;
        spec.signature = n < 10 ? std::to_string(n) + "CHN" : std::to_string(n) + "CH";
        spec.channels = n;
        TempFile file(spec.bytes());
        EXPECT_EQ(detect_m31(file.path()), 1) << spec.signature;
        Module j(load_m(file.path(), 31));
        ASSERT_TRUE(j) << trmod_error;
        EXPECT_EQ(j->no_chn, n) << spec.signature;
    }
    for (const char *stranger : {"01CH", "00CH", "10CN", "4CH ", "64CN"}) {
        ModSpec spec;
        spec.signature = stranger;
        TempFile file(spec.bytes());
        EXPECT_EQ(detect_m31(file.path()), -1) << stranger;
    }
}

// Startrekker's 8 channels: the orders name stored halves (0, 2, 4 ...), each pattern the two
// halves from an even one on; the patterns stored are one half more than the highest order.
TEST(LoadM, StartrekkerEightChannelsJoinsTheHalves) {
    for (const char *signature : {"FLT8", "EXO8"}) {
        SCOPED_TRACE(signature);
        ModSpec spec;
        spec.signature = signature;
        spec.channels = 8;
        spec.in_halves = true;
        spec.patterns = 3;
        spec.song_length = 4;
        spec.orders[0] = 4;
        spec.orders[1] = 0;
        spec.orders[2] = 2;
        spec.orders[3] = 4;
        spec.samples = {{"", 2, 0, 64, 0, 1, {5, 6, 7, 8}}};
        spec.cells.push_back({2, 0, 0, {1, 428, 0, 0}});  // pattern 2 (halves 4 and 5), channel 1
        spec.cells.push_back({2, 5, 6, {1, 214, 0, 0}});  // and channel 7
        spec.cells.push_back({1, 63, 7, {1, 113, 0, 0}}); // the last cell of pattern 1
        Module j = load_spec(spec, 31);
        ASSERT_TRUE(j) << trmod_error;
        EXPECT_EQ(j->no_chn, 8);
        EXPECT_EQ(j->no_pat, 3);
        EXPECT_EQ(j->no_trk, 4);
        const int orders[] = {2, 0, 1, 2};
        for (int n = 0; n < 4; ++n) EXPECT_EQ(j->pat_table[n], orders[n]) << n;
        EXPECT_EQ(j->pi[2].ni[0].note, 3579546 / 428);
        EXPECT_EQ(j->pi[2].ni[5 * 8 + 6].note, 3579546 / 214);
        EXPECT_EQ(j->pi[1].ni[63 * 8 + 7].note, 3579546 / 113);
        // the sample data starts after the six halves
        EXPECT_EQ(static_cast<const unsigned char *>(j->s[0].data)[0], 5 ^ 0x80);
        expect_safe(*j, signature);
    }
}

// His Master's NoiseTracker ("M&K!", "FEST") stores finetune in sixteenths of a semitone down, as
// libopenmpt reads it: XM finetune -8 x the byte as a signed byte, 8363 x 2^(finetune / 1536).
TEST(LoadM, HisMastersNoiseFinetune) {
    const struct {
        int byte, c2spd;
    } cases[] = {{0, 8363}, {1, 8333}, {8, 8125}, {15, 7922}, {0xFF, 8393}, {0xF8, 8608}};
    for (const char *signature : {"M&K!", "FEST"}) {
        ModSpec spec;
        spec.signature = signature;
        for (const auto &c : cases) spec.samples.push_back({"", 0, c.byte, 64, 0, 1, {}});
        Module j = load_spec(spec, 31);
        ASSERT_TRUE(j) << trmod_error;
        for (std::size_t n = 0; n < std::size(cases); ++n)
            EXPECT_EQ(j->si[n].c2spd, cases[n].c2spd) << signature << " byte " << cases[n].byte;
    }
    // The same bytes under "M.K." keep Protracker's finetune table (low nibble).
    ModSpec spec;
    for (const auto &c : cases) spec.samples.push_back({"", 0, c.byte, 64, 0, 1, {}});
    Module j = load_spec(spec, 31);
    ASSERT_TRUE(j) << trmod_error;
    const int protracker[] = {8363, 8413, 7895, 8280, 8280, 7895};
    for (std::size_t n = 0; n < std::size(cases); ++n) EXPECT_EQ(j->si[n].c2spd, protracker[n]) << n;
}

TEST(DetectM31, FailsOnFilesWithoutRoomForASignature) {
    std::strcpy(trmod_error, "earlier failure");
    EXPECT_EQ(detect_m31("/nonexistent/song.mod"), -1);
    ModSpec spec;
    std::vector<std::uint8_t> bytes = spec.bytes();
    bytes.resize(1082); // signature cut in half
    TempFile file(bytes);
    EXPECT_EQ(detect_m31(file.path()), -1);
    EXPECT_EQ(detect_m15("/nonexistent/song.mod"), 0);
    // Detectors answer without a message.
    EXPECT_STREQ(trmod_error, "earlier failure");
}

// --- header ---

// Every string at its full width, so a cut would show.
TEST(LoadM, ReadsTheHeader) {
    Module j = load_spec(full_header_spec(), 31);
    ASSERT_TRUE(j) << trmod_error;
    verify_full_header(*j);
    // the four-channel pattern of panning repeats over every channel
    for (int c = j->no_chn; c < TRMOD_MAX_CHANNELS; ++c)
        EXPECT_EQ(j->panning[c], (c % 4 == 1 || c % 4 == 2) ? 255 : 0) << c;
}

TEST(LoadM, LoadsThroughADatafileObjectPath) {
    // The game names its theme with a blank before the number sign.
    TempFile dat(datafile_bytes({{"SONG", "DATA", full_header_spec().bytes()}}), ".dat");
    const std::string path = std::string(dat.path()) + " #SONG";
    Module j(load_mod(path.c_str()));
    ASSERT_TRUE(j) << trmod_error;
    verify_full_header(*j);
}

TEST(LoadM, FinetuneUsesTheLowNibbleAndVolumeIsKept) {
    ModSpec spec;
    for (int n = 0; n < 16; ++n) spec.samples.push_back({"", 0, n, 70, 0, 1, {}});
    spec.samples.push_back({"", 0, 0xF8, 64, 0, 1, {}}); // high nibble ignored: -8
    Module j = load_spec(spec, 31);
    ASSERT_TRUE(j) << trmod_error;
    const int expected[16] = {8363, 8413, 8463, 8529, 8581, 8651, 8723, 8757,
                              7895, 7941, 7985, 8046, 8107, 8169, 8232, 8280};
    for (int n = 0; n < 16; ++n) EXPECT_EQ(j->si[n].c2spd, expected[n]) << n;
    EXPECT_EQ(j->si[16].c2spd, 7895);
    EXPECT_EQ(j->si[0].volume, 70); // not clamped
}

// --- sample lengths and loops ---

struct LoopCase {
    const char *name;
    int length_words, loop_start_words, loop_length_words;
    int length, repoff, replen, loop;
    unsigned long loop_start, loop_end;
};

void PrintTo(const LoopCase &c, std::ostream *os) {
    *os << c.name;
}

class SampleLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(SampleLoop, ConvertsWordsAndKeepsTheLoopInside) {
    const LoopCase &c = GetParam();
    ModSpec spec;
    const int bytes = c.length_words == 1 ? 0 : 2 * c.length_words;
    spec.samples = {{"", c.length_words, 0, 64, c.loop_start_words, c.loop_length_words, ramp(bytes)},
                    {"", 2, 0, 64, 0, 1, {11, 12, 13, 14}}};
    Module j = load_spec(spec, 31);
    ASSERT_TRUE(j) << trmod_error;
    const SAMPLE_INFO &si = j->si[0];
    const SAMPLE &s = j->s[0];
    EXPECT_EQ(si.length, c.length);
    EXPECT_EQ(si.repoff, c.repoff);
    EXPECT_EQ(si.replen, c.replen);
    EXPECT_EQ(si.loop, c.loop);
    EXPECT_EQ(s.len, static_cast<unsigned long>(c.length));
    EXPECT_EQ(s.loop_start, c.loop_start);
    EXPECT_EQ(s.loop_end, c.loop_end);
    EXPECT_LE(s.loop_end, s.len);
    // Signed bytes become unsigned ones; the next sample starts right after this one's bytes.
    const auto *data = static_cast<const unsigned char *>(s.data);
    const std::vector<std::int8_t> expected = ramp(bytes);
    for (int n = 0; n < bytes; ++n) ASSERT_EQ(data[n], static_cast<unsigned char>(expected[n]) ^ 0x80) << n;
    EXPECT_EQ(static_cast<const unsigned char *>(j->s[1].data)[0], 11 ^ 0x80);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SampleLoop,
    ::testing::Values(
        // name, words, loop start, loop length -> length, repoff, replen, loop, loop_start, loop_end
        LoopCase{"one_word_is_empty", 1, 0, 1, 0, 0, 0, 0, 0, 0},
        LoopCase{"no_loop", 200, 0, 1, 400, 0, 0, 0, 0, 400},
        LoopCase{"zero_loop_length", 200, 10, 0, 400, 20, 0, 0, 0, 400},
        LoopCase{"loop_inside", 200, 100, 50, 400, 200, 100, 1, 200, 300},
        LoopCase{"loop_to_the_end", 200, 100, 100, 400, 200, 200, 1, 200, 400},
        LoopCase{"loop_past_the_end_is_cut", 200, 150, 100, 400, 300, 200, 1, 300, 400},
        LoopCase{"loop_starting_past_the_end_is_dropped", 200, 250, 10, 400, 500, 20, 0, 0, 400},
        LoopCase{"loop_in_an_empty_sample_is_dropped", 0, 0, 4, 0, 0, 8, 0, 0, 0},
        LoopCase{"longest_sample", 0xFFFF, 0, 0xFFFF, 0x1FFFE, 0, 0x1FFFE, 1, 0, 0x1FFFE}),
    [](const ::testing::TestParamInfo<LoopCase> &info) { return std::string(info.param.name); });

// --- pattern cells ---

struct CellCase {
    const char *name;
    int no_inst;
    ModCellSpec cell;
    int sample_no, note, command, extra;
};

void PrintTo(const CellCase &c, std::ostream *os) {
    *os << c.name;
}

class Cell : public ::testing::TestWithParam<CellCase> {};

TEST_P(Cell, Decodes) {
    const CellCase &c = GetParam();
    ModSpec spec;
    spec.no_inst = c.no_inst;
    spec.cells.push_back({0, 5, 2, c.cell});
    Module j = load_spec(spec, c.no_inst);
    ASSERT_TRUE(j) << trmod_error;
    const NOTE_INFO &n = j->pi[0].ni[5 * 4 + 2];
    EXPECT_EQ(n.sample_no, c.sample_no);
    EXPECT_EQ(n.note, c.note);
    EXPECT_EQ(n.volume, 0);
    EXPECT_EQ(n.command, c.command);
    EXPECT_EQ(n.extra, c.extra);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cell,
    ::testing::Values(
        // middle C: 3579546 / 428 truncated
        CellCase{"middle_c", 31, {1, 428, 0, 0}, 1, 8363, 0, 0},
        CellCase{"no_period_no_note", 31, {3, 0, 0xA, 0x0F}, 3, 0, 0xA, 0x0F},
        CellCase{"highest_period", 31, {0, 0xFFF, 0xF, 0xFF}, 0, 874, 0xF, 0xFF},
        CellCase{"period_one", 31, {0, 1, 0, 0}, 0, 3579546, 0, 0},
        CellCase{"sample_from_both_nibbles", 31, {0x1F, 113, 0xE, 0x61}, 31, 31677, 0xE, 0x61},
        // a sample the module lacks is never indexed: it reads as no sample
        CellCase{"sample_32_of_31", 31, {32, 428, 0, 0}, 0, 8363, 0, 0},
        CellCase{"sample_255_of_31", 31, {0xFF, 428, 0, 0}, 0, 8363, 0, 0},
        CellCase{"sample_15_of_15", 15, {15, 428, 0, 0}, 15, 8363, 0, 0},
        CellCase{"sample_16_of_15", 15, {16, 428, 0, 0}, 0, 8363, 0, 0},
        CellCase{"sample_31_of_15", 15, {31, 428, 3, 9}, 0, 8363, 3, 9}),
    [](const ::testing::TestParamInfo<CellCase> &info) { return std::string(info.param.name); });

// --- order table ---

TEST(LoadM, PatternCountComesFromTheWholeOrderTable) {
    ModSpec spec;
    spec.song_length = 2;
    spec.orders[0] = 3;
    spec.orders[1] = 1;
    spec.orders[100] = 9; // beyond the song length, still counted
    spec.patterns = 10;
    spec.cells.push_back({9, 0, 0, {2, 856, 0, 0}});
    spec.samples = {{"", 1, 0, 64, 0, 1, {}}, {"", 2, 0, 64, 0, 1, {1, 2, 3, 4}}};
    Module j = load_spec(spec, 31);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_pat, 10);
    EXPECT_EQ(j->pi[9].ni[0].sample_no, 2);
    EXPECT_EQ(static_cast<const unsigned char *>(j->s[1].data)[3], 4 ^ 0x80);
}

struct NoPatCase {
    std::vector<int> table;
    int count;
    int expected;
};

TEST(GetModNoPat, IsOneMoreThanTheLargestEntryAndAtLeastOne) {
    const NoPatCase cases[] = {
        {{}, 0, 1}, {{0, 0, 0}, 3, 1}, {{-5, -1}, 2, 1}, {{3, 9, 2}, 3, 10}, {{1, 50}, 1, 2}, {{255}, 1, 256},
    };
    for (const NoPatCase &c : cases) EXPECT_EQ(get_mod_no_pat(c.table.data(), c.count), c.expected);
}

struct RestartCase {
    int restart, song_length, expected_restart, expected_length;
};

TEST(LoadM, RestartPositionAndSongLength) {
    const RestartCase cases[] = {
        {5, 4, 0, 4},     // beyond the song: from the top
        {4, 4, 4, 4},     // equal to the length stays
        {3, 4, 3, 4},     //
        {127, 10, 0, 10}, // the usual filler byte
        {0, 0, 0, 0},     // an empty song
        // the order table has 128 positions; a longer song length is cut to them
        {100, 200, 100, 128},
        {129, 255, 0, 128},
    };
    for (const RestartCase &c : cases) {
        ModSpec spec;
        spec.restart = c.restart;
        spec.song_length = c.song_length;
        Module j = load_spec(spec, 31);
        ASSERT_TRUE(j) << trmod_error;
        EXPECT_EQ(j->restart_pos, c.expected_restart) << c.restart << "/" << c.song_length;
        EXPECT_EQ(j->no_trk, c.expected_length) << c.restart << "/" << c.song_length;
    }
}

TEST(LoadM, TruncatedFileLoadsWithEmptyCellsAndSilence) {
    ModSpec spec;
    spec.samples = {{"", 8, 0, 64, 0, 1, ramp(16)}};
    spec.cells.push_back({0, 63, 3, {1, 428, 0xC, 0x10}});
    const std::vector<std::uint8_t> whole = spec.bytes();
    const std::size_t pattern_end = 1084 + 64 * 4 * 4;
    for (std::size_t cut : {std::size_t{1084}, std::size_t{1084 + 100}, pattern_end + 5, whole.size() - 1}) {
        std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + cut);
        TempFile file(bytes);
        Module j(load_m(file.path(), 31));
        ASSERT_TRUE(j) << cut;
        EXPECT_EQ(j->pi[0].ni[63 * 4 + 3].command, cut >= pattern_end ? 0xC : 0) << cut;
        const auto *data = static_cast<const unsigned char *>(j->s[0].data);
        const std::size_t present = cut > pattern_end ? cut - pattern_end : 0;
        for (std::size_t n = 0; n < 16; ++n) {
            const unsigned char expected =
                n < present ? static_cast<unsigned char>(ramp(16)[n]) ^ 0x80 : 0x80;
            ASSERT_EQ(data[n], expected) << cut << " byte " << n;
        }
    }
}

// --- 15 samples ---

ModSpec fifteen_sample_spec() {
    ModSpec spec;
    spec.no_inst = 15;
    spec.title = "old song";
    spec.samples = {{"", 2, 0, 64, 0, 1, {1, 2, 3, 4}}};
    spec.song_length = 1;
    spec.cells.push_back({0, 0, 1, {1, 214, 0, 0}});
    return spec;
}

TEST(M15, DetectedOnlyWhenSwitchedOn) {
    TempFile file(fifteen_sample_spec().bytes());
    EXPECT_EQ(detect_m15(file.path()), 1);
    EXPECT_EQ(detect_m31(file.path()), -1);
    {
        M15Detection off(0);
        EXPECT_EQ(load_mod(file.path()), nullptr);
        EXPECT_STREQ(trmod_error, "Unsupported MOD type or unable to open file");
        TRMOD_INFO info{};
        EXPECT_EQ(get_mod_info(file.path(), &info), -1);
    }
    M15Detection on(-1);
    Module j(load_mod(file.path()));
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_sample, 15);
    EXPECT_EQ(j->no_chn, 4);
    EXPECT_EQ(std::string(j->name), "old song");
    EXPECT_EQ(j->pi[0].ni[1].note, 3579546 / 214);
    EXPECT_EQ(static_cast<const unsigned char *>(j->s[0].data)[0], 1 ^ 0x80);
    TRMOD_INFO info{};
    ASSERT_EQ(get_mod_info(file.path(), &info), 1);
    EXPECT_EQ(info.type, 1);
    EXPECT_STREQ(info.type_name, "MOD (15 Samples)");
    EXPECT_STREQ(info.name, "old song");
}

TEST(M15, SignatureWinsOverTheFifteenSampleForm) {
    ModSpec spec = full_header_spec();
    TempFile file(spec.bytes());
    M15Detection on(-1);
    Module j(load_mod(file.path()));
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_sample, 31);
}

struct M15Case {
    const char *name;
    int sample, finetune, volume;
    int expected;
};

TEST(M15, EveryHeaderMustLookValid) {
    const M15Case cases[] = {
        {"all valid", 0, 0, 64, 1},
        {"finetune in sample 7", 6, 3, 64, 0},
        {"volume 65 in sample 15", 14, 0, 65, 0},
        {"volume 0", 3, 0, 0, 1},
        {"finetune in sample 1", 0, 0xF0, 64, 0},
    };
    for (const M15Case &c : cases) {
        ModSpec spec = fifteen_sample_spec();
        spec.samples.resize(15);
        spec.samples[c.sample].finetune = c.finetune;
        spec.samples[c.sample].volume = c.volume;
        TempFile file(spec.bytes());
        EXPECT_EQ(detect_m15(file.path()), c.expected) << c.name;
    }
    EXPECT_EQ(detect_m15("/nonexistent/song.mod"), 0);
    TempFile tiny(std::vector<std::uint8_t>(40, 0));
    EXPECT_EQ(detect_m15(tiny.path()), 0);
}

// 15-sample detection asks for a plausible layout: the header (finetune 0 and volume at most 64,
// checked above), a song of 1 to 128 positions naming patterns below 128, every pattern whole and
// naming no sample above 15 (22 damaged cells forgiven), the samples at most 7% short of the file's
// end and at most 1,024 bytes before it.
TEST(M15, TheLayoutMustFitTheFile) {
    // 600 header bytes, 2 patterns (2,048 bytes), samples of 4,000 and 1,000 bytes: 7,648 bytes.
    auto plausible = [] {
        ModSpec spec;
        spec.no_inst = 15;
        spec.samples = {{"", 2000, 0, 64, 0, 1, std::vector<std::int8_t>(4000, 9)},
                        {"", 500, 0, 64, 0, 1, std::vector<std::int8_t>(1000, 3)}};
        spec.song_length = 3;
        spec.orders[1] = 1;
        spec.patterns = 2;
        spec.cells.push_back({1, 63, 3, {15, 428, 0xC, 0x20}});
        return spec;
    };
    using Bytes = std::vector<std::uint8_t>;
    const struct Case {
        const char *name;
        std::function<void(ModSpec &)> change_spec;
        std::function<void(Bytes &)> change_bytes;
        int expected;
    } cases[] = {
        {"plausible", {}, {}, 1},
        {"song of 0 positions", [](ModSpec &s) { s.song_length = 0; }, {}, 0},
        {"song of 128 positions", [](ModSpec &s) { s.song_length = 128; }, {}, 1},
        {"song of 129 positions", [](ModSpec &s) { s.song_length = 129; }, {}, 0},
        {"order 128 beyond the song", [](ModSpec &s) { s.orders[100] = 128; }, {}, 0},
        {"order 2 without its pattern", [](ModSpec &s) { s.orders[100] = 2; }, {}, 0},
        {"the header cut", {}, [](Bytes &b) { b.resize(599); }, 0},
        {"the last pattern cut", {}, [](Bytes &b) { b.resize(600 + 2048 - 1); }, 0},
        // 93% of 7,648 is 7,112 (rounded down)
        {"samples 536 bytes short", {}, [](Bytes &b) { b.resize(7112); }, 1},
        {"samples 537 bytes short", {}, [](Bytes &b) { b.resize(7111); }, 0},
        {"1,024 bytes after the samples", {}, [](Bytes &b) { b.resize(7648 + 1024, 0x55); }, 1},
        {"1,025 bytes after the samples", {}, [](Bytes &b) { b.resize(7648 + 1025, 0x55); }, 0},
        {"22 cells name sample 16",
         [](ModSpec &s) {
             for (int row = 0; row < 22; ++row) s.cells.push_back({0, row, 1, {16, 428, 0, 0}});
         },
         {},
         1},
        {"23 cells name samples above 15",
         [](ModSpec &s) {
             for (int row = 0; row < 22; ++row) s.cells.push_back({0, row, 1, {16, 428, 0, 0}});
             s.cells.push_back({1, 0, 0, {31, 428, 0, 0}});
         },
         {},
         0},
    };
    for (const Case &c : cases) {
        ModSpec spec = plausible();
        if (c.change_spec) c.change_spec(spec);
        Bytes bytes = spec.bytes();
        if (c.change_bytes) c.change_bytes(bytes);
        TempFile file(bytes);
        EXPECT_EQ(detect_m15(file.path()), c.expected) << c.name;
        M15Detection on(-1);
        Module j(load_mod(file.path()));
        EXPECT_EQ(j != nullptr, c.expected == 1) << c.name;
        if (j) {
            EXPECT_EQ(j->no_sample, 15) << c.name;
        }
    }
}

// A 31-sample file with a signature of no table: under 15-sample detection it is refused, never read
// as 15 samples (its headers 16 to 31 and its order table would be read as patterns).
TEST(M15, ThirtyOneSampleFilesWithAnUnknownSignatureAreRefused) {
    // Samples 1 to 15 with finetune 0 and plausible volumes, as the 15-sample check wants them.
    auto unknown = [](ModSpec spec) {
        spec.signature = "XYZW";
        return spec;
    };
    // Built to pass the 15-sample header check: sample 16 named "\x01\0\x27" gives a song of one
    // position naming pattern 39, the empty samples after it have volume 0 (as in Protracker), and
    // the file has 40 patterns, so the 40 patterns the 15-sample reading needs are in the file.
    auto disguised = [](bool more_samples, bool high_samples) {
        ModSpec spec;
        spec.patterns = 40;
        spec.orders[0] = 39;
        spec.samples.resize(31);
        spec.samples[0] = {"", 2000, 0, 64, 0, 1, std::vector<std::int8_t>(4000, 1)};
        for (int n = 15; n < 31; ++n) spec.samples[n].volume = 0;
        spec.samples[15].name = std::string("\x01\0\x27", 3);
        // 800 words: both length bytes (3, 32) read as orders below 40
        if (more_samples) spec.samples[16] = {"", 800, 0, 32, 0, 1, std::vector<std::int8_t>(1600, 1)};
        for (int n = 0; high_samples && n < 30; ++n) spec.cells.push_back({3, n, 2, {20, 428, 0, 0}});
        return spec;
    };
    const struct {
        const char *name;
        ModSpec spec;
        std::size_t trailing; // bytes after the samples
    } cases[] = {
        {"one pattern", unknown(ModSpec{}), 0},
        {"every name filled", unknown(full_header_spec()), 0},
        // what refuses each of these: the file's size, the patterns' samples, the 31-sample layout
        {"1,600 bytes more samples than the first 15", unknown(disguised(true, false)), 10},
        {"samples above 15 in 30 cells", unknown(disguised(false, true)), 10},
        {"exactly a 4-channel 31-sample file", unknown(disguised(false, false)), 0},
    };
    M15Detection on(-1);
    for (const auto &c : cases) {
        std::vector<std::uint8_t> bytes = c.spec.bytes();
        bytes.resize(bytes.size() + c.trailing);
        TempFile file(bytes);
        EXPECT_EQ(detect_m15(file.path()), 0) << c.name;
        EXPECT_EQ(load_mod(file.path()), nullptr) << c.name;
        EXPECT_STREQ(trmod_error, "Unsupported MOD type or unable to open file") << c.name;
        // With a signature of the table the same file reads right.
        std::copy_n("M.K.", 4, bytes.begin() + 1080);
        TempFile right(bytes);
        Module j(load_mod(right.path()));
        ASSERT_TRUE(j) << c.name << ": " << trmod_error;
        EXPECT_EQ(j->no_sample, 31) << c.name;
        EXPECT_EQ(j->no_pat, c.spec.patterns) << c.name;
    }
}

// --- information ---

TEST(GetMInfo, ReportsFormatAndTitle) {
    TempFile file(full_header_spec().bytes());
    TRMOD_INFO info{};
    ASSERT_EQ(get_mod_info(file.path(), &info), 1);
    EXPECT_EQ(info.type, 2);
    EXPECT_STREQ(info.type_name, "MOD (31 Samples)");
    EXPECT_EQ(std::string(info.name), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(get_mod_info(file.path(), nullptr), -1);

    // Exactly the 20 title bytes are written: no terminator, nothing read past them.
    TRMOD_INFO filled;
    std::memset(&filled, 'Z', sizeof filled);
    ASSERT_EQ(get_m_info(file.path(), 31, &filled), 1);
    EXPECT_EQ(std::string(filled.name, 20), "ABCDEFGHIJKLMNOPQRST");
    for (std::size_t n = 20; n < sizeof filled.name; ++n) EXPECT_EQ(filled.name[n], 'Z') << n;
}

struct InfoFailure {
    const char *file;
    int no_inst;
    const char *message;
};

TEST(GetMInfo, Failures) {
    TempFile file(full_header_spec().bytes());
    const InfoFailure cases[] = {
        {file.path(), 16, "MOD must have 15 or 31 samples"},
        {"/nonexistent/a.mod", 31, "Unable to open /nonexistent/a.mod"},
    };
    for (const InfoFailure &c : cases) {
        TRMOD_INFO info{};
        EXPECT_EQ(get_m_info(c.file, c.no_inst, &info), -1);
        EXPECT_STREQ(trmod_error, c.message);
    }
    TRMOD_INFO info{};
    EXPECT_EQ(get_mod_info("/nonexistent/a.mod", &info), -1);
    EXPECT_STREQ(trmod_error, "Unsupported MOD type or unable to open file");
    // No file name at all is a file that cannot be opened, not a crash.
    trmod_error[0] = 0;
    EXPECT_EQ(get_mod_info(nullptr, &info), -1);
    EXPECT_STREQ(trmod_error, "Unsupported MOD type or unable to open file");
    EXPECT_EQ(load_mod(nullptr), nullptr);
}

// Every byte of the header cleared or set, one at a time: the loader stays safe.
TEST(LoadM, DamagedHeadersLoadSafely) {
    ModSpec spec = full_header_spec();
    spec.cells.push_back({1, 10, 3, {2, 300, 9, 0x80}});
    const std::vector<std::uint8_t> whole = spec.bytes();
    int loaded = 0;
    for (std::size_t at = 0; at < 1084; ++at) {
        for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
            std::vector<std::uint8_t> bytes = whole;
            bytes[at] = value;
            TempFile file(bytes);
            Module j(load_m(file.path(), 31));
            ASSERT_TRUE(j) << "byte " << at << " = " << int(value) << ": " << trmod_error;
            expect_safe(*j, "byte " + std::to_string(at) + " = " + std::to_string(value));
            ++loaded;
        }
    }
    EXPECT_EQ(loaded, 1084 * 2);
}

} // namespace
