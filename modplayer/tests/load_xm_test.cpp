// The XM loader: header, orders, packed cells, effect conversion, instruments, samples, and the
// same module inside an Unreal package.
#include "effect_codes.h"
#include "load_xm.h"
#include "loader_fixtures.h"
#include "loaded_module.h"
#include "mod_writer.h"
#include "module_checks.h"
#include "xm_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes the spec to a temporary .xm file and loads it through load_mod, so detection runs too;
// null means failure, with the reason in trmod_error.
Module load(const XmSpec &spec) {
    TempFile file(spec.bytes(), ".xm");
    return Module(load_mod(file.path()));
}

// A song whose one instrument holds this one sample.
Module load_sample(const XmSampleSpec &sample) {
    // Every other part of the spec keeps its default.
    XmInstrumentSpec i;
    i.samples = {sample};
    XmSpec spec;
    spec.instruments = {i};
    return load(spec);
}

TEST(LoadXm, FullModule) {
    // full_module and verify_full_module form a pair: one writes the module, and the other checks
    // what the loader made of it.
    const Module j = load(full_module());
    ASSERT_TRUE(j) << trmod_error;
    verify_full_module(*j);
}

TEST(LoadXm, FullModuleInsideAnUnrealPackage) {
    // Three offsets of the XM inside the package. detect_xm returns -1 because the XM does not
    // start the file, while detect_unreal_xm returns the offset where it starts.
    for (int offset : {4, 100, 503}) {
        SCOPED_TRACE(offset);
        TempFile file(unreal_package(full_module().bytes(), offset), ".umx");
        EXPECT_EQ(detect_xm(file.path()), -1);
        EXPECT_EQ(detect_unreal_xm(file.path()), offset);
        TRMOD_INFO info{};
        ASSERT_EQ(get_mod_info(file.path(), &info), 1);
        // Type 8 and its name tell a packaged XM apart from a plain one, which is type 4.
        EXPECT_EQ(info.type, 8);
        EXPECT_STREQ(info.type_name, "Unreal XM (UMX)");
        EXPECT_EQ(std::string(info.name), "ABCDEFGHIJKLMNOPQRST");
        const Module j(load_mod(file.path()));
        ASSERT_TRUE(j) << trmod_error;
        verify_full_module(*j);
    }
}

// Versions 1.02 and 1.03 store the instruments with their sample headers first, then the patterns
// (1.02 with an 8-byte header and the rows less one in a byte), then every sample's data.
TEST(LoadXm, OlderVersionsLoadTheSameModule) {
    for (int version : {0x0102, 0x0103}) {
        SCOPED_TRACE(version);
        XmSpec spec = full_module();
        spec.version = version;
        spec.patterns[1].rows = 256; // the most that a 1.02 pattern header holds
        // Adds a cell at row 255, channel 0 (note 61, instrument 1, effect C 0x20); with three
        // cells per row it lands at index 255 * 3.
        spec.patterns[1].cells.push_back({255, 0, {61, 1, 0, 0xC, 0x20}});
        const Module j = load(spec);
        ASSERT_TRUE(j) << trmod_error;
        spec.patterns[1].rows = 32;
        EXPECT_EQ(j->pi[1].no_pos, 256);
        EXPECT_EQ(j->pi[1].ni[255 * 3].note, 61);
        j->pi[1].no_pos = 32; // as verify_full_module wants it
        verify_full_module(*j);
        // every sample's data, in the order of the instruments
        const int first_values[][3] = {{1, 2, 3}, {4, 5, 0}, {9, 0, 0}};
        const unsigned lengths[] = {3, 2, 1};
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(j->s[k].len, lengths[k]) << k;
            for (unsigned n = 0; n < lengths[k]; ++n)
                EXPECT_EQ(static_cast<const unsigned char *>(j->s[k].data)[n], first_values[k][n] ^ 0x80)
                    << k;
        }
    }
}

