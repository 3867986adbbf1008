// IT modules, plain or inside an Unreal package: recognised, reported with their title, and loaded into
// the module record, the frames in Allegro's form and the cells kept for the IT engine.
#include "byte_writer.h"
#include "it_writer.h"
#include "load_it.h"
#include "loaded_module.h"
#include "mod_writer.h"
#include "tool_run.h"
#include "xm_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The title is exactly 26 characters, the field's full width with no room for a terminator, so any
// truncation or over-read shows up in the name.
const std::string TITLE = "An impulse title, 26 bytes"; // the field's whole width

// Only the "IMPM" signature and the title are meaningful here; this is enough for detection and
// for the package tests, but it is not a playable song.
Bytes it_file() {
    Bytes out;
    put_text(out, "IMPM", 4);
    put_text(out, TITLE, 26);
    put_text(out, "rest of the header", 200);
    return out;
}

// Frames as the writer stores them: 8-bit signed bytes, 16-bit signed little-endian words.
Bytes signed_bytes(std::initializer_list<int> values) {
    Bytes out;
    // Casting to a byte keeps the two's-complement low byte: -64 is stored as 0xC0.
    for (const int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

Bytes signed_words(std::initializer_list<int> values) {
    Bytes out;
    for (const int v : values) {
        // The low byte comes first: -2000, which is 0xF830, is written as 0x30, 0xF8.
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return out;
}

ItSpec two_sample_song() {
    ItSpec spec;
    spec.title = TITLE;
    spec.flags = 0x09; // stereo, linear slides, sample mode
    spec.speed = 4;
    spec.tempo = 150;
    spec.global_volume = 100;
    // The loader drops the 254 skip marker and stops at 255, leaving two orders, 1 then 0.
    spec.orders = {1, 254, 0, 255, 0}; // a skip marker, then the end: the last entry is never played
    spec.patterns = {ItPatternSpec{}, ItPatternSpec{}};
    spec.patterns[0].rows = 32;
    spec.patterns[1].cells = {ItCellSpec{3, 5, 60, 1}};
    ItSampleSpec looped;
    looped.flags = 0x01 | 0x10;
    looped.data = signed_bytes({0, 64, -64, 127, -128, 1});
    looped.loop_start = 2;
    // The loaded loop is cut at the data's end: 6, not 9.
    looped.loop_end = 9; // past the data: the loop ends with it
    looped.volume = 40;
    looped.c5_speed = 22050;
    ItSampleSpec stereo;
    stereo.flags = 0x01 | 0x02 | 0x04 | 0x20;                        // 16-bit stereo with a sustain loop
    // Six words hold three frames: the three left values first, then the three right values.
    stereo.data = signed_words({1000, -2000, 3000, 3000, 0, -1000}); // left frames, then right ones
    stereo.length = 3;
    stereo.sustain_start = 1;
    stereo.sustain_end = 3;
    spec.samples = {looped, stereo};
    return spec;
}

TEST(LoadIt, PlainFileLoadsIntoTheModuleRecordAndPrintsNothing) {
    TempFile file(two_sample_song().bytes(), ".it");
    // detect_it answers 1 for IT, -1 for another file, and 0 for one it cannot open.
    EXPECT_EQ(detect_it(file.path()), 1);
    TRMOD_INFO info{};
    ASSERT_EQ(get_mod_info(file.path(), &info), 1);
    EXPECT_EQ(info.type, 5);
    EXPECT_STREQ(info.type_name, "IT");
    EXPECT_EQ(std::string(info.name), TITLE);

    // A marker in the error buffer shows that a successful load writes no message.
    std::strcpy(trmod_error, "untouched");
    testing::internal::CaptureStdout();
    const Module j(load_mod(file.path()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(j.get(), nullptr) << trmod_error;
    EXPECT_STREQ(trmod_error, "untouched");
    EXPECT_EQ(std::string(j->name), TITLE);
    EXPECT_EQ(j->flag, TRMOD_FLAG_IT | TRMOD_FLAG_LINEAR);
    EXPECT_EQ(j->tempo, 4);
    EXPECT_EQ(j->bpm, 150);
    // The header's global volume of 100 is stored halved, as 50.
    EXPECT_EQ(j->global_volume, 50);
    EXPECT_EQ(j->no_chn, 6);
    ASSERT_EQ(j->no_trk, 2);
    EXPECT_EQ(j->pat_table[0], 1);
    EXPECT_EQ(j->pat_table[1], 0);
    ASSERT_EQ(j->no_pat, 2);
    EXPECT_EQ(j->pi[0].no_pos, 32);
    // Pattern 0 was given 32 rows; pattern 1 keeps 64.
    EXPECT_EQ(j->pi[1].no_pos, 64);
    // IT cells are not turned into NOTE_INFO, and no instrument record is made.
    EXPECT_EQ(j->pi[0].ni, nullptr);
    EXPECT_EQ(j->ii, nullptr);
    ASSERT_EQ(j->no_sample, 2);

    const SAMPLE &s8 = j->s[0];
    EXPECT_EQ(s8.bits, 8);
    ASSERT_EQ(s8.len, 6UL);
    const auto *d8 = static_cast<const std::uint8_t *>(s8.data);
    // Flipping the sign bit makes the bytes unsigned: 0 becomes 128, -64 becomes 64, and -128
    // becomes 0.
    EXPECT_EQ(Bytes(d8, d8 + 6), (Bytes{128, 192, 64, 255, 0, 129}));
    EXPECT_EQ(s8.loop_start, 2UL);
    EXPECT_EQ(s8.loop_end, 6UL);
    EXPECT_EQ(j->si[0].loop, 1);
    EXPECT_EQ(j->si[0].volume, 40);
    EXPECT_EQ(j->si[0].c2spd, 22050);

    // Stereo frames are mixed down to (L+R)/2; the sustain loop is not the sample's own loop.
    const SAMPLE &s16 = j->s[1];
    EXPECT_EQ(s16.bits, 16);
    ASSERT_EQ(s16.len, 3UL);
    const auto *d16 = static_cast<const std::uint16_t *>(s16.data);
    // Samples are stored around 0x8000: frame 0 is (1000 + 3000) / 2 = 2000, frame 1 is (-2000 +
    // 0) / 2 = -1000, and frame 2 is (3000 - 1000) / 2 = 1000.
    EXPECT_EQ(d16[0], 0x8000 + 2000);
    EXPECT_EQ(d16[1], 0x8000 - 1000);
    EXPECT_EQ(d16[2], 0x8000 + 1000);
    EXPECT_EQ(j->si[1].loop, 0);
}

TEST(LoadIt, DamagedHeadersAreRefused) {
    const Bytes whole = two_sample_song().bytes();
    struct Case {
        Bytes file;
        const char *message;
    };
    const Case cases[] = {
        {Bytes(whole.begin(), whole.begin() + 100), "IT file whose header is cut short"},
    };
    for (const Case &c : cases) {
        TempFile file(c.file, ".it");
        EXPECT_EQ(load_it(file.path(), 0), nullptr);
        EXPECT_STREQ(trmod_error, c.message);
    }
}

TEST(LoadIt, OtherFilesAreNotIt) {
    Bytes other = it_file();
    // Changing the signature's last 'M' to 'X' makes the file not IT; a three-byte file and a
    // missing file are told apart as -1 and 0.
    other[3] = 'X';
    TempFile file(other, ".it");
    EXPECT_EQ(detect_it(file.path()), -1);
    TempFile short_file(Bytes{'I', 'M', 'P'}, ".it");
    EXPECT_EQ(detect_it(short_file.path()), -1);
    EXPECT_EQ(detect_it("/nonexistent/song.it"), 0);
    TRMOD_INFO info{};
    EXPECT_EQ(get_it_info("/nonexistent/song.it", 0, &info), -1);
    EXPECT_STREQ(trmod_error, "Unable to open /nonexistent/song.it");
    EXPECT_EQ(load_it("/nonexistent/song.it", 0), nullptr);
    EXPECT_STREQ(trmod_error, "Unable to open /nonexistent/song.it");
}

TEST(LoadIt, UnrealPackages) {
    struct Case {
        int offset; // of the IT image; -1: none
        int found;
    };
    // Each case pairs the offset at which the image is placed with the offset detection should
    // report; the last case has no image at all.
    const Case cases[] = {{300, 300}, {4, 4}, {503, 503}, {504, -1}, {-1, -1}};
    for (const Case &c : cases) {
        const Bytes package = c.offset < 0 ? unreal_package(Bytes(600, 'x'), 4)
                                           : unreal_package(two_sample_song().bytes(), c.offset);
        TempFile file(package, ".umx");
        EXPECT_EQ(detect_unreal_it(file.path()), c.found) << c.offset;
        // Only packages in which an image was found go on to the info and load checks.
        if (c.found < 0) continue;
        TRMOD_INFO info{};
        ASSERT_EQ(get_mod_info(file.path(), &info), 1) << c.offset;
        // A packaged IT reports type 9, where a plain IT file reports type 5.
        EXPECT_EQ(info.type, 9);
        EXPECT_STREQ(info.type_name, "Unreal IT (UMX)");
        EXPECT_EQ(std::string(info.name), TITLE);
        const Module j(load_mod(file.path()));
        ASSERT_NE(j.get(), nullptr) << c.offset << ": " << trmod_error;
        EXPECT_EQ(std::string(j->name), TITLE);
        EXPECT_EQ(j->no_sample, 2);
    }
    // the same image without the package signature
    Bytes unsigned_package = unreal_package(it_file(), 300);
    // Clearing the first byte removes the package signature, so detection answers -1 even though
    // an image sits at 300.
    unsigned_package[0] = 0;
    TempFile file(unsigned_package, ".umx");
    EXPECT_EQ(detect_unreal_it(file.path()), -1);
    EXPECT_EQ(detect_unreal_it("/nonexistent/song.umx"), 0);
}

} // namespace
