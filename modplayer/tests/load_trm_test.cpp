// The TRM reader: header, planes of every kind, samples of both widths, instruments, the counts
// it refuses or cuts, the stream left open, and TRM objects inside Allegro datafiles.
#include "alloc_hook.h"
#include "byte_writer.h"
#include "datafile_writer.h"
#include "effect_codes.h"
#include "file_io.h"
#include "load_trm.h"
#include "loaded_module.h"
#include "mod_writer.h"
#include "module_checks.h"
#include "trm_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// TRM files store effect codes as they are: the codes keep their numbers, 0 to 39 in the order of
// their names, and the extended sub-codes theirs.
constexpr fx::Code STORED_CODES[] = {
    fx::ARPEGGIO,
    fx::PRO_PORTA_UP,
    fx::PRO_PORTA_DOWN,
    fx::TONE_PORTA,
    fx::VIBRATO,
    fx::PRO_TONE_PORTA_SLIDE,
    fx::PRO_VIBRATO_SLIDE,
    fx::TREMOLO,
    fx::SET_PAN,
    fx::SAMPLE_OFFSET,
    fx::PRO_VOLUME_SLIDE,
    fx::POSITION_JUMP,
    fx::SET_VOLUME,
    fx::PATTERN_BREAK,
    fx::EXTENDED,
    fx::PRO_SPEED,
    fx::S3M_SPEED,
    fx::S3M_VOLUME_SLIDE,
    fx::S3M_PORTA_DOWN,
    fx::S3M_PORTA_UP,
    fx::TREMOR,
    fx::S3M_ARPEGGIO,
    fx::S3M_VIBRATO_SLIDE,
    fx::S3M_TONE_PORTA_SLIDE,
    fx::RETRIGGER,
    fx::S3M_TREMOLO,
    fx::S3M_TEMPO,
    fx::FINE_VIBRATO,
    fx::SET_GLOBAL_VOLUME,
    fx::S3M_SET_PAN,
    fx::XM_PORTA_UP,
    fx::XM_PORTA_DOWN,
    fx::XM_TONE_PORTA_SLIDE,
    fx::XM_VIBRATO_SLIDE,
    fx::XM_VOLUME_SLIDE,
    fx::GLOBAL_VOLUME_SLIDE,
    fx::KEY_OFF,
    fx::SET_ENVELOPE_POSITION,
    fx::PAN_SLIDE,
    fx::XM_EXTRA_FINE_PORTA,
};

// Compares each entry of the table with its index, so the static_assert below stops the build if
// any code's number no longer matches the position a TRM file stores it at.
constexpr bool numbered_in_order() {
    for (int n = 0; n < static_cast<int>(std::size(STORED_CODES)); ++n) {
        if (STORED_CODES[n] != n) return false;
    }
    return true;
}
static_assert(numbered_in_order());
// Pins four extended values and LAST_EXTENDED, so renumbering the extended sub-codes breaks the
// build instead of changing what stored cells mean.
static_assert(fx::extended(fx::NOTE_CUT, 2) == 0xC2 && fx::extended(fx::S3M_OLD_STEREO, 0) == 0x100 &&
              fx::extended(fx::XM_FINE_PORTA_UP, 0) == 0x110 && fx::LAST_EXTENDED == 0x150);

using Bytes = std::vector<std::uint8_t>;

// Writes the spec's bytes to a temporary .trm file and loads it through the generic load_mod, not
// load_trm, so each case also goes through the dispatch that picks the TRM reader; a null Module
// means the load failed, and trmod_error holds the reason.
Module load(const TrmSpec &spec) {
    TempFile file(spec.bytes(), ".trm");
    return Module(load_mod(file.path()));
}

// One channel, one pattern of `rows` rows with the five planes given.
TrmSpec one_pattern(int rows, const std::vector<Bytes> &planes, int flag = 0) {
    TrmSpec spec;
    spec.flag = flag;
    // Only this pattern record follows the header, so each plane must cover rows times one channel
    // cells.
    spec.records = trm_pattern(rows, planes);
    return spec;
}

