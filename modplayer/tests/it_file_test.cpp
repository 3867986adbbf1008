// The IT reader: header, orders, instruments of both formats, samples of each kind, packed patterns.
#include "byte_writer.h"
#include "it_reading.h"
#include "it_writer.h"
#include "xm_writer.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A name that fills its field leaves no byte over for a terminator, so reading TITLE and FILE_NAME
// back whole checks that the reader takes each field's full width.
const std::string TITLE = "Twenty-six bytes of title!"; // each name fills its field
const std::string NAME = "A name as wide as its field"; // 27: cut to 26
const std::string FILE_NAME = "twelve.bytes";

TEST(ItFile, HeaderFieldsAndChannels) {
    ItSpec spec;
    spec.title = TITLE;
    spec.created_with = 0x0217;
    spec.compatible_with = 0x0200;
    spec.flags = 0x01 | 0x04 | 0x10 | 0x20; // stereo, instruments, old effects, compatible Gxx
    spec.global_volume = 100;
    spec.mixing_volume = 80;
    spec.speed = 3;
    spec.tempo = 150;
    spec.separation = 64;
    spec.channel_pan[0] = 0;
    spec.channel_pan[1] = 64;
    // A stored pan of 100 is read as IT_SURROUND_PAN rather than as a pan position.
    spec.channel_pan[2] = 100;       // surround
    // The 0x80 bit comes back as IT_CHANNEL_DISABLED with the pan 16 kept beside it, so a disabled
    // channel still carries its pan.
    spec.channel_pan[3] = 0x80 | 16; // disabled
    spec.channel_volume[5] = 7;
    const ItRead r = read_it_bytes(spec.bytes());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.it.title, TITLE);
    EXPECT_EQ(r.it.created_with, 0x0217);
    EXPECT_EQ(r.it.compatible_with, 0x0200);
    EXPECT_TRUE(r.it.flags & IT_STEREO);
    EXPECT_TRUE(r.it.flags & IT_INSTRUMENT_MODE);
    // 0x08 is not among the flags written, so the linear-slides flag must read as clear.
    EXPECT_FALSE(r.it.flags & IT_LINEAR_SLIDES);
    EXPECT_TRUE(r.it.flags & IT_OLD_EFFECTS);
    EXPECT_TRUE(r.it.flags & IT_COMPATIBLE_GXX);
    EXPECT_EQ(r.it.global_volume, 100);
    EXPECT_EQ(r.it.mixing_volume, 80);
    EXPECT_EQ(r.it.speed, 3);
    EXPECT_EQ(r.it.tempo, 150);
    EXPECT_EQ(r.it.pan_separation, 64);
    EXPECT_EQ(r.it.channel_pan[0], 0);
    EXPECT_EQ(r.it.channel_pan[1], 64);
    EXPECT_EQ(r.it.channel_pan[2], IT_SURROUND_PAN);
    EXPECT_EQ(r.it.channel_pan[3], IT_CHANNEL_DISABLED | 16);
    // Channels 4 and 63 are left as ItSpec writes them by default, and the reader gives pan 32 and
    // volume 64 for them.
    EXPECT_EQ(r.it.channel_pan[4], 32);
    EXPECT_EQ(r.it.channel_volume[5], 7);
    EXPECT_EQ(r.it.channel_volume[63], 64);
}

