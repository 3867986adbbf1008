/*
 * Builds, for each of the MOD, XM and S3M loaders, a spec with every header field and string
 * filled to its full width, plus a matching gtest check of the TRMOD the loader makes from it.
 * Each builder fills only the writer's spec structs, and each verifier reads only the loaded
 * module, so a test writes the spec, loads it, then calls the paired verifier. No state is shared
 * between the pairs.
 */
#include "loader_fixtures.h"

#include "module_checks.h"

#include <gtest/gtest.h>

#include <string>

ModSpec full_header_spec() {
    ModSpec spec;
    spec.title = "ABCDEFGHIJKLMNOPQRST";
    // Each sample is {name, length in words, finetune nibble, volume, loop start, loop length,
    // data}: 0x05 is finetune +5 and 0x0F is -1.
    spec.samples = {
        {"0123456789012345678901", 4, 0x05, 48, 1, 2, ramp(8)},
        {"sample two is 22 chars", 2, 0x0F, 64, 0, 1, ramp(4)},
    };
    spec.song_length = 3;
    spec.restart = 2;
    // Orders reach pattern 1, so the song holds two patterns.
    spec.orders[0] = 0;
    spec.orders[1] = 1;
    spec.orders[2] = 0;
    spec.patterns = 2;
    return spec;
}

void verify_full_header(const TRMOD &j) {
    EXPECT_EQ(std::string(j.name, 20), "ABCDEFGHIJKLMNOPQRST");
    // The 20-character title leaves the rest of the 32-byte name zeroed.
    for (int n = 20; n < 32; ++n) EXPECT_EQ(j.name[n], 0) << n;
    // The file is loaded as a 31-sample MOD, so the count is 31 even though only two samples are
    // filled.
    EXPECT_EQ(j.no_sample, 31);
    EXPECT_EQ(j.no_instrument, 0);
    EXPECT_EQ(j.ii, nullptr);
    EXPECT_EQ(j.flag, TRMOD_FLAG_MOD);
    EXPECT_EQ(j.tempo, 6);
    EXPECT_EQ(j.bpm, 125);
    EXPECT_EQ(j.global_volume, 64);
    EXPECT_EQ(j.no_trk, 3);
    EXPECT_EQ(j.restart_pos, 2);
    EXPECT_EQ(j.no_pat, 2);
    EXPECT_EQ(j.pat_table[1], 1);
    // Channels 1 and 2 of each group of four are panned hard right (255) and channels 0 and 3 hard
    // left, for example channel 5 is right and channel 7 is left.
    for (int c = 0; c < j.no_chn; ++c) EXPECT_EQ(j.panning[c], (c % 4 == 1 || c % 4 == 2) ? 255 : 0) << c;
    EXPECT_EQ(j.si[0].c2spd, 8651); // finetune +5
    EXPECT_EQ(j.si[1].c2spd, 8280); // finetune -1
    EXPECT_EQ(j.si[0].volume, 48);
    EXPECT_EQ(j.si[0].transpose, 0);
    for (int p = 0; p < j.no_pat; ++p) EXPECT_EQ(j.pi[p].no_pos, 64);
    const SAMPLE &s = j.s[1];
    EXPECT_EQ(s.bits, 8);
    EXPECT_EQ(s.stereo, 0);
    EXPECT_EQ(s.freq, 1000);
    EXPECT_EQ(s.priority, 192);
    // The second sample's 2 words become 4 one-byte frames.
    EXPECT_EQ(s.len, 4u);
    EXPECT_EQ(s.param, static_cast<unsigned long>(-1));
}

XmSampleSpec sample8(const std::vector<int> &values, int volume) {
    XmSampleSpec s;
    // The values are stored as byte-to-byte deltas, the way XM keeps sample data.
    s.data = delta8(values);
    s.volume = volume;
    return s;
}