TEST(LoadXm, PackageBeyondTheSearchOrWithoutSignatureIsNotFound) {
    const std::vector<std::uint8_t> xm = full_module().bytes();
    // At offset 600 the XM lies beyond the range detect_unreal_xm searches, a range that includes
    // 503, so no loader takes the file.
    TempFile far(unreal_package(xm, 600), ".umx");
    EXPECT_EQ(detect_unreal_xm(far.path()), -1);
    EXPECT_EQ(load_mod(far.path()), nullptr);
    EXPECT_STREQ(trmod_error, "Unsupported MOD type or unable to open file");
    std::vector<std::uint8_t> unsigned_package = unreal_package(xm, 100);
    // Changing the first byte removes the package signature, so the file is not taken as a
    // package.
    unsigned_package[0] = 0xC2;
    TempFile plain(unsigned_package, ".umx");
    EXPECT_EQ(detect_unreal_xm(plain.path()), -1);
    // A file that cannot be opened gives 0, unlike the -1 for a file without the signature.
    EXPECT_EQ(detect_unreal_xm("/nonexistent/a.umx"), 0);
}

TEST(LoadXm, DetectionAndInfo) {
    TempFile xm(full_module().bytes(), ".xm");
    EXPECT_EQ(detect_xm(xm.path()), 1);
    // As with packages, 0 means the file could not be opened and -1 means it is not XM, as with
    // the 3-byte file.
    EXPECT_EQ(detect_xm("/nonexistent/a.xm"), 0);
    TempFile short_file({'E', 'x', 't'}, ".xm");
    EXPECT_EQ(detect_xm(short_file.path()), -1);
    TRMOD_INFO info{};
    ASSERT_EQ(get_mod_info(xm.path(), &info), 1);
    EXPECT_EQ(info.type, 4);
    EXPECT_STREQ(info.type_name, "XM");
    EXPECT_EQ(std::string(info.name), "ABCDEFGHIJKLMNOPQRST");
    // get_xm_info returns -1 for a missing file and names the file in trmod_error.
    EXPECT_EQ(get_xm_info("/nonexistent/a.xm", 0, &info), -1);
    EXPECT_STREQ(trmod_error, "Unable to open /nonexistent/a.xm");
}

TEST(LoadXm, HeaderDefaults) {
    struct Case {
        int tempo, bpm, flags;
        int want_tempo, want_bpm, want_flag;
    };
    // Tempo 0 becomes 6 and BPM 0 becomes 125; bit 0 of the flags decides the module flag (3 when
    // clear, 5 when set), and bit 1 is ignored.
    const Case cases[] = {
        {0, 0, 0, 6, 125, 3},   // tempo 0 and BPM 0 take the defaults; Amiga table
        {0, 0, 1, 6, 125, 5},   // linear table
        {3, 200, 3, 3, 200, 5}, // only bit 0 of the flags counts
    };
    for (const Case &c : cases) {
        XmSpec spec;
        spec.tempo = c.tempo;
        spec.bpm = c.bpm;
        spec.flags = c.flags;
        const Module j = load(spec);
        ASSERT_TRUE(j) << trmod_error;
        EXPECT_EQ(j->tempo, c.want_tempo);
        EXPECT_EQ(j->bpm, c.want_bpm);
        EXPECT_EQ(j->flag, c.want_flag);
    }
}

TEST(LoadXm, OrdersBeyondThePatternsPlayAnAppendedEmptyPattern) {
    XmSpec spec;
    spec.patterns = {XmPatternSpec{}, XmPatternSpec{}};
    spec.patterns[0].rows = 8;
    // Only two patterns exist, so orders 2 and 7 point past them. Inside the song length of 4,
    // both go to one appended empty pattern, number 2, of 64 rows and four channels; entry 9 lies
    // past the song length and stays as stored.
    spec.orders = {0, 2, 7, 1, 9};
    spec.song_length = 4; // the entry 9 lies beyond the song and is left alone
    const Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_pat, 3);
    const int want[] = {0, 2, 2, 1, 9};
    for (int n = 0; n < 5; ++n) EXPECT_EQ(j->pat_table[n], want[n]) << n;
    ASSERT_EQ(j->pi[2].no_pos, 64);
    for (int n = 0; n < 64 * 4; ++n) EXPECT_EQ(j->pi[2].ni[n].note, 0);

    // Orders that fit the patterns add no pattern.
    spec.orders = {0, 1};
    spec.song_length = -1;
    const Module fitting = load(spec);
    ASSERT_TRUE(fitting) << trmod_error;
    EXPECT_EQ(fitting->no_pat, 2);
}

