// The S3M loader: header, channel settings and compaction, default panning, orders, cells, effect
// conversion, samples of every data form, bounds, and the same module inside an Unreal package.
#include "effect_codes.h"
#include "load_s3m.h"
#include "loader_fixtures.h"
#include "loaded_module.h"
#include "mod_writer.h"
#include "module_checks.h"
#include "s3m_writer.h"
#include "xm_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Module load(const S3mSpec &spec) {
    TempFile file(spec.bytes(), ".s3m");
    return Module(load_mod(file.path()));
}

// One sample, notes on the channels given (file channel numbers), one per row.
S3mSpec song_with_notes_on(const std::vector<int> &channels) {
    S3mSpec spec;
    spec.samples = {looping_s3m_sample()};
    for (std::size_t n = 0; n < channels.size(); ++n)
        put(spec, static_cast<int>(n), channels[n], {s3m_note(4, static_cast<int>(n)), 1});
    return spec;
}

std::vector<int> pannings(const TRMOD &j) {
    return std::vector<int>(j.panning, j.panning + j.no_chn);
}

TEST(LoadS3m, HeaderSamplesAndTitle) {
    const S3mSpec spec = full_s3m_spec();
    Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    verify_full_s3m(*j);
    // the Allegro sample's rate is the C-2 rate
    EXPECT_EQ(j->s[0].freq, 0x5678);

    TempFile file(spec.bytes(), ".s3m");
    TRMOD_INFO info{};
    ASSERT_EQ(get_mod_info(file.path(), &info), 1);
    EXPECT_EQ(info.type, 3);
    EXPECT_STREQ(info.type_name, "S3M");
    EXPECT_EQ(std::string(info.name), std::string(28, 'T'));
}

TEST(LoadS3m, ZeroSpeedAndTempoTakeTheDefaults) {
    S3mSpec spec;
    spec.speed = 0;
    spec.tempo = 0;
    spec.global_volume = 200; // above the top: full volume
    Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->tempo, 6);
    EXPECT_EQ(j->bpm, 125);
    EXPECT_EQ(j->global_volume, 64);
}

TEST(LoadS3m, ChannelSettingsGiveChannelsAndDefaultPanning) {
    struct Case {
        std::vector<int> settings; // the rest unused
        int pan_marker;
        std::vector<int> panning_bytes;
        std::vector<int> panning; // of the module's channels
    };
    const Case cases[] = {
        {{0, 8, 1, 9}, 0, {}, {64, 192, 64, 192}},
        {{0, 255, 8}, 0, {}, {64, 192}},                     // an unused channel drops out
        {{0, 16, 8}, 0, {}, {64, 0, 192}},                   // 16 counts but gets no default pan
        {{0, 8}, 252, {0x2A, 0x0A}, {170, 192}},             // bit 5: the nibble, twice
        {{7, 15, 3}, 252, {0x20, 0x2F, 0x25}, {0, 255, 85}}, // the whole range
        {{0, 16}, 252, {0x2A, 0x2A}, {170, 0}},              // not for channels past the stereo range
    };
    for (const Case &c : cases) {
        S3mSpec spec;
        spec.channel_settings.fill(255);
        for (std::size_t n = 0; n < c.settings.size(); ++n) spec.channel_settings[n] = c.settings[n];
        spec.pan_marker = c.pan_marker;
        for (std::size_t n = 0; n < c.panning_bytes.size(); ++n) spec.panning[n] = c.panning_bytes[n];
        Module j = load(spec);
        ASSERT_TRUE(j) << trmod_error;
        EXPECT_EQ(pannings(*j), c.panning) << c.settings.size() << " " << c.pan_marker;
    }
}

