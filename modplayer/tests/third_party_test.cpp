// Real modules from other players' test suites: MOD, XM, S3M and IT headers as a peer reads them, and
// every file, broken ones included, loads safely or fails with the player's message.
#include "loaded_module.h"
#include "module_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path MODULES = ROCKFALL_MODULES_DIR;

struct Expected {
    const char *file;
    const char *title; // nullptr: not checked
    int channels, patterns, orders;
};

// What openmpt123 --info reports for the MOD files whose signature the player knows.
const Expected KNOWN_MODS[] = {
    {"cases/test.mod", "MOD_Test___________X", 4, 3, 4},
    {"cases/ode2ptk.mod", "Ode to Protracker", 4, 15, 18},
    {"cases/flt_am_envelope.mod", nullptr, 4, 1, 1},
    {"cases/flt_am_ignore_volfx.mod", nullptr, 4, 1, 1},
    {"cases/flt_am_new_note.mod", nullptr, 4, 1, 1},
    {"cases/flt_am_override.mod", nullptr, 4, 1, 1},
    {"cases/flt_am_period_fall.mod", nullptr, 4, 1, 1},
    {"broken/load_mod_shift_base_finetune.mod", "Negative finetune", 2, 1, 1},
    {"broken/play_mod_bad_invloop.mod", nullptr, 4, 1, 1},
    {"effects/AmigaLimitsFinetune.mod", nullptr, 4, 1, 1},
    {"effects/ArpWraparound.mod", nullptr, 4, 1, 1},
    {"effects/DelayBreak.mod", nullptr, 4, 2, 2},
    {"effects/InstrDelay.mod", nullptr, 4, 1, 1},
    {"effects/InstrSwapRetrigger.mod", nullptr, 4, 1, 1},
    {"effects/NoteDelay-NextRow.mod", nullptr, 4, 1, 1},
    {"effects/PTInstrSwap.mod", nullptr, 4, 1, 1},
    {"effects/PTInstrVolume.mod", nullptr, 4, 1, 1},
    {"effects/PTRetrigger.mod", nullptr, 4, 1, 1},
    {"effects/PTStoppedSwap.mod", nullptr, 4, 1, 1},
    {"effects/PTSwapEmpty.mod", nullptr, 4, 1, 1},
    {"effects/PTSwapNoLoop.mod", nullptr, 4, 1, 1},
    {"effects/PatLoop-Break.mod", nullptr, 4, 2, 2},
    {"effects/PatternDelaysRetrig.mod", nullptr, 4, 1, 1},
    {"effects/PatternJump.mod", "Jump Commands", 4, 2, 2},
    {"effects/PortaSmpChange.mod", nullptr, 4, 1, 1},
    {"effects/PortaSwapPT.mod", nullptr, 4, 1, 1},
    {"effects/PortaTarget.mod", nullptr, 4, 1, 1},
    {"effects/TempoChange.mod", nullptr, 4, 1, 1},
    {"effects/VibratoReset.mod", nullptr, 4, 1, 1},
    {"effects/finetune.mod", nullptr, 4, 1, 1},
    {"effects/ptoffset.mod", nullptr, 4, 1, 1},
    // signatures of other trackers: His Master's NoiseTracker, TakeTracker, Octalyser, Digital Tracker
    {"cases/Gaffeltruck.mod", "gaffeltruck", 4, 34, 46},
    {"cases/TDZ3.MOD", "taketracker 3ch", 3, 1, 1},
    {"cases/pattern_jump_octalyser_break.mod", nullptr, 6, 4, 4},
    {"cases/pattern_loop_dt.mod", "Pattern Loop DT FA0x", 6, 9, 13},
    {"cases/pattern_loop_dt_breakjump.mod", nullptr, 4, 4, 4},
    {"cases/pattern_loop_octalyser.mod", nullptr, 6, 1, 1},
    {"cases/pattern_loop_octalyser_breakjump.mod", nullptr, 6, 4, 4},
    {"broken/play_hmn_bad_loop_index.mod", "out of bounds mupp", 4, 2, 1},
    {"broken/play_hmn_bad_megaarp.mod", "gaffeltruck", 4, 1, 69},
};

// Header-only files (1084 bytes) that openmpt123 refuses; the player reads their header bytes
// (song length 91 and 127, highest pattern 91 and 255) and gives them empty patterns.
const Expected PEER_REFUSED_MODS[] = {
    {"broken/load_mod_no_null_terminator.mod", "oxygene[[[[[[[[[[[[[", 6, 92, 91},
    {"broken/load_mod_no_valid_orders.mod", nullptr, 6, 256, 127},
};