TEST(LoadXm, SongLengthAbove256IsCutToTheOrderTable) {
    XmSpec spec;
    // The header claims 300 orders, but the table holds 256, so no_trk is cut to 256.
    spec.song_length = 300;
    const Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_trk, 256);
    expect_safe(*j, "song length 300");
}

TEST(LoadXm, CellDecoding) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        NOTE_INFO want; // sample_no, note, volume, command, extra
    };
    // A packed cell starts with 0x80 plus bits for the fields that follow: 1 note, 2 instrument, 4
    // volume, 8 effect, 16 parameter. So 0x83 brings note and instrument, and 0x9C brings volume,
    // effect and parameter; a first byte below 0x80 is the note of an unpacked five-byte cell.
    // Note 97 is key off, stored as -2. Note 98 and instrument 5 of 4 each clear the whole cell,
    // note included.
    const Case cases[] = {
        {{0x83, 0x31, 0x02}, {2, 0x31, 0, 0, 0}}, // packed: note and instrument
        {{0x31, 0x01, 0x40, 0x0C, 0x20}, {1, 0x31, 0x40, fx::SET_VOLUME, 0x20}}, // unpacked: all five bytes
        {{0x9C, 0x50, 0x0A, 0x0F}, {0, 0, 0x50, fx::XM_VOLUME_SLIDE, 0x0F}},     // volume column and effect A
        {{0x81, 97}, {0, -2, 0, 0, 0}},                                          // key off
        {{0x83, 97, 1}, {1, -2, 0, 0, 0}},                                       // key off with an instrument
        {{0x83, 98, 1}, {0, 0, 0, 0, 0}},                                        // no such note
        {{0x83, 0x31, 5}, {0, 0, 0, 0, 0}}, // instrument above the count (4)
        {{0x98, 0x0E, 0x13},
         {0, 0, 0, fx::EXTENDED, fx::extended(fx::XM_FINE_PORTA_UP, 3)}}, // E13: XM fine portamento up
        {{0x98, 0x0E, 0x53}, {0, 0, 0, fx::EXTENDED, 0x53}},              // E53: finetune
        {{0x80}, {0, 0, 0, 0, 0}},                                        // empty
    };
    for (const Case &c : cases) {
        XmSpec spec;
        spec.channels = 1;
        spec.patterns[0].rows = 1;
        spec.patterns[0].raw = c.bytes;
        // Four instruments, so instrument numbers 1 to 4 are valid.
        spec.instruments.assign(4, XmInstrumentSpec{});
        const Module j = load(spec);
        ASSERT_TRUE(j) << trmod_error;
        const NOTE_INFO &n = j->pi[0].ni[0];
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(n.sample_no, c.want.sample_no);
        EXPECT_EQ(n.note, c.want.note);
        EXPECT_EQ(n.volume, c.want.volume);
        EXPECT_EQ(n.command, c.want.command);
        EXPECT_EQ(n.extra, c.want.extra);
    }
}

TEST(LoadXm, PackedCellsFollowRowsThenChannels) {
    XmSpec spec;
    spec.channels = 2;
    spec.patterns[0].rows = 2;
    // row 0: (note 1), empty; row 1: empty, (note 2 instrument 1, unpacked)
    spec.patterns[0].raw = {0x81, 1, 0x80, 0x80, 2, 1, 0, 0, 0};
    spec.instruments = {XmInstrumentSpec{}};
    const Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    // Cells are stored row by row, channel by channel within a row, so the index is row * 2 +
    // channel: row 1, channel 1 is index 3.
    const int notes[] = {1, 0, 0, 2};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(j->pi[0].ni[n].note, notes[n]) << n;
    EXPECT_EQ(j->pi[0].ni[3].sample_no, 1);
}