TEST(LoadTrm, HeaderPanningAndOrders) {
    TrmSpec spec;
    spec.title = std::string(28, 'T');
    spec.no_trk = 3;
    spec.no_pat = 2;
    spec.no_chn = 2;
    spec.tempo = 0; // no default stands in
    spec.bpm = 0;
    spec.global_volume = 40;
    spec.restart = 2;
    // Flag 5 has bit 0 set, which makes the note plane hold note numbers (checked at the end), and
    // the loaded flag keeps the value as stored.
    spec.flag = 5;
    spec.panning = {10, 250};
    spec.orders = {1, 0, 1};
    // The first pattern is one row of two channels, so every plane holds two empty cells.
    spec.records = trm_pattern(
        1, {trm_zero_plane(2), trm_zero_plane(2), trm_zero_plane(2), trm_zero_plane(2), trm_zero_plane(2)});
    // The second pattern is three rows of two channels, six cells: 0x85 starts a run of five
    // stored note bytes, 1 to 5, and the closing 0x01 leaves the sixth cell empty.
    const Bytes second = trm_pattern(3, {{0x85, 1, 2, 3, 4, 5, 0x01},
                                         trm_zero_plane(6),
                                         trm_zero_plane(6),
                                         trm_zero_plane(6),
                                         trm_zero_plane(6)});
    // Pattern records follow each other directly, in pattern order, after the header.
    spec.records.insert(spec.records.end(), second.begin(), second.end());
    Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(std::string(j->name), std::string(28, 'T'));
    EXPECT_EQ(j->no_trk, 3);
    EXPECT_EQ(j->no_pat, 2);
    EXPECT_EQ(j->no_chn, 2);
    EXPECT_EQ(j->tempo, 0);
    EXPECT_EQ(j->bpm, 0);
    EXPECT_EQ(j->global_volume, 40);
    EXPECT_EQ(j->restart_pos, 2);
    EXPECT_EQ(j->flag, 5);
    EXPECT_EQ(j->panning[0], 10);
    EXPECT_EQ(j->panning[1], 250);
    EXPECT_EQ(j->pat_table[0], 1);
    EXPECT_EQ(j->pat_table[2], 1);
    // no_pos holds each pattern's row count: 1 for the first pattern and 3 for the second.
    EXPECT_EQ(j->pi[0].no_pos, 1);
    ASSERT_EQ(j->pi[1].no_pos, 3);
    // flag bit 0 set: note numbers, row by row and channel by channel
    const int notes[] = {1, 2, 3, 4, 5, 0};
    for (int n = 0; n < 6; ++n) EXPECT_EQ(j->pi[1].ni[n].note, notes[n]) << n;
}

TEST(LoadTrm, InfoReadsTheTitleAndLeavesTheStreamOpen) {
    TrmSpec spec;
    spec.title = std::string(28, 'N');
    // A distinct track count lets the reads after get_trm_info show where the stream was left.
    spec.no_trk = 0x0102;
    TempFile file(spec.bytes(), ".trm");
    EXPECT_EQ(detect_trm(file.path()), 1);
    PACKFILE *f = trmod_fopen(file.path(), "rb");
    ASSERT_NE(f, nullptr);
    TRMOD_INFO info{};
    // get_trm_info reads from the already open stream and returns 1 for a TRM file; type 6 and the
    // name TRM identify the format.
    EXPECT_EQ(get_trm_info(f, &info), 1);
    EXPECT_EQ(info.type, 6);
    EXPECT_STREQ(info.type_name, "TRM");
    EXPECT_EQ(std::string(info.name, 28), std::string(28, 'N'));
    EXPECT_EQ(info.name[28], 0); // the first of the two bytes after the title
    // still open, right after the 47 bytes it took
    EXPECT_EQ(trmod_getc(f), 0);
    // Of the 47 bytes, the 28-byte title and the byte after it make 29, which leaves 18 before the
    // title; the next byte is the second one after the title, and the little-endian word after it
    // is the track count set above.
    EXPECT_EQ(trmod_igetw(f), 0x0102);
    trmod_fclose(f);

    TRMOD_INFO by_name{};
    // get_mod_info opens the file by its path and reports the same type and title.
    ASSERT_EQ(get_mod_info(file.path(), &by_name), 1);
    EXPECT_EQ(by_name.type, 6);
    EXPECT_EQ(std::string(by_name.name, 28), std::string(28, 'N'));
}