// Where the peer differs: for a song length of 0 it plays the order table up to its last entry that
// is not 0 (94 positions); the player keeps the song length the file gives.
const Expected PEER_DIFFERENT_MODS[] = {
    {"broken/load_hmn_truncated.mod", "gaffeltruck", 4, 4, 0},
};

struct ExpectedXm {
    const char *file;
    int flag, channels, patterns, orders, instruments, samples; // samples without the blank one
};

// What openmpt123 --info reports for these XM files (and the period mode each header states);
// every other XM of the folders agrees with the peer in the same way.
const ExpectedXm KNOWN_XMS[] = {
    {"cases/test.xm", 5, 2, 2, 2, 1, 3},
    {"cases/stereo.xm", 5, 2, 2, 2, 2, 2},
    {"cases/bidi_sync.xm", 5, 2, 1, 1, 2, 2},
    {"cases/ft2_note_off_sustain.xm", 5, 2, 1, 1, 11, 3},
    {"effects/3xxins.xm", 5, 2, 1, 1, 3, 3},
    {"effects/delay2.xm", 3, 2, 1, 1, 2, 2},
    {"effects/Off-Porta.xm", 3, 2, 1, 1, 2, 2},
    {"effects/PatternDelays.xm", 3, 4, 2, 2, 3, 3},
    // the peer counts no patterns; the order entry pointing past them gets the appended one
    {"broken/load_xm_invalid_instsize.xm", 3, 2, 1, 1, 1, 1},
};

struct ExpectedS3m {
    const char *file;
    const char *title;
    int channels, patterns, orders, samples;
};

// What openmpt123 --info reports for these S3M files, where the player reads them the same way;
// the peer counts the patterns stored rather than those the orders name, and keeps muted channels
// and the marker and end entries of the order list, which the player drops.
const ExpectedS3m KNOWN_S3MS[] = {
    {"cases/stereo.s3m", "Stereo Samples", 1, 2, 2, 2},
    {"cases/pattern_jump_mpt_break.s3m", "Bxx + Cxx order", 4, 4, 4, 1},
    {"cases/pattern_loop_mpt.s3m", "Pattern Loop (MPT 1.16+)", 4, 10, 14, 21},
    {"cases/pattern_loop_st321_breakjump.s3m", "Loop/jump/break (ST321)", 16, 4, 4, 6},
    {"cases/s3m_sample_porta.s3m", "S3M sample portamento", 1, 1, 1, 2},
    {"effects/RetrigSlide.s3m", "Chn1 + Chn2 = Chn3", 3, 1, 1, 3},
    {"effects/PatternDelays.s3m", "Pattern Delays", 4, 1, 1, 3},
    // the peer: 8 patterns stored, of which the orders name 6
    {"cases/pattern_loop_imf.s3m", "Pattern Loop(Imago Orpheus)", 3, 6, 7, 13},
    // the peer: 4 channels (two of them muted) and orders 0, 254, 255, 1, 0
    {"cases/test.s3m", "S3M_Test__________________X", 2, 2, 3, 4},
};

struct ExpectedIt {
    const char *file;
    const char *title;
    int channels, patterns, orders, samples, instruments;
};