TEST(LoadXm, EffectConversionTable) {
    struct Case {
        int effect, param, command, extra;
    };
    // Effect numbers past 15 follow the XM letters from G = 16: H is 17, K 20, L 21, P 25, R 27, T
    // 29, X 33. These map to command 0 and parameter 0 and are dropped: 000, E00, E88, EF1, I
    // (18), and 35, 36 and 255. E sub-effects pass their low nibble to fx::extended.
    const Case cases[] = {
        {0x0, 0x00, 0, 0},
        {0x0, 0x37, fx::ARPEGGIO, 0x37},
        {0x1, 0x05, fx::XM_PORTA_UP, 0x05},
        {0x2, 0x05, fx::XM_PORTA_DOWN, 0x05},
        {0x3, 0x10, fx::TONE_PORTA, 0x10},
        {0x4, 0x44, fx::VIBRATO, 0x44},
        {0x5, 0x01, fx::XM_TONE_PORTA_SLIDE, 0x01},
        {0x6, 0x10, fx::XM_VIBRATO_SLIDE, 0x10},
        {0x7, 0x22, fx::TREMOLO, 0x22},
        {0x8, 0x80, fx::SET_PAN, 0x80},
        {0x9, 0x02, fx::SAMPLE_OFFSET, 0x02},
        {0xA, 0x0F, fx::XM_VOLUME_SLIDE, 0x0F},
        {0xB, 0x03, fx::POSITION_JUMP, 0x03},
        {0xC, 0x40, fx::SET_VOLUME, 0x40},
        {0xD, 0x32, fx::PATTERN_BREAK, 0x32},
        {0xE, 0x00, 0, 0},
        {0xE, 0x13, fx::EXTENDED, fx::extended(fx::XM_FINE_PORTA_UP, 3)},
        {0xE, 0x2F, fx::EXTENDED, fx::extended(fx::XM_FINE_PORTA_DOWN, 15)},
        {0xE, 0x31, fx::EXTENDED, fx::extended(fx::GLISSANDO, 1)},
        {0xE, 0x42, fx::EXTENDED, fx::extended(fx::VIBRATO_WAVEFORM, 2)},
        {0xE, 0x55, fx::EXTENDED, fx::extended(fx::FINETUNE, 5)},
        {0xE, 0x62, fx::EXTENDED, fx::extended(fx::PATTERN_LOOP, 2)},
        {0xE, 0x71, fx::EXTENDED, fx::extended(fx::TREMOLO_WAVEFORM, 1)},
        {0xE, 0x88, 0, 0},
        {0xE, 0x93, fx::EXTENDED, fx::extended(fx::RETRIGGER_NOTE, 3)},
        {0xE, 0xA4, fx::EXTENDED, fx::extended(fx::XM_FINE_VOLUME_UP, 4)},
        {0xE, 0xB4, fx::EXTENDED, fx::extended(fx::XM_FINE_VOLUME_DOWN, 4)},
        {0xE, 0xC2, fx::EXTENDED, fx::extended(fx::NOTE_CUT, 2)},
        {0xE, 0xD2, fx::EXTENDED, fx::extended(fx::NOTE_DELAY, 2)},
        {0xE, 0xE3, fx::EXTENDED, fx::extended(fx::PATTERN_DELAY, 3)},
        {0xE, 0xF1, 0, 0},
        {0xF, 0x7D, fx::PRO_SPEED, 0x7D},
        {16, 0x20, fx::SET_GLOBAL_VOLUME, 0x20},
        {17, 0x1F, fx::GLOBAL_VOLUME_SLIDE, 0x1F},
        {18, 0x11, 0, 0},
        {20, 0x00, fx::KEY_OFF, 0},
        {21, 0x08, fx::SET_ENVELOPE_POSITION, 0x08},
        {25, 0xF0, fx::PAN_SLIDE, 0xF0},
        {27, 0x83, fx::RETRIGGER, 0x83},
        {29, 0x21, fx::TREMOR, 0x21},
        {33, 0x15, fx::XM_EXTRA_FINE_PORTA, 0x15},
        {35, 0x10, 0, 0},
        {36, 0x10, 0, 0},
        {255, 0x10, 0, 0},
    };
    for (const Case &c : cases) {
        int command = c.effect, extra = c.param;
        // convert_xm_command rewrites both values in place.
        convert_xm_command(&command, &extra);
        EXPECT_EQ(command, c.command) << c.effect << " " << c.param;
        EXPECT_EQ(extra, c.extra) << c.effect << " " << c.param;
    }
}