TEST(LoadTrm, DetectionNeedsTheWholeMagic) {
    TrmSpec spec;
    Bytes bytes = spec.bytes();
    TempFile sound(bytes, ".trm");
    EXPECT_EQ(detect_trm(sound.path()), 1);
    // Index 17 is the last byte of the magic; changing it alone makes detection fail, and so does
    // a file cut just before it.
    bytes[17] = '_'; // the trailing blank
    TempFile damaged(bytes, ".trm");
    EXPECT_EQ(detect_trm(damaged.path()), -1);
    TempFile short_file(Bytes(bytes.begin(), bytes.begin() + 17), ".trm");
    EXPECT_EQ(detect_trm(short_file.path()), -1);
    // A file that cannot be opened also gives -1 here, the same as a file that is not TRM.
    EXPECT_EQ(detect_trm("/nonexistent/file.trm"), -1);
}

// The format holds no IT module: a file whose flags claim one loads as the module its cells make.
TEST(LoadTrm, AnItFlagIsDropped) {
    // One row of one channel, so each plane is a single empty cell.
    const Bytes zeros = trm_zero_plane(1);
    Module j = load(one_pattern(1, {zeros, zeros, zeros, zeros, zeros}, TRMOD_FLAG_IT | TRMOD_FLAG_XM));
    ASSERT_TRUE(j) << trmod_error;
    // The IT bit is cleared, the XM bit is kept, and the cells were still read into a pattern.
    EXPECT_EQ(j->flag, TRMOD_FLAG_XM);
    EXPECT_NE(j->pi[0].ni, nullptr);
}

TEST(LoadTrm, Planes) {
    // Each case loads a one-channel, eight-row pattern and compares the eight values of one plane.
    // In every plane a byte below 0x80 skips that many empty cells, and 0x80 plus n is followed by
    // n stored values.
    struct Case {
        const char *what;
        int flag;
        std::vector<Bytes> planes; // note, sample, volume, command, parameter over 8 cells
        std::vector<int> field;    // of the checked plane, cells 0..7
        // Indexes the five fields in the order they are gathered below: 0 note, 1 sample, 2
        // volume, 3 command, 4 parameter.
        int checked;               // plane
    };
    const Bytes zeros = trm_zero_plane(8);
    // In the first case 0x83 stores three little-endian words: period 0x01AC (428) reads as 8363,
    // 0x0000 as no note, and 0x00D6 (214), half of 428, as 16726, twice 8363; the trailing 0x05
    // fills the last five cells. In the last case the sample plane's 0x83 run has room for only
    // two values, yet the volume plane still reads 1 to 8, so the third value, 3, was consumed and
    // not taken as the volume plane's first byte.
    const Case cases[] = {
        {"periods become note values",
         0,
         {{0x83, 0xAC, 0x01, 0x00, 0x00, 0xD6, 0x00, 0x05}, zeros, zeros, zeros, zeros},
         {8363, 0, 16726, 0, 0, 0, 0, 0},
         0},
        {"negative periods stay markers",
         0,
         {{0x82, 0xFF, 0xFF, 0xFE, 0xFF, 0x06}, zeros, zeros, zeros, zeros},
         {-1, -2, 0, 0, 0, 0, 0, 0},
         0},
        {"note numbers are signed bytes",
         1,
         {{0x02, 0x82, 0xFE, 0x31, 0x04}, zeros, zeros, zeros, zeros},
         {0, 0, -2, 49, 0, 0, 0, 0},
         0},
        {"parameters are words",
         0,
         {zeros, zeros, zeros, zeros, {0x81, 0x13, 0x01, 0x07}},
         {0x113, 0, 0, 0, 0, 0, 0, 0},
         4},
        {"0x80 reads nothing and does not advance",
         0,
         {zeros, {0x80, 0x81, 5, 0x07}, zeros, zeros, zeros},
         {5, 0, 0, 0, 0, 0, 0, 0},
         1},
        {"volume and command bytes",
         0,
         {zeros, zeros, {0x01, 0x82, 0x50, 0xFF, 0x05}, {0x07, 0x81, 0x1C}, zeros},
         {0, 0x50, 0xFF, 0, 0, 0, 0, 0},
         2},
        {"a run past the last cell is read and dropped",
         0,
         {zeros, {0x06, 0x83, 1, 2, 3}, {0x88, 1, 2, 3, 4, 5, 6, 7, 8}, zeros, zeros},
         {1, 2, 3, 4, 5, 6, 7, 8},
         2},
    };
    for (const Case &c : cases) {
        Module j = load(one_pattern(8, c.planes, c.flag));
        ASSERT_TRUE(j) << c.what << ": " << trmod_error;
        std::vector<int> field;
        for (int n = 0; n < 8; ++n) {
            const NOTE_INFO &cell = j->pi[0].ni[n];
            const int values[] = {cell.note, cell.sample_no, cell.volume, cell.command, cell.extra};
            field.push_back(values[c.checked]);
        }
        EXPECT_EQ(field, c.field) << c.what;
    }
    // the command plane of the case above: its run ended at the last cell
    Module j = load(one_pattern(8, cases[5].planes));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->pi[0].ni[7].command, 0x1C);
}