TEST(LoadS3m, FastLoadingOffDropsChannelsWithoutData) {
    S3mSpec spec = song_with_notes_on({0, 1, 3});
    spec.channel_settings = S3mSpec::channels(4);
    for (int on : {-1, 0}) {
        FastLoading fast(on);
        Module j = load(spec);
        ASSERT_TRUE(j) << trmod_error;
        SCOPED_TRACE(on);
        if (on) {
            EXPECT_EQ(j->no_chn, 4);
            EXPECT_EQ(pannings(*j), (std::vector<int>{64, 192, 64, 192}));
            EXPECT_EQ(j->pi[0].ni[2 * 4 + 3].note, 9395); // D-4: 3579546 / (6096 >> 4)
        } else {
            // file channel 2 (left) carries nothing: channel 3 (right) moves down to 2
            EXPECT_EQ(j->no_chn, 3);
            EXPECT_EQ(pannings(*j), (std::vector<int>{64, 192, 192}));
            EXPECT_EQ(j->pi[0].ni[2 * 3 + 2].note, 9395);
        }
        EXPECT_EQ(j->pi[0].ni[0].note, 8363);
    }
}

TEST(LoadS3m, FastLoadingOffKeepsOnlyEnabledChannels) {
    S3mSpec spec = song_with_notes_on({0, 5});
    spec.channel_settings = S3mSpec::channels(2); // channel 5 is unused: its data is dropped
    FastLoading fast(0);
    Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_chn, 1);
    EXPECT_EQ(j->pi[0].ni[1].note, 0);
}

TEST(LoadS3m, OrdersDropMarkersAndEndValues) {
    S3mSpec spec;
    spec.orders = {0, 254, 1, 255, 2};
    spec.patterns = {S3mPatternSpec{}, S3mPatternSpec{}, S3mPatternSpec{}};
    spec.patterns[2].cells.push_back({63, 3, {s3m_note(5, 0), 0}});
    Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_trk, 3);
    EXPECT_EQ(std::vector<int>(j->pat_table, j->pat_table + 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(j->no_pat, 3);
    EXPECT_EQ(j->pi[2].no_pos, 64);
    EXPECT_EQ(j->pi[2].ni[63 * 4 + 3].note, 16726);
}

TEST(LoadS3m, OrdersBeyondTheTableAreCutAndTheRestOfTheFileStillReads) {
    S3mSpec spec;
    spec.orders.assign(300, 1);
    spec.orders[0] = 254;
    spec.orders[299] = 3; // past the table
    spec.patterns = {S3mPatternSpec{}, S3mPatternSpec{}};
    spec.patterns[1].cells.push_back({0, 0, {s3m_note(4, 0), 1}});
    spec.samples = {looping_s3m_sample(33)};
    Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_trk, 256);
    EXPECT_EQ(j->no_pat, 2);
    EXPECT_EQ(j->si[0].volume, 33);
    EXPECT_EQ(j->pi[1].ni[0].note, 8363);
    expect_safe(*j, "300 orders");
}

TEST(LoadS3m, NoteBytes) {
    struct Case {
        int byte, note;
    };
    const Case cases[] = {
        {0x40, 8363},  // C-4: period 428
        {0x5B, 31677}, // B-5: period 113
        {0x00, 522},   // C-0: period 6848
        {0x4C, 0},     // semitones 12 to 15 are no note
        {255, 0},      // the empty byte
        {254, -1},     // note cut
        {0xF0, 0},     // octave 15: the period shifts to 0
    };
    for (const Case &c : cases) {
        int note = c.byte;
        convert_s3m_pitch(&note);
        EXPECT_EQ(note, c.note) << c.byte;
    }
}