TEST(ItFile, OrdersEndAtTheEndMarkerAndPlayPastSkipMarkers) {
    struct Case {
        Bytes stored;
        Bytes orders;
        std::vector<int> played;
    };
    // The list is read up to the first 255, and the 255 itself is dropped; 254 stays in orders but
    // played_orders skips it. For {0, 254, 1, 255, 2}: orders {0, 254, 1}, played {0, 1}. A
    // leading 255 leaves both empty.
    const Case cases[] = {
        {{0, 254, 1, 255, 2}, {0, 254, 1}, {0, 1}},
        {{255, 0}, {}, {}},
        {{254, 254, 0}, {254, 254, 0}, {0}},
        {{3, 2, 1}, {3, 2, 1}, {3, 2, 1}},
    };
    for (const Case &c : cases) {
        ItSpec spec;
        spec.orders = c.stored;
        const ItRead r = read_it_bytes(spec.bytes());
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.it.orders, c.orders);
        EXPECT_EQ(r.it.played_orders(), c.played);
    }
    // A list longer than the editor's is cut, and the parts after it are still found.
    ItSpec spec;
    spec.orders.assign(300, 0);
    spec.orders[299] = 255;
    // A row count other than the default lets the check below show that the pattern read is the
    // stored one, found after the cut order list.
    spec.patterns[0].rows = 40;
    const ItRead r = read_it_bytes(spec.bytes());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.it.orders.size(), std::size_t(IT_MAX_ORDERS));
    ASSERT_EQ(r.it.patterns.size(), 1u);
    EXPECT_EQ(r.it.patterns[0].rows, 40);
}

TEST(ItFile, UnrealPackageWindow) {
    ItSpec spec;
    spec.title = TITLE;
    spec.patterns[0].rows = 33;
    // The module is wrapped by unreal_package with 300 given to it and to the reader; the title
    // and the 33 rows read back show that the header and the pattern were both found through that
    // window.
    const ItRead r = read_it_bytes(unreal_package(spec.bytes(), 300), 300);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.it.title, TITLE);
    EXPECT_EQ(r.it.patterns[0].rows, 33);
}