TEST(LoadXm, EightBitDeltaDecoding) {
    XmSampleSpec s;
    // 0xF0 is -16 as a signed delta, so the second sum comes back to 0.
    s.data = {0x10, 0xF0, 0x05};
    const Module j = load_sample(s);
    ASSERT_TRUE(j) << trmod_error;
    ASSERT_EQ(j->s[0].len, 3u);
    EXPECT_EQ(j->s[0].bits, 8);
    const auto *d = static_cast<const unsigned char *>(j->s[0].data);
    // running sums 16, 0, 5 with the top bit flipped
    EXPECT_EQ(d[0], 0x90);
    EXPECT_EQ(d[1], 0x80);
    EXPECT_EQ(d[2], 0x85);
}

TEST(LoadXm, SixteenBitDeltaDecodingHalvesLengthsAndLoop) {
    std::vector<int> values(500);
    // (n * 301) % 65536 - 32768 spreads the values over the whole 16-bit range; the first two are
    // set so that their high bytes, 0x12 and 0xED, are easy to check.
    for (int n = 0; n < 500; ++n) values[n] = (n * 301) % 65536 - 32768;
    values[0] = 0x1234;
    values[1] = -0x1234;
    XmSampleSpec s;
    s.data = delta16(values);
    // Loop start 200 and loop length 400 are given in bytes.
    s.type = 0x11; // 16-bit, forward loop
    s.loop_start = 200;
    s.loop_length = 400;
    const Module j = load_sample(s);
    ASSERT_TRUE(j) << trmod_error;
    // The SAMPLE is narrowed to 8 bits, keeping each frame's high byte, and counts frames: 1000
    // bytes make 500, and the loop 200..600 becomes 100..300. SAMPLE_INFO keeps bytes, with replen
    // holding the loop's end, 200 + 400 = 600.
    const SAMPLE &spl = j->s[0];
    EXPECT_EQ(spl.bits, 8);
    EXPECT_EQ(spl.len, 500u);
    EXPECT_EQ(spl.loop_start, 100u);
    EXPECT_EQ(spl.loop_end, 300u);
    EXPECT_EQ(j->si[0].length, 1000);
    EXPECT_EQ(j->si[0].repoff, 200);
    EXPECT_EQ(j->si[0].replen, 600);
    EXPECT_EQ(j->si[0].loop, 1);
    const auto *d = static_cast<const unsigned char *>(spl.data);
    EXPECT_EQ(d[0], 0x12 ^ 0x80);
    EXPECT_EQ(d[1], 0xED ^ 0x80); // -0x1234 is 0xEDCC
    for (int n = 2; n < 500; ++n) ASSERT_EQ(d[n], ((values[n] & 0xFFFF) >> 8) ^ 0x80) << n;
}

// ModPlug's ADPCM (reserved byte 0xAD, 8-bit mono only): 16 deltas, then (length + 1) / 2 bytes of
// 4-bit indices, low nibble first; the samples after it are found where they are.
TEST(LoadXm, AdpcmSamplesAreDecodedAndTheNextSampleFollowsThem) {
    const std::array<int, 16> deltas = {0, 1, 2, 4, 8, 16, 32, 64, -1, -2, -4, -8, -16, -32, -64, -128};
    XmSampleSpec adpcm;
    adpcm.data = adpcm4(deltas, {7, 6, 0, 9, 15, 3, 12});
    adpcm.length = 7; // frames; 16 + 4 bytes stored
    adpcm.reserved = 0xAD;
    adpcm.type = 1;
    adpcm.loop_start = 2;
    adpcm.loop_length = 4;
    XmInstrumentSpec i;
    i.samples = {adpcm, sample8({11, 12})};
    XmInstrumentSpec after;
    after.samples = {sample8({13})};
    // Both layouts must find the plain samples after the ADPCM one: 1.04 keeps data after each
    // instrument, 1.02 puts all data after the patterns. The ADPCM loop 2..6 and all lengths count
    // frames.
    for (int version : {0x0104, 0x0102}) {
        SCOPED_TRACE(version);
        XmSpec spec;
        spec.version = version;
        spec.instruments = {i, after};
        const Module j = load(spec);
        ASSERT_TRUE(j) << trmod_error;
        // Three samples, plus the blank one the loader appends.
        ASSERT_EQ(j->no_sample, 4);
        // running sums of the deltas 64, 32, 0, -2, -128, 4, -16, in 8 bits
        const int want[] = {64, 96, 96, 94, -34, -30, -46};
        ASSERT_EQ(j->s[0].len, 7u);
        const auto *d = static_cast<const unsigned char *>(j->s[0].data);
        for (int n = 0; n < 7; ++n) EXPECT_EQ(d[n], (want[n] & 0xFF) ^ 0x80) << n;
        EXPECT_EQ(j->si[0].length, 7);
        EXPECT_EQ(j->s[0].loop_start, 2u);
        EXPECT_EQ(j->s[0].loop_end, 6u);
        EXPECT_EQ(static_cast<const unsigned char *>(j->s[1].data)[1], 12 ^ 0x80);
        EXPECT_EQ(static_cast<const unsigned char *>(j->s[2].data)[0], 13 ^ 0x80);
    }
}