// Byte k is k * 7 + 3 cut to 8 bits (k = 40 gives 283, stored as 27), so a copy that starts at the
// wrong offset shows up.
Bytes ramp_bytes(int n) {
    Bytes data(n);
    for (int k = 0; k < n; ++k) data[k] = static_cast<std::uint8_t>(k * 7 + 3);
    return data;
}

TEST(LoadTrm, SamplesOfBothWidthsAndEmptyRecords) {
    TrmSpec spec;
    spec.no_sample = 3;
    // The fields in order: length 1000 frames, loop start 10, loop end 900, four vibrato values,
    // volume 48, pan 200, transpose -12, c2spd 0x1234, 16 bits, loop 2, and 2000 bytes of data for
    // the 1000 16-bit frames.
    TrmSampleSpec wide{1000, 10, 900, 1, 2, 3, 4, 48, 200, -12, 0x1234, 16, 2, ramp_bytes(2000)};
    // An 8-bit sample: 1000 frames in 1000 bytes, no loop, transpose 5.
    TrmSampleSpec narrow{1000, 0, 1000, 0, 0, 0, 0, 64, 128, 5, 8363, 8, 1, ramp_bytes(1000)};
    spec.records = trm_sample(TrmSampleSpec{}); // 4 bytes: the next record follows at once
    for (const TrmSampleSpec &s : {wide, narrow}) {
        const Bytes record = trm_sample(s);
        spec.records.insert(spec.records.end(), record.begin(), record.end());
    }
    // This cell reads right only if the reader consumed exactly the bytes of the three sample
    // records before it.
    const Bytes pattern = trm_pattern(1, {{0x81, 0xAC, 0x01}, {0x81, 3}, {0x00}, {0x00}, {0x00}});
    spec.records.insert(spec.records.end(), pattern.begin(), pattern.end());
    Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;

    // The 4-byte record still yields a sample with a data buffer, zero length and zero bits, and
    // its frequency is 1000 like the 16-bit one's.
    const SAMPLE &empty = j->s[0];
    EXPECT_EQ(empty.bits, 0);
    EXPECT_EQ(empty.len, 0u);
    EXPECT_NE(empty.data, nullptr);
    EXPECT_EQ(empty.freq, 1000);
    EXPECT_EQ(j->si[0].volume, 0);
    EXPECT_EQ(j->si[0].c2spd, 0);

    const SAMPLE &s16 = j->s[1];
    const SAMPLE_INFO &i16 = j->si[1];
    EXPECT_EQ(s16.bits, 16);
    EXPECT_EQ(s16.stereo, 0);
    EXPECT_EQ(s16.freq, 1000);
    EXPECT_EQ(s16.priority, 192);
    EXPECT_EQ(s16.param, static_cast<unsigned long>(-1));
    // len and length count frames, 1000, though the record stored 2000 bytes; the loop points stay
    // as stored.
    EXPECT_EQ(s16.len, 1000u);
    EXPECT_EQ(s16.loop_start, 10u);
    EXPECT_EQ(s16.loop_end, 900u);
    EXPECT_EQ(i16.length, 1000);
    EXPECT_EQ(i16.repoff, 10);
    EXPECT_EQ(i16.replen, 900);
    EXPECT_EQ(i16.vibrato_type, 1);
    EXPECT_EQ(i16.vibrato_sweep, 2);
    EXPECT_EQ(i16.vibrato_depth, 3);
    EXPECT_EQ(i16.vibrato_rate, 4);
    EXPECT_EQ(i16.volume, 48);
    EXPECT_EQ(i16.pan, 200);
    EXPECT_EQ(i16.transpose, -12);
    EXPECT_EQ(i16.c2spd, 0x1234);
    EXPECT_EQ(i16.loop, 2);
    // copied as stored: 2000 bytes
    EXPECT_EQ(Bytes(static_cast<std::uint8_t *>(s16.data), static_cast<std::uint8_t *>(s16.data) + 2000),
              ramp_bytes(2000));

    EXPECT_EQ(j->s[2].bits, 8);
    EXPECT_EQ(j->si[2].transpose, 5);
    EXPECT_EQ(
        Bytes(static_cast<std::uint8_t *>(j->s[2].data), static_cast<std::uint8_t *>(j->s[2].data) + 1000),
        ramp_bytes(1000));
    // the pattern after 4 + 2023 + 1023 bytes of samples
    EXPECT_EQ(j->pi[0].ni[0].note, 8363);
    EXPECT_EQ(j->pi[0].ni[0].sample_no, 3);
    expect_safe(*j, "samples");
}