// What openmpt123 --info reports for these IT files; every other file of it/ agrees with the peer
// in the same way. The player counts the channels up to the last one a pattern uses.
const ExpectedIt KNOWN_ITS[] = {
    // the second order names a pattern the file lacks: the player counts it, the peer does not (1)
    {"it/test.it", "test", 1, 2, 2, 4, 0},
    {"it/mpt116_32chn.it", "MPT1.16 32 channel pre-amp", 32, 1, 1, 1, 0},
    {"it/stereo.it", "Stereo Samples", 1, 2, 2, 2, 2},
    {"it/CarryNNA.it", "Instrument Carry vs NNA", 2, 1, 1, 2, 7},
    {"it/ZxxSecrets.it", "", 64, 3, 3, 2, 3},
    // 240 patterns, more than Impulse Tracker's own 200
    {"it/scan_240_seq.it", "", 1, 240, 240, 1, 0},
    // sample mode: the file's eight instrument records play no part
    {"it/it_double_toneporta.it", "IT double toneporta", 2, 1, 1, 2, 0},
    // the peer counts the two skip markers of the order list too (13)
    {"it/reverse_it.it", "", 1, 12, 11, 7, 0},
    // the peer shows one sample where the file stores none
    {"it/break_to_row.it", "Break to row test", 1, 2, 2, 0, 0},
};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Every file of the folders with this extension is recognised as `type_name` and loads safely;
// returns how many there are.
int expect_every_file_read_as(const std::string &extension, const char *type_name) {
    int files = 0;
    for (const char *folder : {"cases", "effects", "broken"}) {
        for (const auto &entry : fs::directory_iterator(MODULES / folder)) {
            if (lower(entry.path().extension().string()) != extension) continue;
            ++files;
            const std::string path = entry.path().string();
            TRMOD_INFO info{};
            EXPECT_EQ(get_mod_info(path.c_str(), &info), 1) << path << ": " << trmod_error;
            EXPECT_STREQ(info.type_name, type_name) << path;
            Module j(load_mod(path.c_str()));
            EXPECT_TRUE(j) << path << ": " << trmod_error;
            if (j) expect_safe(*j, path);
        }
    }
    return files;
}

void expect_header(const Expected &e) {
    const std::string path = (MODULES / e.file).string();
    SCOPED_TRACE(e.file);
    TRMOD_INFO info{};
    ASSERT_EQ(get_mod_info(path.c_str(), &info), 1) << trmod_error;
    EXPECT_STREQ(info.type_name, "MOD (31 Samples)");
    if (e.title) {
        EXPECT_STREQ(info.name, e.title);
    }
    Module j(load_mod(path.c_str()));
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_chn, e.channels);
    EXPECT_EQ(j->no_pat, e.patterns);
    EXPECT_EQ(j->no_trk, e.orders);
    EXPECT_EQ(j->no_sample, 31);
    expect_safe(*j, e.file);
}

// With 15-sample detection off (the library's default) and on (as trmplay has it).
TEST(ThirdParty, KnownModsLoadWithThePeersHeaderValues) {
    for (int m15 : {0, -1}) {
        M15Detection detection(m15);
        for (const Expected &e : KNOWN_MODS) expect_header(e);
        for (const Expected &e : PEER_DIFFERENT_MODS) expect_header(e);
    }
}

TEST(ThirdParty, HeaderOnlyFilesLoadWithEmptyPatterns) {
    M15Detection off(0);
    for (const Expected &e : PEER_REFUSED_MODS) expect_header(e);
}