// Every header field and string filled to its full width, two patterns, two instruments.
XmSpec full_module() {
    XmSpec spec;
    spec.title = "ABCDEFGHIJKLMNOPQRST";
    spec.channels = 3;
    spec.tempo = 4;
    spec.bpm = 150;
    spec.restart = 1;
    spec.orders = {1, 0, 1};
    spec.patterns = {XmPatternSpec{}, XmPatternSpec{}};
    spec.patterns[0].rows = 16;
    spec.patterns[1].rows = 32;
    // Row 31, channel 2 gets note 49, instrument 2, volume byte 0x30 and effect 0x0F with
    // parameter 3.
    spec.patterns[1].cells.push_back({31, 2, {49, 2, 0x30, 0x0F, 0x03}});

    XmInstrumentSpec first;
    first.name = std::string(22, 'i');
    first.samples = {sample8({1, 2, 3}, 40), sample8({4, 5}, 50)};
    first.samples[1].finetune = -16;
    first.samples[1].relative_note = -12;
    first.samples[1].pan = 200;
    // Every note plays the instrument's second sample, except note 0, which plays its first.
    first.mapping.fill(1);
    first.mapping[0] = 0;
    // Volume envelope of three {tick, value} points, sustained at point 1 and looping from point 0
    // to 2, with flags 3.
    first.volume = {{{5, 64}, {10, 32}, {20, 0}}, -1, 1, 0, 2, 3};
    first.pan = {{{0, 0}, {8, 64}}, -1, 0, 0, 1, 5};
    first.vibrato_type = 1;
    first.vibrato_sweep = 2;
    first.vibrato_depth = 3;
    first.vibrato_rate = 4;
    first.fadeout = 0x400;
    XmInstrumentSpec second;
    second.samples = {sample8({9}, 64)};
    spec.instruments = {first, second};
    return spec;
}