TEST(LoadTrm, Instrument) {
    TrmSpec spec;
    spec.no_instrument = 1;
    // The instrument record is written by hand: 96 mapping bytes, 12 volume points as word pairs,
    // five bytes, 12 panning points, five bytes and the fade-out word, 204 bytes in all.
    Bytes &r = spec.records;
    // Mapping byte n is n % 3, so entry 95 is 2.
    for (int n = 0; n < 96; ++n) put8(r, n % 3);
    for (int p = 0; p < 12; ++p) {
        put16(r, 10 * p); // x
        put16(r, 64 - p); // y
    }
    for (int v : {6, 7, 2, 1, 4}) put8(r, v); // points, flags, sustain, loop start, loop end
    for (int p = 0; p < 12; ++p) {
        put16(r, 300 + p);
        put16(r, 0x1000 + p);
    }
    // As for volume, a single sustain byte fills both sustain_start and sustain_end below: 2 for
    // volume, 0 for panning.
    for (int v : {3, 5, 0, 1, 2}) put8(r, v);
    put16(r, 0x0800);
    // An empty pattern record, with no rows and no planes, follows the instrument.
    const Bytes pattern = trm_pattern(0, {});
    r.insert(r.end(), pattern.begin(), pattern.end());
    Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    ASSERT_EQ(j->no_instrument, 1);
    const INSTRUMENT_INFO &ii = j->ii[0];
    EXPECT_EQ(ii.sample_number[0], 0);
    EXPECT_EQ(ii.sample_number[95], 2);
    EXPECT_EQ(ii.volenv_x[11], 110);
    // Point 11's y is 64 - 11 = 53.
    EXPECT_EQ(ii.volenv_y[11], 53);
    EXPECT_EQ(ii.volenv_points, 6);
    EXPECT_EQ(ii.volenv_flag, 7);
    EXPECT_EQ(ii.volenv_sustain_start, 2);
    EXPECT_EQ(ii.volenv_sustain_end, 2);
    EXPECT_EQ(ii.volenv_loop_start, 1);
    EXPECT_EQ(ii.volenv_loop_end, 4);
    EXPECT_EQ(ii.panenv_x[0], 300);
    EXPECT_EQ(ii.panenv_y[11], 0x100B); // not clamped
    EXPECT_EQ(ii.panenv_points, 3);
    EXPECT_EQ(ii.panenv_flag, 5);
    EXPECT_EQ(ii.panenv_sustain_start, 0);
    EXPECT_EQ(ii.panenv_sustain_end, 0);
    EXPECT_EQ(ii.panenv_loop_start, 1);
    EXPECT_EQ(ii.panenv_loop_end, 2);
    EXPECT_EQ(ii.volume_fadeout, 0x0800);
}

TEST(LoadTrm, CountsBeyondTheTablesAreRefused) {
    struct Case {
        int no_chn, no_trk;
        const char *message;
    };
    const Case cases[] = {
        {65, 1, "TRM module with more channels than the player has"},
        {1, 257, "TRM module with a longer order list than the player has"},
    };
    // Each count is one past what the tables hold: 65 channels, 257 orders.
    for (const Case &c : cases) {
        TrmSpec spec;
        spec.no_chn = c.no_chn;
        spec.no_trk = c.no_trk;
        // Panning and orders are sized to the counts, so the header is complete and only the count
        // causes the refusal.
        spec.panning.assign(c.no_chn, 1);
        spec.orders.assign(c.no_trk, 0);
        EXPECT_EQ(load(spec), nullptr) << c.message;
        EXPECT_STREQ(trmod_error, c.message);
    }
    // at the limits
    TrmSpec spec;
    // 64 channels and 256 orders still load; the one pattern has one row of 64 cells in each
    // plane.
    spec.no_chn = 64;
    spec.no_trk = 256;
    spec.panning.assign(64, 1);
    spec.orders.assign(256, 0);
    spec.records = trm_pattern(1, {trm_zero_plane(64), trm_zero_plane(64), trm_zero_plane(64),
                                   trm_zero_plane(64), trm_zero_plane(64)});
    Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    expect_safe(*j, "limits");
}