TEST(LoadS3m, EffectConversion) {
    struct Case {
        int letter, param, command, extra;
    };
    const Case cases[] = {
        {1, 5, fx::S3M_SPEED, 5},                                        // A set speed
        {2, 3, fx::POSITION_JUMP, 3},                                    // B jump
        {3, 0x12, fx::PATTERN_BREAK, 0x12},                              // C break
        {4, 0x0F, fx::S3M_VOLUME_SLIDE, 0x0F},                           // D volume slide
        {5, 0xE2, fx::S3M_PORTA_DOWN, 0xE2},                             // E porta down
        {6, 0xF3, fx::S3M_PORTA_UP, 0xF3},                               // F porta up
        {7, 8, fx::TONE_PORTA, 8},                                       // G tone porta
        {8, 0x44, fx::VIBRATO, 0x44},                                    // H vibrato
        {9, 0x21, fx::TREMOR, 0x21},                                     // I tremor
        {10, 0x37, fx::S3M_ARPEGGIO, 0x37},                              // J arpeggio
        {11, 2, fx::S3M_VIBRATO_SLIDE, 2},                               // K
        {12, 2, fx::S3M_TONE_PORTA_SLIDE, 2},                            // L
        {13, 7, 0, 0},                                                   // M: none
        {15, 9, fx::SAMPLE_OFFSET, 9},                                   // O offset
        {17, 0x83, fx::RETRIGGER, 0x83},                                 // Q retrigger
        {18, 0x44, fx::S3M_TREMOLO, 0x44},                               // R tremolo
        {20, 0x1F, fx::S3M_TEMPO, 0x1F},                                 // T tempo
        {21, 0x44, fx::FINE_VIBRATO, 0x44},                              // U fine vibrato
        {22, 0x20, fx::SET_GLOBAL_VOLUME, 0x20},                         // V global volume
        {24, 0x80, fx::S3M_SET_PAN, 0x80},                               // X panning
        {0, 5, 0, 0},                                                    // no letter
        {27, 5, 0, 0},                                                   // past Z
        {19, 0x15, fx::EXTENDED, fx::extended(fx::GLISSANDO, 5)},        // S1x glissando
        {19, 0x23, fx::EXTENDED, fx::extended(fx::FINETUNE, 3)},         // S2x finetune
        {19, 0x31, fx::EXTENDED, fx::extended(fx::VIBRATO_WAVEFORM, 1)}, // S3x vibrato waveform
        {19, 0x42, fx::EXTENDED, fx::extended(fx::TREMOLO_WAVEFORM, 2)}, // S4x tremolo waveform
        {19, 0x5F, 0, 0},                                                // S5x dropped
        {19, 0x84, fx::EXTENDED, fx::extended(fx::FINE_PAN, 4)},         // S8x panning
        {19, 0xA2, fx::EXTENDED, fx::extended(fx::S3M_OLD_STEREO, 2)},   // SAx stereo control
        {19, 0xB3, fx::EXTENDED, fx::extended(fx::PATTERN_LOOP, 3)},     // SBx pattern loop
        {19, 0xC2, fx::EXTENDED, fx::extended(fx::NOTE_CUT, 2)},         // SCx note cut
        {19, 0xD2, fx::EXTENDED, fx::extended(fx::NOTE_DELAY, 2)},       // SDx note delay
        {19, 0xE2, fx::EXTENDED, fx::extended(fx::PATTERN_DELAY, 2)},    // SEx pattern delay
        {19, 0x01, 0, 0},                                                // S0x dropped
        {19, 0xF1, 0, 0},                                                // SFx dropped
    };
    for (const Case &c : cases) {
        int command = c.letter, extra = c.param;
        convert_s3m_command(&command, &extra);
        EXPECT_EQ(command, c.command) << c.letter << " " << c.param;
        EXPECT_EQ(extra, c.extra) << c.letter << " " << c.param;
    }
}

TEST(LoadS3m, CellsThroughTheFile) {
    S3mSpec spec;
    spec.samples = {looping_s3m_sample()};
    put(spec, 0, 0, {s3m_note(4, 0), 1, 64, 19, 0xA2});
    put(spec, 1, 1, {s3m_note(5, 11), 2, 0}); // instrument 2 of 1: dropped, the note stays
    put(spec, 2, 2, {254, 0, -1, 4, 0x0F});   // note cut with D0F
    put(spec, 3, 3, {-1, 0, 10});             // volume alone
    Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    const NOTE_INFO *ni = j->pi[0].ni;
    EXPECT_EQ(ni[0].note, 8363);
    EXPECT_EQ(ni[0].sample_no, 1);
    EXPECT_EQ(ni[0].volume, 80); // 64 + 16
    EXPECT_EQ(ni[0].command, fx::EXTENDED);
    EXPECT_EQ(ni[0].extra, fx::extended(fx::S3M_OLD_STEREO, 2));
    EXPECT_EQ(ni[4 + 1].note, 31677);
    EXPECT_EQ(ni[4 + 1].sample_no, 0);
    EXPECT_EQ(ni[4 + 1].volume, 16);
    EXPECT_EQ(ni[8 + 2].note, -1);
    EXPECT_EQ(ni[8 + 2].command, fx::S3M_VOLUME_SLIDE);
    EXPECT_EQ(ni[8 + 2].extra, 0x0F);
    EXPECT_EQ(ni[12 + 3].note, 0);
    EXPECT_EQ(ni[12 + 3].volume, 26);
}