TEST(ItFile, NewFormatInstrument) {
    ItSpec spec;
    ItInstrumentSpec i;
    i.file_name = FILE_NAME;
    i.name = NAME;
    i.nna = 3;
    i.dct = 2;
    i.dca = 1;
    i.fadeout = 256;
    // A negative separation is stored as its low byte and must come back signed as -20.
    i.pitch_pan_separation = -20 & 0xFF;
    i.pitch_pan_centre = 48;
    i.global_volume = 90;
    i.pan = 40; // used
    i.random_volume = 25;
    i.random_pan = 10;
    // For cutoff and resonance, the 0x80 bit switches the setting on and the low bits are its
    // value: 0x80 | 100 reads as cutoff_on with cutoff 100.
    i.cutoff = 0x80 | 100;
    i.resonance = 0x80 | 30;
    // Note n maps to note 119 - n, with sample 1 below note 60 and sample 2 from it, so both ends
    // of the table and the change of sample at 59/60 can be checked.
    for (int n = 0; n < 120; ++n) i.keyboard.push_back({119 - n, n < 60 ? 1 : 2});
    // Fields in order: flags, stored point count, loop start, loop end, sustain start, sustain
    // end, points. Flags 0x07 read back as on, loop and sustain, with no filter.
    i.volume = {0x07, 3, 1, 2, 0, 1, {{0, 64}, {10, 32}, {20, 0}}};
    i.pan_envelope = {0x01, -1, 0, 0, 0, 0, {{0, -32 & 0xFF}, {5, 32}}};
    std::vector<std::pair<int, int>> many;
    // There are 25 points at ticks 0, 3, ... 72, with values -12 to 12. The last one (tick 72,
    // value 12) and a loop end of 24 show that the whole list is read. Flags 0x81 set on and the
    // filter bit.
    for (int k = 0; k < 25; ++k) many.push_back({k * 3, k - 12});
    i.pitch = {0x81, -1, 0, 24, 0, 0, many};
    spec.instruments = {i};
    const ItRead r = read_it_bytes(spec.bytes());
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.it.instruments.size(), 1u);
    const ItInstrument &ins = r.it.instruments[0];
    EXPECT_FALSE(ins.old_format);
    EXPECT_EQ(ins.file_name, FILE_NAME);
    EXPECT_EQ(ins.name, NAME.substr(0, 26));
    EXPECT_EQ(ins.new_note_action, 3);
    EXPECT_EQ(ins.duplicate_check_type, 2);
    EXPECT_EQ(ins.duplicate_check_action, 1);
    EXPECT_EQ(ins.fadeout, 256);
    EXPECT_EQ(ins.pitch_pan_separation, -20);
    EXPECT_EQ(ins.pitch_pan_centre, 48);
    EXPECT_EQ(ins.global_volume, 90);
    EXPECT_TRUE(ins.default_pan_on);
    EXPECT_EQ(ins.default_pan, 40);
    EXPECT_EQ(ins.random_volume, 25);
    EXPECT_EQ(ins.random_pan, 10);
    EXPECT_TRUE(ins.cutoff_on);
    EXPECT_EQ(ins.cutoff, 100);
    EXPECT_TRUE(ins.resonance_on);
    EXPECT_EQ(ins.resonance, 30);
    EXPECT_EQ(ins.keyboard_note[0], 119);
    EXPECT_EQ(ins.keyboard_note[119], 0);
    EXPECT_EQ(ins.keyboard_sample[59], 1);
    EXPECT_EQ(ins.keyboard_sample[60], 2);

    EXPECT_TRUE(ins.volume.on && ins.volume.loop && ins.volume.sustain);
    EXPECT_FALSE(ins.volume.filter);
    EXPECT_EQ(ins.volume.loop_start, 1);
    EXPECT_EQ(ins.volume.loop_end, 2);
    EXPECT_EQ(ins.volume.sustain_start, 0);
    EXPECT_EQ(ins.volume.sustain_end, 1);
    ASSERT_EQ(ins.volume.points.size(), 3u);
    EXPECT_EQ(ins.volume.points[1].tick, 10);
    EXPECT_EQ(ins.volume.points[1].value, 32);
    EXPECT_TRUE(ins.pan.on);
    EXPECT_FALSE(ins.pan.loop || ins.pan.sustain);
    ASSERT_EQ(ins.pan.points.size(), 2u);
    EXPECT_EQ(ins.pan.points[0].value, -32);
    EXPECT_TRUE(ins.pitch.on && ins.pitch.filter);
    ASSERT_EQ(ins.pitch.points.size(), 25u);
    EXPECT_EQ(ins.pitch.points[24].tick, 72);
    EXPECT_EQ(ins.pitch.points[24].value, 12);
    EXPECT_EQ(ins.pitch.loop_end, 24);
}

TEST(ItFile, InstrumentSettingsOffAndEnvelopeCountsCut) {
    ItSpec spec;
    ItInstrumentSpec i;
    // Here 0x80 works the other way from cutoff: a set 0x80 turns the instrument's default pan
    // off, while the 20 in the low bits is still read. Cutoff 50 and resonance 60, without 0x80,
    // read as off with their values kept.
    i.pan = 0x80 | 20;
    i.cutoff = 50;
    i.resonance = 60;
    // A stored count of 200 with a single point given: the reader keeps no more than
    // IT_ENVELOPE_POINTS points.
    i.volume = {0x01, 200, 0, 0, 0, 0, {{0, 64}}};
    spec.instruments = {i};
    const ItRead r = read_it_bytes(spec.bytes());
    ASSERT_TRUE(r.ok) << r.error;
    const ItInstrument &ins = r.it.instruments[0];
    EXPECT_FALSE(ins.default_pan_on);
    EXPECT_EQ(ins.default_pan, 20);
    EXPECT_FALSE(ins.cutoff_on);
    EXPECT_EQ(ins.cutoff, 50);
    EXPECT_FALSE(ins.resonance_on);
    EXPECT_EQ(ins.resonance, 60);
    EXPECT_EQ(ins.volume.points.size(), std::size_t(IT_ENVELOPE_POINTS));
}