// 0xAD on 16-bit or stereo data is no ADPCM (ModPlug compressed 8-bit mono data only); an ADPCM
// sample cut by the end of the file keeps the frames it holds.
TEST(LoadXm, AdpcmOnlyForEightBitMonoAndCutAtTheEnd) {
    XmSampleSpec wide;
    // On 16-bit data the 0xAD byte is ignored, and the two words decode as plain deltas; -0x3400
    // is 0xCC00, so the second frame is 0xCC with its top bit flipped.
    wide.data = delta16({0x1200, -0x3400});
    wide.type = 0x10;
    wide.reserved = 0xAD;
    const Module j = load_sample(wide);
    ASSERT_TRUE(j) << trmod_error;
    ASSERT_EQ(j->s[0].len, 2u);
    EXPECT_EQ(static_cast<const unsigned char *>(j->s[0].data)[1], 0xCC ^ 0x80);

    XmSampleSpec cut;
    // Two deltas and 100 frames, all of index 1: each frame adds 3, so frame n holds 3 * (n + 1).
    // The data takes 16 + 50 bytes.
    cut.data = adpcm4({0, 3}, std::vector<int>(100, 1));
    cut.length = 100;
    cut.reserved = 0xAD;
    XmInstrumentSpec i;
    i.samples = {cut};
    XmSpec spec;
    spec.instruments = {i};
    std::vector<std::uint8_t> bytes = spec.bytes();
    // The sample data ends the file, so cutting 40 bytes leaves 10 of the 50 index bytes, two
    // frames each: 20 frames, the last being 3 * 20 = 60.
    bytes.resize(bytes.size() - 40); // 10 frames left
    TempFile file(bytes, ".xm");
    const Module short_one(load_mod(file.path()));
    ASSERT_TRUE(short_one) << trmod_error;
    ASSERT_EQ(short_one->s[0].len, 20u);
    EXPECT_EQ(static_cast<const unsigned char *>(short_one->s[0].data)[19], 60 ^ 0x80);
    expect_safe(*short_one, "cut ADPCM");
}