// Every MOD file of the folders with its signature made one of no table: refused, with 15-sample
// detection on or off, never read as a 15-sample module.
TEST(ThirdParty, ModsWithAnUnknownSignatureAreRefused) {
    int files = 0;
    for (const char *folder : {"cases", "effects", "broken"}) {
        for (const auto &entry : fs::directory_iterator(MODULES / folder)) {
            if (lower(entry.path().extension().string()) != ".mod") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (bytes.size() < 1084) continue;
            std::copy_n("XYZW", 4, bytes.begin() + 1080);
            const fs::path copy =
                fs::temp_directory_path() / ("trmod_unknown_" + entry.path().filename().string());
            std::ofstream(copy, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            ++files;
            for (int m15 : {0, -1}) {
                M15Detection detection(m15);
                EXPECT_EQ(load_mod(copy.c_str()), nullptr) << entry.path() << " m15 " << m15;
                EXPECT_STREQ(trmod_error, "Unsupported MOD type or unable to open file") << entry.path();
            }
            fs::remove(copy);
        }
    }
    EXPECT_GE(files, 40);
}

TEST(ThirdParty, KnownXmsLoadWithThePeersHeaderValues) {
    for (const ExpectedXm &e : KNOWN_XMS) {
        const std::string path = (MODULES / e.file).string();
        SCOPED_TRACE(e.file);
        Module j(load_mod(path.c_str()));
        ASSERT_TRUE(j) << trmod_error;
        EXPECT_EQ(j->flag, e.flag);
        EXPECT_EQ(j->no_chn, e.channels);
        EXPECT_EQ(j->no_pat, e.patterns);
        EXPECT_EQ(j->no_trk, e.orders);
        EXPECT_EQ(j->no_instrument, e.instruments);
        EXPECT_EQ(j->no_sample, e.samples + 1);
        expect_safe(*j, e.file);
    }
    TRMOD_INFO info{};
    ASSERT_EQ(get_mod_info((MODULES / "cases/test.xm").string().c_str(), &info), 1);
    EXPECT_STREQ(info.name, "Test Module         ");
}

TEST(ThirdParty, EveryXmFileIsReadAsXm) {
    EXPECT_GT(expect_every_file_read_as(".xm", "XM"), 100);
}

TEST(ThirdParty, KnownS3msLoadWithThePeersHeaderValues) {
    for (const ExpectedS3m &e : KNOWN_S3MS) {
        const std::string path = (MODULES / e.file).string();
        SCOPED_TRACE(e.file);
        TRMOD_INFO info{};
        ASSERT_EQ(get_mod_info(path.c_str(), &info), 1) << trmod_error;
        EXPECT_STREQ(info.name, e.title);
        Module j(load_mod(path.c_str()));
        ASSERT_TRUE(j) << trmod_error;
        EXPECT_EQ(j->flag, TRMOD_FLAG_S3M);
        EXPECT_EQ(j->no_chn, e.channels);
        EXPECT_EQ(j->no_pat, e.patterns);
        EXPECT_EQ(j->no_trk, e.orders);
        EXPECT_EQ(j->no_sample, e.samples);
        expect_safe(*j, e.file);
    }
}

TEST(ThirdParty, EveryS3mFileIsReadAsS3m) {
    EXPECT_GE(expect_every_file_read_as(".s3m", "S3M"), 40);
}

TEST(ThirdParty, KnownItsLoadWithThePeersHeaderValues) {
    for (const ExpectedIt &e : KNOWN_ITS) {
        const std::string path = (MODULES / e.file).string();
        SCOPED_TRACE(e.file);
        TRMOD_INFO info{};
        ASSERT_EQ(get_mod_info(path.c_str(), &info), 1) << trmod_error;
        EXPECT_STREQ(info.type_name, "IT");
        EXPECT_STREQ(info.name, e.title);
        Module j(load_mod(path.c_str()));
        ASSERT_TRUE(j) << trmod_error;
        EXPECT_NE(j->flag & TRMOD_FLAG_IT, 0);
        EXPECT_EQ(j->no_chn, e.channels);
        EXPECT_EQ(j->no_pat, e.patterns);
        EXPECT_EQ(j->no_trk, e.orders);
        EXPECT_EQ(j->no_sample, e.samples);
        EXPECT_EQ(j->no_instrument, e.instruments);
        expect_safe(*j, e.file);
    }
}

TEST(ThirdParty, EveryModFileIsListed) {
    std::vector<std::string> listed;
    for (const Expected &e : KNOWN_MODS) listed.push_back(e.file);
    for (const Expected &e : PEER_REFUSED_MODS) listed.push_back(e.file);
    for (const Expected &e : PEER_DIFFERENT_MODS) listed.push_back(e.file);
    for (const char *folder : {"cases", "effects", "broken"}) {
        for (const auto &entry : fs::directory_iterator(MODULES / folder)) {
            if (lower(entry.path().extension().string()) != ".mod") continue;
            const std::string name = std::string(folder) + "/" + entry.path().filename().string();
            EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end())
                << name << " is not in the tables";
        }
    }
}

// Every file of every folder, with and without 15-sample detection.
TEST(ThirdParty, EveryFileLoadsSafelyOrFailsWithAMessage) {
    int files = 0;
    for (const char *folder : {"cases", "effects", "broken", "it"}) {
        for (const auto &entry : fs::directory_iterator(MODULES / folder)) {
            const std::string path = entry.path().string();
            ++files;
            for (int m15 : {0, -1}) {
                M15Detection detection(m15);
                trmod_error[0] = 0;
                Module j(load_mod(path.c_str()));
                const std::string load_message = trmod_error;
                if (j) {
                    expect_safe(*j, path);
                } else {
                    EXPECT_NE(load_message, "") << path;
                }
                TRMOD_INFO info{};
                trmod_error[0] = 0;
                if (get_mod_info(path.c_str(), &info) == 1) {
                    // The info reader reads the title only: a file it knows may still be refused
                    // by its loader, but with the loader's own message.
                    EXPECT_TRUE(j || load_message != "Unsupported MOD type or unable to open file")
                        << path << ": recognised but not loaded";
                } else {
                    EXPECT_NE(trmod_error[0], 0) << path;
                }
            }
        }
    }
    EXPECT_GT(files, 450);
}

} // namespace