TEST(ItFile, OldFormatInstrument) {
    ItSpec spec;
    spec.compatible_with = 0x0100;
    ItInstrumentSpec i;
    i.old_format = true;
    i.name = NAME;
    i.file_name = FILE_NAME;
    i.nna = 2;
    // The old format has a single duplicate-check byte, which reads as check type 1 with action 0.
    i.duplicate_check = 1;
    i.fadeout = 40;
    // Flags 0x06 leave the 0x01 bit clear, so volume.on reads false even though the loop and
    // sustain bits are set and read back.
    i.volume = {0x06, -1, 1, 3, 2, 2, {{0, 64}, {4, 48}, {8, 16}, {12, 0}}};
    for (int n = 0; n < 120; ++n) i.keyboard.push_back({n + 1 < 120 ? n + 1 : n, 3});
    spec.instruments = {i};
    const ItRead r = read_it_bytes(spec.bytes());
    ASSERT_TRUE(r.ok) << r.error;
    const ItInstrument &ins = r.it.instruments[0];
    EXPECT_TRUE(ins.old_format);
    EXPECT_EQ(ins.name, NAME.substr(0, 26));
    EXPECT_EQ(ins.file_name, FILE_NAME);
    EXPECT_EQ(ins.new_note_action, 2);
    EXPECT_EQ(ins.duplicate_check_type, 1);
    EXPECT_EQ(ins.duplicate_check_action, 0);
    EXPECT_EQ(ins.fadeout, 80); // on the 2.x scale
    // The old-format instrument reads back with global volume 128 and its default pan off, values
    // this spec never sets.
    EXPECT_EQ(ins.global_volume, 128);
    EXPECT_FALSE(ins.default_pan_on);
    EXPECT_EQ(ins.keyboard_note[10], 11);
    EXPECT_EQ(ins.keyboard_sample[10], 3);
    EXPECT_FALSE(ins.volume.on);
    EXPECT_TRUE(ins.volume.loop && ins.volume.sustain);
    EXPECT_EQ(ins.volume.loop_start, 1);
    EXPECT_EQ(ins.volume.loop_end, 3);
    EXPECT_EQ(ins.volume.sustain_start, 2);
    ASSERT_EQ(ins.volume.points.size(), 4u); // up to the end marker
    EXPECT_EQ(ins.volume.points[2].tick, 8);
    EXPECT_EQ(ins.volume.points[2].value, 16);
    EXPECT_TRUE(ins.pan.points.empty() && ins.pitch.points.empty());
}

TEST(ItFile, SampleHeaderFields) {
    ItSpec spec;
    ItSampleSpec s;
    s.name = NAME;
    s.file_name = FILE_NAME;
    s.global_volume = 50;
    s.flags = 0x01 | 0x10 | 0x20 | 0x80; // loop forward, sustain loop ping-pong
    s.volume = 33;
    // For a sample, the 0x80 bit means the default pan is used, the reverse of the instrument's
    // pan byte: 0x80 | 12 reads as default_pan_on with pan 12.
    s.pan = 0x80 | 12;
    // Forty one-byte frames, with neither 0x02 nor 0x04 in the flags, read as a length of 40.
    s.data = Bytes(40, 1);
    s.loop_start = 4;
    s.loop_end = 36;
    s.sustain_start = 8;
    s.sustain_end = 16;
    s.c5_speed = 22050;
    s.vibrato_speed = 10;
    s.vibrato_depth = 20;
    s.vibrato_rate = 30;
    s.vibrato_type = 3;
    spec.samples = {s};
    const ItRead r = read_it_bytes(spec.bytes());
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.it.samples.size(), 1u);
    const ItSample &got = r.it.samples[0];
    EXPECT_EQ(got.name, NAME.substr(0, 26));
    EXPECT_EQ(got.file_name, FILE_NAME);
    EXPECT_EQ(got.global_volume, 50);
    EXPECT_EQ(got.volume, 33);
    EXPECT_TRUE(got.default_pan_on);
    EXPECT_EQ(got.default_pan, 12);
    EXPECT_TRUE(got.flags & IT_SAMPLE_LOOP);
    EXPECT_FALSE(got.flags & IT_SAMPLE_PING_PONG_LOOP);
    EXPECT_TRUE(got.flags & IT_SAMPLE_SUSTAIN_LOOP);
    EXPECT_TRUE(got.flags & IT_SAMPLE_PING_PONG_SUSTAIN);
    EXPECT_EQ(got.length, 40u);
    EXPECT_EQ(got.loop_start, 4u);
    EXPECT_EQ(got.loop_end, 36u);
    EXPECT_EQ(got.sustain_start, 8u);
    EXPECT_EQ(got.sustain_end, 16u);
    EXPECT_EQ(got.c5_speed, 22050u);
    EXPECT_EQ(got.vibrato_speed, 10);
    EXPECT_EQ(got.vibrato_depth, 20);
    EXPECT_EQ(got.vibrato_rate, 30);
    EXPECT_EQ(got.vibrato_type, 3);
}