TEST(LoadS3m, SampleDataForms) {
    std::vector<std::uint8_t> words;
    for (int n = 0; n < 100; ++n) {
        words.push_back(static_cast<std::uint8_t>(n));      // low byte: dropped
        words.push_back(static_cast<std::uint8_t>(n + 20)); // high byte: kept
    }
    struct Case {
        int format, flags;
        std::vector<std::uint8_t> data;
        std::vector<int> first; // the first stored frames
        unsigned long len;
    };
    const Case cases[] = {
        {2, 4, words, {20, 21, 22}, 100},                  // 16-bit unsigned: the high bytes
        {1, 4, words, {0x94, 0x95, 0x96}, 100},            // 16-bit signed: flipped too
        {2, 0, {0x00, 0x7F, 0x80}, {0x00, 0x7F, 0x80}, 3}, // 8-bit unsigned as read
        {1, 0, {0x00, 0x7F, 0x80}, {0x80, 0xFF, 0x00}, 3}, // 8-bit signed: top bit flipped
    };
    for (const Case &c : cases) {
        S3mSpec spec;
        spec.sample_format = c.format;
        S3mSampleSpec s;
        s.flags = c.flags;
        s.data = c.data;
        spec.samples = {s};
        Module j = load(spec);
        ASSERT_TRUE(j) << trmod_error;
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.flags));
        EXPECT_EQ(j->s[0].len, c.len);
        EXPECT_EQ(j->si[0].length, static_cast<int>(c.len));
        EXPECT_EQ(j->s[0].bits, 8);
        const auto *data = static_cast<unsigned char *>(j->s[0].data);
        for (std::size_t n = 0; n < c.first.size(); ++n) EXPECT_EQ(data[n], c.first[n]) << n;
    }
}

TEST(LoadS3m, RecordsThatAreNotSamplesLoadSilentAndEmpty) {
    S3mSpec spec;
    S3mSampleSpec no_id = looping_s3m_sample(50);
    no_id.id = "SCRI";
    S3mSampleSpec adlib = looping_s3m_sample(50);
    adlib.type = 2;
    spec.samples = {no_id, adlib, looping_s3m_sample(20)};
    Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    for (int n : {0, 1}) {
        EXPECT_EQ(j->s[n].len, 0u) << n;
        EXPECT_EQ(j->s[n].loop_start, 0u) << n;
        EXPECT_EQ(j->s[n].loop_end, 0u) << n;
        EXPECT_NE(j->s[n].data, nullptr) << n;
        EXPECT_EQ(j->si[n].loop, 0) << n;
    }
    EXPECT_EQ(j->si[0].volume, 50); // the record's other fields still count
    EXPECT_EQ(j->si[1].volume, 0);
    EXPECT_EQ(j->s[2].len, 32u);
    EXPECT_EQ(j->si[2].volume, 20);
}

TEST(LoadS3m, PointersAndLengthsBeyondTheFileStayInside) {
    S3mSpec spec = song_with_notes_on({0});
    spec.samples = {looping_s3m_sample(), looping_s3m_sample()};
    spec.samples[1].length = 1000000; // far more than the file holds
    spec.samples[1].loop_end = 900000;
    spec.patterns = {spec.patterns[0], spec.patterns[0]};
    spec.orders = {0, 1};
    std::vector<std::uint8_t> bytes = spec.bytes();
    // instrument 0 and pattern 1 point far beyond the file
    bytes[spec.instrument_pointer_at(0)] = bytes[spec.instrument_pointer_at(0) + 1] = 0xFF;
    bytes[spec.pattern_pointer_at(1)] = bytes[spec.pattern_pointer_at(1) + 1] = 0xFF;
    TempFile file(bytes, ".s3m");
    Module j(load_mod(file.path()));
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->s[0].len, 0u);
    EXPECT_EQ(j->s[1].len, 32u); // cut to the data the file holds
    EXPECT_LE(j->s[1].loop_end, 32u);
    EXPECT_EQ(j->pi[0].ni[0].note, 8363);
    EXPECT_EQ(j->pi[1].ni[0].note, 0);
    expect_safe(*j, "pointers beyond the file");
}