void verify_full_module(const TRMOD &j) {
    EXPECT_EQ(std::string(j.name, 20), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(j.name[20], 0);
    EXPECT_EQ(j.flag, TRMOD_FLAG_XM | TRMOD_FLAG_LINEAR);
    EXPECT_EQ(j.no_chn, 3);
    EXPECT_EQ(j.no_trk, 3);
    EXPECT_EQ(j.no_pat, 2);
    EXPECT_EQ(j.restart_pos, 1);
    EXPECT_EQ(j.tempo, 4);
    EXPECT_EQ(j.bpm, 150);
    EXPECT_EQ(j.global_volume, 64);
    EXPECT_EQ(j.pat_table[0], 1);
    EXPECT_EQ(j.pat_table[2], 1);
    EXPECT_EQ(j.pi[0].no_pos, 16);
    EXPECT_EQ(j.pi[1].no_pos, 32);
    // Cells are stored row by row, so row 31, channel 2 of three is index 31 * 3 + 2 = 95.
    const NOTE_INFO &cell = j.pi[1].ni[31 * 3 + 2];
    EXPECT_EQ(cell.note, 49);
    EXPECT_EQ(cell.sample_no, 2);
    EXPECT_EQ(cell.volume, 0x30);
    EXPECT_EQ(cell.command, 15);
    EXPECT_EQ(cell.extra, 3);

    ASSERT_EQ(j.no_instrument, 2);
    const INSTRUMENT_INFO &i = j.ii[0];
    EXPECT_EQ(i.sample_number[0], 0);
    EXPECT_EQ(i.sample_number[95], 1);
    // Sample numbers run across instruments: the first instrument has two samples, so the second
    // instrument's sample is number 2.
    EXPECT_EQ(j.ii[1].sample_number[0], 2);
    // the first point's tick is always 0
    EXPECT_EQ(i.volenv_x[0], 0);
    EXPECT_EQ(i.volenv_y[0], 64);
    EXPECT_EQ(i.volenv_x[2], 20);
    EXPECT_EQ(i.volenv_points, 3);
    EXPECT_EQ(i.volenv_sustain_start, 1);
    EXPECT_EQ(i.volenv_sustain_end, 1);
    EXPECT_EQ(i.volenv_loop_start, 0);
    EXPECT_EQ(i.volenv_loop_end, 2);
    EXPECT_EQ(i.volenv_flag, 3);
    EXPECT_EQ(i.panenv_y[1], 64);
    EXPECT_EQ(i.panenv_points, 2);
    EXPECT_EQ(i.panenv_loop_end, 1);
    EXPECT_EQ(i.panenv_flag, 5);
    EXPECT_EQ(i.volume_fadeout, 0x400);

    ASSERT_EQ(j.no_sample, 4);
    const SAMPLE_INFO &s = j.si[1];
    EXPECT_EQ(s.length, 2);
    EXPECT_EQ(s.c2spd, 112);
    EXPECT_EQ(s.transpose, -12);
    EXPECT_EQ(s.volume, 50);
    EXPECT_EQ(s.pan, 200);
    EXPECT_EQ(s.vibrato_type, 1);
    EXPECT_EQ(s.vibrato_sweep, 2);
    EXPECT_EQ(s.vibrato_depth, 3);
    EXPECT_EQ(s.vibrato_rate, 4);
    // The instrument's vibrato settings reach its own samples only; the second instrument's sample
    // keeps rate 0.
    EXPECT_EQ(j.si[2].vibrato_rate, 0);
    EXPECT_EQ(j.s[0].len, 3u);
    // A loaded 8-bit XM byte is the written value with its top bit flipped.
    EXPECT_EQ(static_cast<const unsigned char *>(j.s[2].data)[0], 9 ^ 0x80);
    expect_safe(j, "full module");
}

S3mSpec full_s3m_spec() {
    S3mSpec spec;
    spec.title = std::string(28, 'T');
    spec.global_volume = 48;
    spec.speed = 3;
    spec.tempo = 150;
    S3mSampleSpec s = looping_s3m_sample(40);
    s.c2spd = 0x12345678; // only the low 16 bits count
    s.loop_start = 4;
    s.loop_end = 20;
    // The second sample starts as a loop and has its flags cleared, so it tests the no-loop path.
    spec.samples = {s, looping_s3m_sample()};
    spec.samples[1].flags = 0;
    return spec;
}

void verify_full_s3m(const TRMOD &j) {
    // A 28-character title must still read back as a terminated string.
    EXPECT_EQ(std::string(j.name), std::string(28, 'T'));
    EXPECT_EQ(j.flag, TRMOD_FLAG_S3M);
    EXPECT_EQ(j.global_volume, 48);
    EXPECT_EQ(j.tempo, 3);
    EXPECT_EQ(j.bpm, 150);
    EXPECT_EQ(j.no_sample, 2);
    EXPECT_EQ(j.no_instrument, 0);
    EXPECT_EQ(j.ii, nullptr);
    EXPECT_EQ(j.si[0].c2spd, 0x5678);
    EXPECT_EQ(j.si[0].volume, 40);
    EXPECT_EQ(j.si[0].transpose, 0);
    EXPECT_EQ(j.si[0].length, 32);
    EXPECT_EQ(j.si[0].repoff, 4);
    // replen holds the loop end as written (20), not the loop's length.
    EXPECT_EQ(j.si[0].replen, 20);
    EXPECT_EQ(j.si[0].loop, 1);
    EXPECT_EQ(j.s[0].bits, 8);
    EXPECT_EQ(j.s[0].priority, 192);
    EXPECT_EQ(j.s[0].len, 32u);
    EXPECT_EQ(j.s[0].loop_start, 4u);
    EXPECT_EQ(j.s[0].loop_end, 20u);
    // without the loop flag the whole sample plays once
    EXPECT_EQ(j.si[1].loop, 0);
    EXPECT_EQ(j.s[1].loop_start, 0u);
    EXPECT_EQ(j.s[1].loop_end, 32u);
    // unsigned data (format 2) is stored as read
    EXPECT_EQ(static_cast<unsigned char *>(j.s[0].data)[0], 0xC0);
}