TEST(ItFile, RawSampleDataOfEachKind) {
    struct Case {
        const char *what;
        int flags, convert;
        Bytes stored;
        std::vector<int> values; // left frames, then right ones
        unsigned long frames;
    };
    // Flags: 0x01 data present, 0x02 16-bit, 0x04 stereo. Convert: 0x01 signed, 0x02 big-endian.
    // Unsigned values are shifted down by half their range (0x00 to -128, 0xFFFF to 32767).
    // Little-endian 0x01 0x80 is 0x8001, or -32767. Stereo data holds all left frames, then all
    // right ones, so six bytes make three frames.
    const Case cases[] = {
        {"8-bit signed", 0x01, 0x01, {0x00, 0x7F, 0x80, 0xFF}, {0, 127, -128, -1}, 4},
        {"8-bit unsigned", 0x01, 0x00, {0x00, 0x7F, 0x80, 0xFF}, {-128, -1, 0, 127}, 4},
        {"16-bit signed", 0x03, 0x01, {0x01, 0x80, 0xFF, 0x7F}, {-32767, 32767}, 2},
        {"16-bit unsigned", 0x03, 0x00, {0x00, 0x00, 0xFF, 0xFF}, {-32768, 32767}, 2},
        {"16-bit big-endian", 0x03, 0x03, {0x12, 0x34, 0xFF, 0xFE}, {0x1234, -2}, 2},
        {"8-bit stereo", 0x05, 0x01, {1, 2, 3, 0xFD, 0xFE, 0xFF}, {1, 2, 3, -3, -2, -1}, 3},
        {"16-bit stereo", 0x07, 0x01, {1, 0, 2, 0, 0xFF, 0xFF, 0xFE, 0xFF}, {1, 2, -1, -2}, 2},
        {"no data flag", 0x00, 0x01, {1, 2, 3}, {}, 0},
    };
    for (const Case &c : cases) {
        ItSpec spec;
        ItSampleSpec s;
        s.flags = c.flags;
        s.convert = c.convert;
        s.data = c.stored;
        spec.samples = {s};
        const ItRead r = read_it_bytes(spec.bytes());
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        const ItSample &got = r.it.samples[0];
        // Without the 0x01 flag, the three stored bytes give no frames and no data.
        EXPECT_EQ(got.frames, c.frames) << c.what;
        EXPECT_EQ(std::vector<int>(got.data.begin(), got.data.end()), c.values) << c.what;
    }
}

// A pattern of raw packed bytes, 4 rows.
ItPattern packed_pattern(const Bytes &raw, int rows = 4) {
    ItSpec spec;
    spec.patterns[0].rows = rows;
    spec.patterns[0].raw = raw;
    const ItRead r = read_it_bytes(spec.bytes());
    // EXPECT rather than ASSERT, because googletest's ASSERT macros return from the enclosing
    // function and can only be used in functions returning void.
    EXPECT_TRUE(r.ok) << r.error;
    // at throws std::out_of_range if no pattern was read, rather than reading past an empty list.
    return r.it.patterns.at(0);
}