// Stereo samples (type bit 5) as OpenMPT writes them: the left channel's data, then the right's,
// each delta-coded from 0; the player mixes them to one, (left + right) / 2, lengths and loop points
// counting both channels.
TEST(LoadXm, StereoSamplesAreMixedToOne) {
    XmSampleSpec eight;
    const std::vector<int> left8 = {100, -100, 20, 7}, right8 = {-50, -101, 40, 0};
    // Each channel is delta-coded from 0, and the right channel's bytes follow the left's: 8 bytes
    // for 4 frames.
    eight.data = delta8(left8);
    const std::vector<std::uint8_t> right_data8 = delta8(right8);
    eight.data.insert(eight.data.end(), right_data8.begin(), right_data8.end());
    // Type 0x21 is stereo (bit 5) with a forward loop; loop start 2 and length 4 count both
    // channels and are halved to 1..3.
    eight.type = 0x21;
    eight.loop_start = 2;
    eight.loop_length = 4;
    XmSampleSpec sixteen;
    const std::vector<int> left16 = {0x4000, -0x7000, 0x100}, right16 = {0x2000, -0x1000, -0x300};
    sixteen.data = delta16(left16);
    const std::vector<std::uint8_t> right_data16 = delta16(right16);
    sixteen.data.insert(sixteen.data.end(), right_data16.begin(), right_data16.end());
    // Type 0x30 is 16-bit stereo with no loop.
    sixteen.type = 0x30;
    XmInstrumentSpec i;
    i.samples = {eight, sixteen, sample8({77})};
    XmSpec spec;
    spec.instruments = {i};
    const Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    ASSERT_EQ(j->s[0].len, 4u);
    // For frame 0, (100 + -50) >> 1 = 25, and 25 ^ 0x80 = 0x99.
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(static_cast<const unsigned char *>(j->s[0].data)[n],
                  ((left8[n] + right8[n]) >> 1 & 0xFF) ^ 0x80)
            << n;
    }
    EXPECT_EQ(j->s[0].loop_start, 1u);
    EXPECT_EQ(j->s[0].loop_end, 3u);
    EXPECT_EQ(j->si[0].length, 4);
    EXPECT_EQ(j->si[0].repoff, 1);
    EXPECT_EQ(j->si[0].replen, 3);
    ASSERT_EQ(j->s[1].len, 3u);
    // The 16-bit mix keeps the high byte of the average, since >> 9 is >> 1 then >> 8; 0x4000 +
    // 0x2000 gives 0x30.
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(static_cast<const unsigned char *>(j->s[1].data)[n],
                  ((left16[n] + right16[n]) >> 9 & 0xFF) ^ 0x80)
            << n;
    }
    // 6 is three frames of 2 bytes each.
    EXPECT_EQ(j->si[1].length, 6);
    // The mono sample after the two stereo ones still starts at its right place.
    EXPECT_EQ(static_cast<const unsigned char *>(j->s[2].data)[0], 77 ^ 0x80);
}

TEST(LoadXm, LoopsAreKeptInsideTheSample) {
    struct Case {
        unsigned long loop_start, loop_length;
        int type;
        unsigned long want_start, want_end;
        int want_loop;
    };
    // Each sample holds 100 frames. A loop reaching past the end is cut to the end. A cut loop
    // that ends before it starts, or a loop of length 0, is turned off with start 0; the end
    // becomes 100 in the first of these cases and stays 40 in the second.
    const Case cases[] = {
        {10, 20, 1, 10, 30, 1},   // inside
        {50, 100, 2, 50, 100, 2}, // past the end: cut to the end (100 frames)
        {120, 10, 1, 0, 100, 0},  // cut to the end, then ending before its start: off
        {40, 0, 1, 0, 40, 0},     // a loop of no length: off
    };
    for (const Case &c : cases) {
        XmSampleSpec s = sample8(std::vector<int>(100, 3));
        s.loop_start = c.loop_start;
        s.loop_length = c.loop_length;
        s.type = c.type;
        const Module j = load_sample(s);
        ASSERT_TRUE(j) << trmod_error;
        EXPECT_EQ(j->s[0].loop_start, c.want_start) << c.loop_start;
        EXPECT_EQ(j->s[0].loop_end, c.want_end) << c.loop_start;
        EXPECT_EQ(j->si[0].loop, c.want_loop) << c.loop_start;
    }
}

TEST(LoadXm, InstrumentMappingsIndexTheWholeSampleArray) {
    XmInstrumentSpec two, three, none;
    two.samples = {sample8({1}), sample8({2})};
    three.samples = {sample8({3}), sample8({4}), sample8({5})};
    // Mappings hold sample numbers within the instrument; the loader adds the samples of the
    // instruments before it, so three's 0 and 2 become 2 and 4.
    two.mapping.fill(1);
    three.mapping.fill(2);
    three.mapping[0] = 0;
    XmSpec spec;
    spec.instruments = {two, none, three};
    const Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    ASSERT_EQ(j->no_sample, 6);
    EXPECT_EQ(j->ii[0].sample_number[10], 1);
    EXPECT_EQ(j->ii[2].sample_number[0], 2); // byte 0 of the second instrument with samples
    EXPECT_EQ(j->ii[2].sample_number[10], 4);
    // An instrument without samples maps every note to the blank sample the loader appends, number
    // 5.
    for (int n = 0; n < 96; ++n) ASSERT_EQ(j->ii[1].sample_number[n], 5) << n;
    // the blank sample
    EXPECT_EQ(j->s[5].len, 0u);
    EXPECT_EQ(j->s[5].bits, 8);
    EXPECT_EQ(j->s[5].priority, 192);
    ASSERT_NE(j->s[5].data, nullptr);
    EXPECT_EQ(j->si[5].volume, 0);
    EXPECT_EQ(static_cast<const unsigned char *>(j->s[4].data)[0], 5 ^ 0x80);
}