TEST(LoadS3m, ZeroParapointersStandForPartsTheFileLacks) {
    S3mSpec spec;
    // Read from offset 0, the header would pass for a sample record ("SCRS" in the unused
    // channel settings 12 to 15) and, from offset 2, for a pattern with a note.
    spec.title = std::string("\x01\x00\x20\x40\x01", 5) + std::string(11, '\0') + "\x0A"; // length 10
    spec.channel_settings[12] = 'S';
    spec.channel_settings[13] = 'C';
    spec.channel_settings[14] = 'R';
    spec.channel_settings[15] = 'S';
    spec.samples = {looping_s3m_sample(), looping_s3m_sample()};
    std::vector<std::uint8_t> bytes = spec.bytes();
    bytes[spec.instrument_pointer_at(0)] = bytes[spec.instrument_pointer_at(0) + 1] = 0;
    bytes[spec.pattern_pointer_at(0)] = bytes[spec.pattern_pointer_at(0) + 1] = 0;
    TempFile file(bytes, ".s3m");
    Module j(load_mod(file.path()));
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->s[0].len, 0u);
    EXPECT_EQ(j->si[0].volume, 0);
    EXPECT_EQ(j->s[1].len, 32u);
    EXPECT_EQ(j->pi[0].ni[0].note, 0);
    EXPECT_EQ(j->pi[0].ni[0].sample_no, 0);
}

TEST(LoadS3m, PatternsCutShortOrMissing) {
    S3mSpec spec;
    spec.orders = {0, 1, 2, 5}; // pattern 5 is not in the file
    spec.patterns = {S3mPatternSpec{}, S3mPatternSpec{}, S3mPatternSpec{}};
    // an entry of channel 1 whose note byte is the file's last: ignored
    spec.patterns[2].raw = {0x21};
    // more than 64 row ends: the rest is not read
    spec.patterns[1].raw.assign(70, 0);
    spec.patterns[1].raw.insert(spec.patterns[1].raw.begin() + 63, {0x40, 30});
    spec.patterns[1].raw.insert(spec.patterns[1].raw.begin() + 66, {0x40, 40});
    Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_pat, 6);
    EXPECT_EQ(j->pi[1].ni[63 * 4].volume, 46);
    for (int p : {2, 3, 5}) {
        for (int n = 0; n < 64 * 4; ++n) ASSERT_EQ(j->pi[p].ni[n].note, 0) << p << " " << n;
    }
    expect_safe(*j, "patterns cut short");
}

TEST(LoadS3m, DetectionAndUnrealPackages) {
    S3mSpec spec;
    spec.title = "packed";
    spec.samples = {looping_s3m_sample(21)};
    TempFile plain(spec.bytes(), ".s3m");
    EXPECT_EQ(detect_s3m(plain.path()), 1);
    EXPECT_EQ(detect_unreal_s3m(plain.path()), -1);
    EXPECT_EQ(detect_s3m("/nonexistent/a.s3m"), 0);
    EXPECT_EQ(detect_unreal_s3m("/nonexistent/a.umx"), 0);
    TempFile short_file({'S', 'C', 'R', 'M'}, ".s3m");
    EXPECT_EQ(detect_s3m(short_file.path()), -1);

    TempFile package(unreal_package(spec.bytes(), 120), ".umx");
    EXPECT_EQ(detect_s3m(package.path()), -1);
    EXPECT_EQ(detect_unreal_s3m(package.path()), 120);
    Module j(load_mod(package.path()));
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_STREQ(j->name, "packed");
    EXPECT_EQ(j->si[0].volume, 21);
    EXPECT_EQ(j->s[0].len, 32u);
    TRMOD_INFO info{};
    ASSERT_EQ(get_mod_info(package.path(), &info), 1);
    EXPECT_EQ(info.type, 7);
    EXPECT_STREQ(info.type_name, "Unreal S3M (UMX)");
    EXPECT_STREQ(info.name, "packed");

    // the text beyond the first 500 places is not looked for
    TempFile far(unreal_package(spec.bytes(), 600), ".umx");
    EXPECT_EQ(detect_unreal_s3m(far.path()), -1);
}

} // namespace