TEST(ItFile, PackedCellsOfEachField) {
    ItSpec spec;
    spec.patterns[0].rows = 8;
    // Each cell is row, channel, note, instrument, volume, effect, param; -1 or a field left out
    // means none.
    spec.patterns[0].cells = {
        {0, 0, 60, 1, 64, 1, 3},      // C-5, instrument 1, volume 64, A03
        {1, 63, 254, -1, -1, -1},     // note cut, last channel
        {2, 5, 255, -1, -1, -1},      // note off
        {3, 6, 130, -1, -1, -1},      // a fade
        {4, 7, -1, 99, -1, -1},       // instrument alone
        {5, 8, -1, -1, 212, -1},      // the volume column's top byte
        {6, 9, -1, -1, -1, 26, 0xFF}, // Z
    };
    const ItRead r = read_it_bytes(spec.bytes());
    ASSERT_TRUE(r.ok) << r.error;
    const ItPattern &p = r.it.patterns[0];
    ASSERT_EQ(p.rows, 8);
    // The reader fills the whole grid, every row times IT_CHANNELS, and cells nothing was written
    // to come back with no fields set.
    ASSERT_EQ(p.cells.size(), 8u * IT_CHANNELS);
    const ItCell &a = p.at(0, 0);
    EXPECT_EQ(a.fields, IT_CELL_NOTE | IT_CELL_INSTRUMENT | IT_CELL_VOLUME | IT_CELL_EFFECT);
    EXPECT_EQ(a.note, 60);
    EXPECT_EQ(a.instrument, 1);
    EXPECT_EQ(a.volume, 64);
    EXPECT_EQ(a.effect, 1);
    EXPECT_EQ(a.param, 3);
    EXPECT_EQ(p.at(1, 63).note, IT_NOTE_CUT);
    EXPECT_EQ(p.at(1, 63).fields, IT_CELL_NOTE);
    EXPECT_EQ(p.at(2, 5).note, IT_NOTE_OFF);
    // The fade, note 130, is kept as a plain note value.
    EXPECT_EQ(p.at(3, 6).note, 130);
    EXPECT_EQ(p.at(4, 7).fields, IT_CELL_INSTRUMENT);
    EXPECT_EQ(p.at(4, 7).instrument, 99);
    EXPECT_EQ(p.at(5, 8).fields, IT_CELL_VOLUME);
    EXPECT_EQ(p.at(5, 8).volume, 212);
    EXPECT_EQ(p.at(6, 9).fields, IT_CELL_EFFECT);
    EXPECT_EQ(p.at(6, 9).effect, 26);
    EXPECT_EQ(p.at(6, 9).param, 0xFF);
    EXPECT_EQ(p.at(7, 0).fields, 0);
    EXPECT_EQ(p.at(0, 1).fields, 0);
}