TEST(LoadXm, DamagedEnvelopeCountsAreCut) {
    XmInstrumentSpec i = looping_instrument();
    // The volume envelope holds two points but claims 15; the count is cut to the 12 the tables
    // hold.
    i.volume = {{{0, 10}, {4, 20}}, 15, 0, 0, 0, 1};
    i.pan = {{}, 0, 0, 0, 0, 0};
    XmInstrumentSpec on_without_points = looping_instrument();
    on_without_points.volume = {{}, 0, 0, 0, 0, 1};
    XmSpec spec;
    spec.instruments = {i, on_without_points};
    const Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->ii[0].volenv_points, 12);
    // an envelope that is on without points gets the single point (0, 0)
    EXPECT_EQ(j->ii[1].volenv_points, 1);
    EXPECT_EQ(j->ii[1].volenv_y[0], 0);
}

TEST(LoadXm, ShortInstrumentHeaderReadsWhatItHoldsAndItsSamplesFollowIt) {
    XmInstrumentSpec i = looping_instrument();
    i.header_size = 100; // ends inside the mapping: no envelope, fade-out or later mapping bytes
    i.mapping.fill(0);
    i.volume = {{{0, 64}}, -1, 0, 0, 0, 1};
    i.fadeout = 500;
    XmSpec spec;
    // The second instrument's samples must be read after the first one's short header and sample,
    // as the data checked below shows.
    spec.instruments = {i, looping_instrument()};
    const Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->ii[0].volenv_flag, 0);
    EXPECT_EQ(j->ii[0].volume_fadeout, 0);
    // Two samples, plus the blank one.
    EXPECT_EQ(j->no_sample, 3);
    EXPECT_EQ(j->s[0].len, 32u);
    EXPECT_EQ(j->s[1].len, 32u);
    EXPECT_EQ(static_cast<const unsigned char *>(j->s[1].data)[0], 60 ^ 0x80);
}

TEST(LoadXm, SampleLengthBeyondTheFileIsCutToWhatItHolds) {
    XmSampleSpec s = sample8({1, 2, 3, 4});
    // The header claims 0x7FFFFFF0 frames but only four are present, so both the SAMPLE and
    // SAMPLE_INFO lengths become 4.
    s.length = 0x7FFFFFF0;
    const Module j = load_sample(s);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->s[0].len, 4u);
    EXPECT_EQ(j->si[0].length, 4);
    expect_safe(*j, "long sample");
}

TEST(LoadXm, RefusedCounts) {
    struct Case {
        int channels, instruments, samples_each;
        const char *message;
    };
    const Case cases[] = {
        {65, 1, 1, "Unsupported number of channels (65) in XM file"},
        {4, 3, 100, "XM file has more than 256 samples"},
    };
    for (const Case &c : cases) {
        XmSpec spec;
        spec.channels = c.channels;
        spec.patterns[0].rows = 1;
        XmInstrumentSpec i;
        i.samples.assign(c.samples_each, sample8({1}));
        spec.instruments.assign(c.instruments, i);
        EXPECT_EQ(load(spec), nullptr);
        EXPECT_STREQ(trmod_error, c.message);
    }
    // 256 samples in all still load
    XmSpec spec;
    XmInstrumentSpec i;
    // Two instruments of 128 samples, 256 in all, still load; no_sample also counts the blank
    // sample.
    i.samples.assign(128, sample8({1}));
    spec.instruments = {i, i};
    const Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_sample, 257);
}

TEST(LoadXm, NoChannelsLoadsAnEmptySong) {
    XmSpec spec;
    spec.channels = 0;
    spec.orders = {};
    spec.patterns = {};
    const Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_chn, 0);
    EXPECT_EQ(j->no_pat, 0);
    EXPECT_EQ(j->no_trk, 0);
    EXPECT_EQ(j->no_sample, 1); // the blank sample alone
    expect_safe(*j, "no channels");
}

} // namespace