TEST(LoadTrm, SamplesBeyondTheStreamAreCutAndOddWidthsRefused) {
    TrmSpec spec;
    spec.no_sample = 1;
    // With no patterns or orders, the sample record is the last thing in the file.
    spec.no_pat = 0;
    spec.no_trk = 0;
    spec.orders = {};
    // The 16-bit record claims 0xFFFFFFF0 frames and the same loop end, but only 11 bytes follow
    // before the file ends: five whole 2-byte frames and one odd byte. Length and loop end are cut
    // to 5, and the loop stays on.
    TrmSampleSpec s{0xFFFFFFF0, 2, 0xFFFFFFF0, 0, 0, 0, 0, 64, 128, 0, 8363, 16, 1, ramp_bytes(11)};
    spec.records = trm_sample(s);
    Module j = load(spec);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->s[0].len, 5u); // the whole frames that arrived
    EXPECT_EQ(j->s[0].loop_end, 5u);
    EXPECT_EQ(j->si[0].loop, 1);
    expect_safe(*j, "cut sample");

    // A width of 12 fails the whole load with its own message.
    s.bits = 12;
    spec.records = trm_sample(s);
    EXPECT_EQ(load(spec), nullptr);
    EXPECT_STREQ(trmod_error, "TRM sample data of an unknown width");
}

TEST(LoadTrm, TruncatedFilesLoadSafely) {
    TrmSpec spec;
    spec.no_sample = 2;
    spec.no_pat = 2;
    spec.no_chn = 4;
    spec.panning = {1, 2, 3, 4};
    // Only one sample record follows the header of a module that declares two samples and two
    // patterns.
    const Bytes full = [&] {
        TrmSpec s = spec;
        s.records = trm_sample(TrmSampleSpec{4, 0, 4, 0, 0, 0, 0, 64, 128, 0, 8363, 8, 1, ramp_bytes(4)});
        return s.bytes();
    }();
    // Takes every fifth prefix, starting from an empty file; a load may fail, but any module it
    // returns must pass expect_safe.
    for (std::size_t size = 0; size <= full.size(); size += 5) {
        TempFile file(Bytes(full.begin(), full.begin() + size), ".trm");
        Module j(load_mod(file.path()));
        if (j) expect_safe(*j, std::to_string(size));
    }
}

// Fails the allocation with this index (0 = the first).
int fail_at = -1;
// Counts the calls to failing_allocator; the test sets it to 0 before each load.
int allocations = 0;

void *failing_allocator(size_t size) {
    // The call whose index equals fail_at gets null, and every other call gets zeroed memory from
    // calloc. With fail_at at -1, no call fails.
    return allocations++ == fail_at ? nullptr : std::calloc(1, size);
}