TEST(ItFile, MaskAndLastValueMemoryPerChannel) {
    // Each entry starts with a channel byte. Its low bits hold channel + 1, and 0x80 says a new
    // mask follows; otherwise the channel's last mask is used. A zero ends the row. Mask bits
    // 0x01-0x08 read note, instrument, volume and effect; 0x10-0x80 reuse that channel's last
    // value of each.
    const ItPattern p = packed_pattern({
        // Row 0: channel 1 gives all four fields; channel 2 a note with its own mask.
        0x81,
        0x0F,
        48,
        2,
        30,
        4,
        0x10,
        0x82,
        0x01,
        50,
        0,
        // Row 1: channel 1 repeats its mask (no mask byte) with new values.
        0x01,
        49,
        3,
        31,
        5,
        0x11,
        0,
        // Row 2: channel 1 repeats its last note and instrument; channel 2 its mask (a note).
        0x81,
        0x30,
        0x02,
        51,
        0,
        // Row 3: channel 1 repeats the last volume and effect, and reads a new note.
        0x81,
        0xC1,
        52,
        0,
    });
    // Row 1, channel 0 is read with the mask 0x0F remembered from row 0, so all four fields carry
    // the new values 49, 3, 31, 5, 0x11.
    const ItCell &a = p.at(1, 0);
    EXPECT_EQ(a.fields, IT_CELL_NOTE | IT_CELL_INSTRUMENT | IT_CELL_VOLUME | IT_CELL_EFFECT);
    EXPECT_EQ(a.note, 49);
    EXPECT_EQ(a.instrument, 3);
    EXPECT_EQ(a.volume, 31);
    EXPECT_EQ(a.effect, 5);
    EXPECT_EQ(a.param, 0x11);
    // Mask 0x30 in row 2 takes note 49 and instrument 3 from row 1 and reads no bytes for them.
    const ItCell &b = p.at(2, 0);
    EXPECT_EQ(b.fields, IT_CELL_NOTE | IT_CELL_INSTRUMENT);
    EXPECT_EQ(b.note, 49);
    EXPECT_EQ(b.instrument, 3);
    // Channel 1 keeps its own mask and note, apart from channel 0's: its reused mask 0x01 reads
    // note 51 here, and row 0 still holds 50.
    EXPECT_EQ(p.at(2, 1).fields, IT_CELL_NOTE);
    EXPECT_EQ(p.at(2, 1).note, 51);
    EXPECT_EQ(p.at(0, 1).note, 50);
    // Mask 0xC1 mixes both kinds: note 52 is read, while volume 31 and effect 5 with 0x11 come
    // from row 1, and all three show in the fields.
    const ItCell &c = p.at(3, 0);
    EXPECT_EQ(c.fields, IT_CELL_NOTE | IT_CELL_VOLUME | IT_CELL_EFFECT);
    EXPECT_EQ(c.note, 52);
    EXPECT_EQ(c.volume, 31);
    EXPECT_EQ(c.effect, 5);
    EXPECT_EQ(c.param, 0x11);
}

TEST(ItFile, PatternRowsAndEmptyPatterns) {
    struct Case {
        int rows, read_rows;
    };
    // Row counts are read as stored from 1 up to IT_MAX_ROWS: 0 becomes 1, and 999 is cut to
    // IT_MAX_ROWS.
    for (const Case c : {Case{32, 32}, Case{200, 200}, Case{1, 1}, Case{0, 1}, Case{999, IT_MAX_ROWS}}) {
        ItSpec spec;
        spec.patterns[0].rows = c.rows;
        // One zero byte per row, each ending an empty row, capped at 300 bytes.
        spec.patterns[0].raw = Bytes(static_cast<std::size_t>(std::min(c.rows, 300)), 0);
        const ItRead r = read_it_bytes(spec.bytes());
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.it.patterns[0].rows, c.read_rows) << c.rows;
        EXPECT_EQ(r.it.patterns[0].cells.size(), std::size_t(c.read_rows) * IT_CHANNELS) << c.rows;
    }
    // A parapointer of 0: 64 empty rows.
    ItSpec spec;
    spec.patterns.resize(2);
    Bytes bytes = spec.bytes();
    // it_parapointer_offset gives where pattern 1's four-byte parapointer lies in the written
    // bytes; overwriting it after bytes() leaves the rest of the file as written.
    const long at = it_parapointer_offset(spec, ItPart::PATTERN, 1);
    std::fill(bytes.begin() + at, bytes.begin() + at + 4, 0);
    const ItRead r = read_it_bytes(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.it.patterns.size(), 2u);
    EXPECT_EQ(r.it.patterns[1].rows, 64);
    EXPECT_EQ(r.it.patterns[1].cells.size(), 64u * IT_CHANNELS);
}

} // namespace