TEST(LoadTrm, EachAllocationFailureHasItsMessageAndLeavesTheStreamOpen) {
    TrmSpec spec;
    spec.no_instrument = 1;
    spec.no_sample = 2;
    // 204 zero bytes make the instrument record (mapping, both envelopes and fade-out, all zero),
    // laid out as in the instrument test.
    spec.records.assign(204, 0);
    for (const TrmSampleSpec &s :
         {TrmSampleSpec{}, TrmSampleSpec{2, 0, 0, 0, 0, 0, 0, 64, 128, 0, 8363, 8, 0, {1, 2}}}) {
        const Bytes record = trm_sample(s);
        spec.records.insert(spec.records.end(), record.begin(), record.end());
    }
    // One row of one channel: each 0x01 leaves its cell empty, and the parameter plane stores
    // 0x1234.
    const Bytes pattern = trm_pattern(1, {{0x01}, {0x01}, {0x01}, {0x01}, {0x81, 0x34, 0x12}});
    spec.records.insert(spec.records.end(), pattern.begin(), pattern.end());
    TempFile file(spec.bytes(), ".trm");
    // The loader's allocations in order: the module, the instrument, two reported as SAMPLE or
    // SAMPLE_INFO, two for sample data (the empty sample's included), then the pattern and its
    // cells. Entry n is the message when allocation n fails.
    const std::vector<std::string> messages = {
        "Unable to allocate enough memory for TRMOD structure",
        "Unable to allocate enough memory for INSTRUMENT_INFO",
        "Unable to allocate enough memory for SAMPLE or SAMPLE_INFO",
        "Unable to allocate enough memory for SAMPLE or SAMPLE_INFO",
        "Unable to allcate enough memory for sample data",
        "Unable to allocate enough memory for sample data",
        "Unable to allocate enough memory for PATTERN_INFO",
        "Unable to allocate enough memory for NOTE_INFO",
    };
    trmod_set_allocator(failing_allocator);
    // The pass with n equal to the list's size fails none of the listed allocations, so the load
    // must succeed; a ninth allocation through the hook would make that pass fail.
    for (int n = 0; n <= static_cast<int>(messages.size()); ++n) {
        allocations = 0;
        fail_at = n;
        // The test opens the stream itself and hands it to load_trm rather than load_mod, so it
        // can close the stream after each pass.
        PACKFILE *f = trmod_fopen(file.path(), "rb");
        ASSERT_NE(f, nullptr);
        Module j(load_trm(f));
        if (n < static_cast<int>(messages.size())) {
            EXPECT_EQ(j, nullptr) << n;
            EXPECT_EQ(trmod_error, messages[n]) << n;
        } else {
            ASSERT_TRUE(j) << trmod_error;
            EXPECT_EQ(j->pi[0].ni[0].extra, 0x1234);
        }
        // the stream is the caller's: still open, and closed here
        EXPECT_EQ(trmod_fclose(f), 0) << n;
    }
    // Resets the hook so the failing allocator is no longer used.
    trmod_set_allocator(nullptr);
}

TEST(LoadTrm, DatafileObjectsLoadAsModulesAndFreeWithTheirDatafile) {
    // Must run before load_datafile for the TRM object to come back as DAT_TRMOD.
    register_datafile_trmod();
    TrmSpec good;
    good.title = "in a datafile";
    good.records = trm_pattern(1, {{0x81, 0xAC, 0x01}, {0x01}, {0x01}, {0x01}, {0x01}});
    TrmSpec damaged;
    // 200 channels exceed the 64 the reader accepts, so loading this object is refused.
    damaged.no_chn = 200;
    // Two objects: the TRM module named SONG, then a 3-byte DATA object whose size, checked below,
    // shows the datafile was read on past the module.
    TempFile dat(datafile_bytes({{"SONG", "TRM ", good.bytes()}, {"OTHER", "DATA", {1, 2, 3}}}), ".dat");
    DATAFILE *d = load_datafile(dat.path());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d[0].type, DAT_TRMOD);
    const auto *j = static_cast<const TRMOD *>(d[0].dat);
    EXPECT_STREQ(j->name, "in a datafile");
    EXPECT_EQ(j->pi[0].ni[0].note, 8363);
    EXPECT_EQ(d[1].size, 3);
    unload_datafile(d);

    // The object path reads the same bytes through the dispatch.
    Module by_path(load_mod((std::string(dat.path()) + "#SONG").c_str()));
    ASSERT_TRUE(by_path) << trmod_error;
    EXPECT_STREQ(by_path->name, "in a datafile");

    // A damaged object: the datafile still loads, the object is a silent empty module, and the
    // reason stays in trmod_error.
    TempFile bad(datafile_bytes({{"SONG", "TRM ", damaged.bytes()}, {"OTHER", "DATA", {1, 2, 3}}}), ".dat");
    d = load_datafile(bad.path());
    ASSERT_NE(d, nullptr);
    // The refusal's message stays in trmod_error even though the datafile itself loaded.
    EXPECT_STREQ(trmod_error, "TRM module with more channels than the player has");
    ASSERT_EQ(d[0].type, DAT_TRMOD);
    j = static_cast<const TRMOD *>(d[0].dat);
    // The object is an empty module rather than null, and the object after it still loads with its
    // 3 bytes.
    EXPECT_EQ(j->no_trk, 0);
    EXPECT_EQ(j->no_chn, 0);
    EXPECT_EQ(j->no_sample, 0);
    EXPECT_EQ(d[1].size, 3);
    unload_datafile(d);
}

} // namespace
