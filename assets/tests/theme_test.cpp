// The XM writer and the title theme, checked by reading the file image back with a small
// independent reader that follows the XM layout offset by offset.
#include "theme/instruments.h"
#include "theme/score.h"
#include "theme/synth.h"
#include "theme/theme.h"
#include "theme/xm_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- Reader -------------------------------------------------------------------------------

class Cursor {
  public:
    // The cursor keeps a reference to the image, so the byte vector must outlive it; every
    // multi-byte read is little-endian and built from single-byte reads.
    explicit Cursor(const Bytes &b, std::size_t at = 0) : b_(b), at_(at) {}
    // Each read is bounds-checked here, so a truncated or wrongly sized image stops the test with
    // std::out_of_range.
    std::uint8_t u8() {
        if (at_ >= b_.size()) throw std::out_of_range("read past the end of the image");
        return b_[at_++];
    }
    unsigned le16() {
        // The low byte is read in its own statement because the operands of `|` may be evaluated
        // in either order; this fixes low-then-high.
        unsigned lo = u8();
        return lo | (u8() << 8);
    }
    std::uint32_t le32() {
        // The same split as in le16 fixes the low half before the high half: bytes 01 00 02 00
        // give 0x00020001.
        std::uint32_t lo = le16();
        return lo | (static_cast<std::uint32_t>(le16()) << 16);
    }
    std::string text(std::size_t n) {
        // Reads raw bytes and keeps NULs, so a padded field such as a 22-byte sample name comes
        // back as "wave" followed by 18 NULs.
        std::string s;
        for (std::size_t i = 0; i < n; i++) s.push_back(static_cast<char>(u8()));
        return s;
    }
    std::size_t at() const { return at_; }
    // Seeking is unchecked; a position past the end only fails at the next read.
    void seek(std::size_t at) { at_ = at; }

  private:
    const Bytes &b_;
    std::size_t at_;
};

// Lengths and loop bounds are kept in bytes as stored, so a 16-bit sample's frame counts are half
// of them.
struct ReadSample {
    std::uint32_t length_bytes = 0, loop_start_bytes = 0, loop_length_bytes = 0;
    int volume = 0, finetune = 0, type = 0, panning = 0, relative_note = 0;
    std::string name;
    std::vector<int> values; // decoded, signed: 16-bit or 8-bit range by type bit 4
    // Where the delta-coded data began in the image, recorded before decoding.
    std::size_t data_offset = 0;
};

// Mirrors one instrument as stored; for an instrument with no samples, only the name and sample
// count are filled.
struct ReadInstrument {
    std::uint32_t header_size = 0;
    std::string name;
    int sample_count = 0;
    std::vector<int> note_map;
    std::vector<xm::EnvelopePoint> volume_points, panning_points; // all 12 slots
    int volume_point_count = 0, panning_point_count = 0;
    int volume_sustain = 0, volume_loop_start = 0, volume_loop_end = 0;
    int panning_sustain = 0, volume_type = 0, panning_type = 0, fadeout = 0;
    std::vector<ReadSample> samples;
};

struct ReadModule {
    std::string signature, name, tracker;
    int marker = 0, version = 0;
    std::uint32_t header_size = 0;
    int song_length = 0, restart = 0, channels = 0, pattern_count = 0, instrument_count = 0;
    int flags = 0, speed = 0, bpm = 0;
    std::vector<int> orders; // all 256 entries
    std::vector<int> pattern_rows;
    std::vector<std::vector<xm::Cell>> patterns;
    std::vector<ReadInstrument> instruments;
    // Cursor position after the last instrument, compared with the image size to catch trailing or
    // missing bytes.
    std::size_t end = 0;
};

// Decodes one packed XM cell: a first byte with bit 7 set is a mask naming which of the five
// fields follow, otherwise it is the note and all four other fields follow plainly.
xm::Cell read_cell(Cursor &c) {
    xm::Cell cell;
    const std::uint8_t first = c.u8();
    // A plain cell acts as mask 0x1F, but its note is already consumed, so bit 0 is skipped by the
    // else branch; e.g. 0x83 49 2 gives note 49 and instrument 2.
    const unsigned mask = first & 0x80 ? first : 0x1F;
    if (!(first & 0x80))
        cell.note = first;
    else if (mask & 1)
        cell.note = c.u8();
    if (mask & 2) cell.instrument = c.u8();
    if (mask & 4) cell.volume = c.u8();
    if (mask & 8) cell.effect = c.u8();
    if (mask & 16) cell.param = c.u8();
    return cell;
}

// A sample header is 40 bytes: three 32-bit lengths, six single bytes and a 22-byte name.
ReadSample read_sample_header(Cursor &c) {
    ReadSample s;
    s.length_bytes = c.le32();
    s.loop_start_bytes = c.le32();
    s.loop_length_bytes = c.le32();
    s.volume = c.u8();
    // Finetune and relative note are signed bytes, so they are cast through int8_t; 0xE5 reads as
    // -27.
    s.finetune = static_cast<std::int8_t>(c.u8());
    s.type = c.u8();
    s.panning = c.u8();
    s.relative_note = static_cast<std::int8_t>(c.u8());
    c.u8(); // reserved
    s.name = c.text(22);
    return s;
}

// Sample data is stored as differences between frames; summing them in the sample's own width and
// reinterpreting as signed recovers each frame, with wrap-around intended.
void read_sample_data(Cursor &c, ReadSample &s) {
    s.data_offset = c.at();
    if (s.type & 0x10) {
        std::uint16_t sum = 0;
        // A 16-bit sample holds length_bytes / 2 frames; e.g. deltas 0x7FFF then 0x0001 sum to
        // 0x8000, which reads as -32768.
        for (std::uint32_t i = 0; i < s.length_bytes / 2; i++) {
            sum = static_cast<std::uint16_t>(sum + c.le16());
            s.values.push_back(static_cast<std::int16_t>(sum));
        }
    } else {
        std::uint8_t sum = 0;
        for (std::uint32_t i = 0; i < s.length_bytes; i++) {
            sum = static_cast<std::uint8_t>(sum + c.u8());
            s.values.push_back(static_cast<std::int8_t>(sum));
        }
    }
}

// Reads one instrument: a header whose size counts from its own size field, then every sample
// header, then every sample's data in the same order.
ReadInstrument read_instrument(Cursor &c) {
    ReadInstrument in;
    const std::size_t start = c.at();
    in.header_size = c.le32();
    in.name = c.text(22);
    c.u8(); // type
    in.sample_count = c.le16();
    // With no samples the header ends after the count (4 + 22 + 1 + 2 = 29 bytes), and seeking by
    // the stated size keeps the reader aligned whatever that size is.
    if (in.sample_count == 0) {
        c.seek(start + in.header_size);
        return in;
    }
    c.le32(); // sample header size
    // One sample index for each of the 96 notes.
    for (int i = 0; i < 96; i++) in.note_map.push_back(c.u8());
    // Twelve envelope slots are always stored, each as tick then value, whether or not they are
    // used.
    for (int i = 0; i < 12; i++)
        in.volume_points.push_back(
            {static_cast<std::uint16_t>(c.le16()), static_cast<std::uint16_t>(c.le16())});
    for (int i = 0; i < 12; i++)
        in.panning_points.push_back(
            {static_cast<std::uint16_t>(c.le16()), static_cast<std::uint16_t>(c.le16())});
    in.volume_point_count = c.u8();
    in.panning_point_count = c.u8();
    in.volume_sustain = c.u8();
    in.volume_loop_start = c.u8();
    in.volume_loop_end = c.u8();
    in.panning_sustain = c.u8();
    c.u8(); // panning loop start
    c.u8(); // panning loop end
    in.volume_type = c.u8();
    in.panning_type = c.u8();
    c.le32(); // auto-vibrato
    in.fadeout = c.le16();
    // The fields read here end 241 bytes into the header; the stated size (263 for the writer's
    // instruments) decides where the sample headers begin, skipping the rest.
    c.seek(start + in.header_size);
    for (int i = 0; i < in.sample_count; i++) in.samples.push_back(read_sample_header(c));
    // All headers come before any data, so data can only be decoded once every header, and thus
    // every length, is known.
    for (ReadSample &s : in.samples) read_sample_data(c, s);
    return in;
}

// Walks the whole image in file order: the fixed 60-byte preamble, the header counted from offset
// 60, every pattern, then every instrument.
ReadModule read_module(const Bytes &image) {
    Cursor c(image);
    ReadModule m;
    m.signature = c.text(17);
    m.name = c.text(20);
    m.marker = c.u8();
    m.tracker = c.text(20);
    m.version = c.le16();
    m.header_size = c.le32();
    m.song_length = c.le16();
    m.restart = c.le16();
    m.channels = c.le16();
    m.pattern_count = c.le16();
    m.instrument_count = c.le16();
    m.flags = c.le16();
    m.speed = c.le16();
    m.bpm = c.le16();
    // All 256 order slots are read whatever the song length; entries past it are expected to be
    // zero.
    for (int i = 0; i < 256; i++) m.orders.push_back(c.u8());
    // The header size is counted from offset 60, where its own field starts: 4 + 16 + 256 = 276
    // gives the first pattern at 336.
    c.seek(60 + m.header_size);
    // Each pattern header is its size, a packing byte, the row count and the packed data size; the
    // data starts at start + header size.
    for (int p = 0; p < m.pattern_count; p++) {
        const std::size_t start = c.at();
        const std::uint32_t header = c.le32();
        c.u8(); // packing type
        const int rows = c.le16();
        const unsigned packed = c.le16();
        c.seek(start + header);
        std::vector<xm::Cell> cells;
        // Cells are stored row by row with the channel varying fastest, so cell (row, ch) sits at
        // row * channels + ch.
        for (int i = 0; i < rows * m.channels; i++) cells.push_back(read_cell(c));
        // A non-fatal check: decoding rows × channels cells must consume exactly the packed byte
        // count, or the writer's size and its cells disagree.
        EXPECT_EQ(c.at(), start + header + packed) << "pattern " << p << " unpacks to its stated size";
        m.pattern_rows.push_back(rows);
        m.patterns.push_back(cells);
    }
    for (int i = 0; i < m.instrument_count; i++) m.instruments.push_back(read_instrument(c));
    m.end = c.at();
    return m;
}

// Field-by-field comparison of all five cell fields, used by the tests through EXPECT_TRUE.
bool operator==(const xm::Cell &a, const xm::Cell &b) {
    return a.note == b.note && a.instrument == b.instrument && a.volume == b.volume && a.effect == b.effect &&
           a.param == b.param;
}

// ---- Writer -------------------------------------------------------------------------------

xm::Pattern pattern_of(int rows, int channels, std::vector<std::pair<int, xm::Cell>> placed = {}) {
    // Builds rows × channels default cells and places the listed ones by flat index (row *
    // channels + channel); at() throws on an index outside the pattern.
    xm::Pattern p;
    p.rows = rows;
    p.cells.resize(static_cast<std::size_t>(rows * channels));
    for (const auto &[index, cell] : placed) p.cells.at(index) = cell;
    return p;
}

xm::Sample sample_of(std::vector<std::int16_t> frames, bool sixteen_bit) {
    xm::Sample s;
    s.frames = std::move(frames);
    s.sixteen_bit = sixteen_bit;
    return s;
}

// A small module that uses every field the writer knows.
xm::Module small_module() {
    xm::Module m;
    // Exactly twenty characters fill the name field with no padding.
    m.name = "exactly twenty chars";
    m.channels = 4;
    m.speed = 5;
    m.bpm = 140;
    m.linear_frequencies = true;
    // Orders play pattern 1, then 0, then 1; the restart goes back to the second order.
    m.orders = {1, 0, 1};
    m.restart_position = 1;
    // With four channels, index 5 is row 1 channel 1 and index 15 is row 3 channel 3, the key-off
    // cell.
    m.patterns.push_back(pattern_of(
        4, 4,
        {{0, {49, 1, 0x50, 0xF, 0x05}}, {5, {61, 2}}, {10, {0, 0, 0, 0x0, 0x37}}, {15, {xm::key_off}}}));
    // In the two-row pattern, index 7 is row 1 channel 3.
    m.patterns.push_back(pattern_of(2, 4, {{7, {0, 0, 0x62, 0xA, 0x02}}}));

    xm::Instrument keys;
    // Longer than 22 characters, so the stored name is cut.
    keys.name = "keys with a name cut at 22";
    // Includes both 16-bit extremes so the difference coding must wrap.
    xm::Sample wave = sample_of({0, 1000, -1000, 32767, -32768, 5}, true);
    wave.name = "wave";
    wave.loop = xm::Loop::forward;
    // A loop of frames 1 to 4 becomes byte offsets 2 and 8 for 16-bit data.
    wave.loop_start = 1;
    wave.loop_length = 4;
    wave.volume = 48;
    wave.finetune = -27;
    wave.panning = 200;
    wave.relative_note = 29;
    // Stored as 8-bit, so only high bytes survive: 0x1200 gives 0x12, -0x0100 gives -1 and 0x7FFF
    // gives 0x7F.
    xm::Sample chip = sample_of({0x1200, -0x0100, 0x7FFF}, false);
    chip.loop = xm::Loop::ping_pong;
    chip.loop_start = 0;
    chip.loop_length = 3;
    keys.samples = {wave, chip};
    // Notes 60 to 95 play the second sample; lower notes keep the default, read back as 0.
    for (int n = 60; n < 96; n++) keys.note_to_sample[n] = 1;
    keys.volume_envelope.points = {{0, 0}, {4, 64}, {20, 32}, {40, 0}};
    // Sustain and loop indexes refer to the four points above; with them set, the envelope type
    // reads back as 7.
    keys.volume_envelope.sustain = 2;
    keys.volume_envelope.loop_start = 1;
    keys.volume_envelope.loop_end = 2;
    // Points without sustain or loop give a panning type of 1.
    keys.panning_envelope.points = {{0, 32}, {10, 50}};
    keys.fadeout = 1234;

    // An instrument with no samples is written with the short 29-byte header.
    xm::Instrument silent;
    silent.name = "empty";
    m.instruments = {keys, silent};
    return m;
}

unsigned le16_at(const Bytes &b, std::size_t at) {
    // Uses at() so an offset past the image throws rather than reading stray memory.
    return b.at(at) | (b.at(at + 1) << 8);
}
std::uint32_t le32_at(const Bytes &b, std::size_t at) {
    return le16_at(b, at) | (le16_at(b, at + 2) << 16);
}

TEST(XmWriter, ModuleHeaderFieldsSitAtTheirOffsets) {
    // Offsets follow the 60-byte preamble: 17 signature bytes, a 20-byte name, the 0x1A marker, a
    // 20-byte tracker name and the version.
    const Bytes image = xm::write_module(small_module());
    EXPECT_EQ(std::string(image.begin(), image.begin() + 17), "Extended Module: ");
    EXPECT_EQ(std::string(image.begin() + 17, image.begin() + 37), "exactly twenty chars");
    EXPECT_EQ(image[37], 0x1A);
    EXPECT_EQ(le16_at(image, 58), 0x0104u); // version
    EXPECT_EQ(le32_at(image, 60), 276u);    // header size: to the end of the order table
    EXPECT_EQ(le16_at(image, 64), 3u);      // song length
    EXPECT_EQ(le16_at(image, 66), 1u);      // restart position
    EXPECT_EQ(le16_at(image, 68), 4u);      // channels
    EXPECT_EQ(le16_at(image, 70), 2u);      // patterns
    EXPECT_EQ(le16_at(image, 72), 2u);      // instruments
    EXPECT_EQ(le16_at(image, 74), 1u);      // linear frequency table
    EXPECT_EQ(le16_at(image, 76), 5u);      // speed
    EXPECT_EQ(le16_at(image, 78), 140u);    // BPM
    EXPECT_EQ((Bytes{image[80], image[81], image[82], image[83]}), (Bytes{1, 0, 1, 0})); // orders, then zeros
    EXPECT_EQ(le32_at(image, 336), 9u); // the first pattern header right after the orders

    // A second image checks that the flag word becomes 0 without linear frequencies and that a
    // long name is cut to 20 bytes.
    xm::Module amiga = small_module();
    amiga.linear_frequencies = false;
    amiga.name = "a much longer name than twenty characters";
    const Bytes cut = xm::write_module(amiga);
    EXPECT_EQ(le16_at(cut, 74), 0u);
    EXPECT_EQ(std::string(cut.begin() + 17, cut.begin() + 37), "a much longer name t");
}

TEST(XmWriter, CellsPackAsMaskOrPlainBytes) {
    // Each case writes a module of one channel, one one-row pattern and no instruments, so the
    // image is the 336-byte header, a 9-byte pattern header, then just this cell's packed bytes.
    const struct {
        xm::Cell cell;
        Bytes bytes;
    } cases[] = {
        {{}, {0x80}},                                         // empty: a bare mask
        {{49}, {0x81, 49}},                                   // note only
        {{49, 2}, {0x83, 49, 2}},                             // note and instrument
        {{0, 0, 0, 0x0, 0x37}, {0x90, 0x37}},                 // arpeggio: effect 0 is implied
        {{xm::key_off, 0, 0x40}, {0x85, 97, 0x40}},           // key off with a volume
        {{0, 3, 0, 0x4, 0x53}, {0x9A, 3, 0x4, 0x53}},         // instrument and effect
        {{49, 2, 0x30, 0x4, 0x53}, {49, 2, 0x30, 0x4, 0x53}}, // all five fields: stored plainly
    };
    // Byte 341 is 336 + 5, the row count, and 343 is the packed size; the packed data starts at
    // 345.
    for (const auto &c : cases) {
        xm::Module m = small_module();
        m.channels = 1;
        m.orders = {0};
        m.restart_position = 0;
        m.patterns = {pattern_of(1, 1, {{0, c.cell}})};
        m.instruments.clear();
        const Bytes image = xm::write_module(m);
        // The size check must pass first, since the comparison below reads from offset 345 to the
        // end.
        ASSERT_EQ(image.size(), 336u + 9u + c.bytes.size());
        EXPECT_EQ(le16_at(image, 341), 1u);             // rows
        EXPECT_EQ(le16_at(image, 343), c.bytes.size()); // packed size
        EXPECT_EQ(Bytes(image.begin() + 345, image.end()), c.bytes) << "cell with note " << int(c.cell.note);
        // Decoding with the independent reader must give back the same five fields, for both mask
        // and plain forms.
        EXPECT_TRUE(read_module(image).patterns.at(0).at(0) == c.cell);
    }
}

// A full round trip of small_module: every cell, instrument field and sample value must come back
// as written.
TEST(XmWriter, PatternsInstrumentsAndSamplesReadBack) {
    const xm::Module m = small_module();
    const Bytes image = xm::write_module(m);
    const ReadModule r = read_module(image);
    // The reader ending exactly at the image size means no bytes are left over and none are
    // missing.
    EXPECT_EQ(r.end, image.size());
    ASSERT_EQ(r.patterns.size(), 2u);
    for (std::size_t p = 0; p < 2; p++) {
        EXPECT_EQ(r.pattern_rows[p], m.patterns[p].rows);
        ASSERT_EQ(r.patterns[p].size(), m.patterns[p].cells.size());
        for (std::size_t i = 0; i < r.patterns[p].size(); i++)
            EXPECT_TRUE(r.patterns[p][i] == m.patterns[p].cells[i]) << "pattern " << p << " cell " << i;
    }

    ASSERT_EQ(r.instruments.size(), 2u);
    const ReadInstrument &keys = r.instruments[0];
    EXPECT_EQ(keys.header_size, 263u);
    // Cut at 22 bytes with no terminator, hence the explicit length.
    EXPECT_EQ(keys.name, std::string("keys with a name cut a", 22));
    ASSERT_EQ(keys.sample_count, 2);
    EXPECT_EQ(keys.note_map[59], 0);
    EXPECT_EQ(keys.note_map[60], 1);
    EXPECT_EQ(keys.note_map[95], 1);
    EXPECT_EQ(keys.volume_point_count, 4);
    EXPECT_EQ(keys.volume_points[2].tick, 20);
    EXPECT_EQ(keys.volume_points[2].value, 32);
    EXPECT_EQ(keys.volume_points[4].tick, 0); // unused slots are zero
    EXPECT_EQ(keys.volume_sustain, 2);
    EXPECT_EQ(keys.volume_loop_start, 1);
    EXPECT_EQ(keys.volume_loop_end, 2);
    EXPECT_EQ(keys.volume_type, 7); // on, sustain, loop
    EXPECT_EQ(keys.panning_point_count, 2);
    EXPECT_EQ(keys.panning_points[1].value, 50);
    EXPECT_EQ(keys.panning_type, 1); // on only
    EXPECT_EQ(keys.fadeout, 1234);

    const ReadSample &wave = keys.samples[0];
    EXPECT_EQ(wave.length_bytes, 12u); // six 16-bit frames
    EXPECT_EQ(wave.loop_start_bytes, 2u);
    EXPECT_EQ(wave.loop_length_bytes, 8u);
    EXPECT_EQ(wave.volume, 48);
    EXPECT_EQ(wave.finetune, -27);
    // Bit 4 marks 16-bit data; the low two bits are the loop type, 1 for forward.
    EXPECT_EQ(wave.type, 0x11); // forward loop, 16-bit
    EXPECT_EQ(wave.panning, 200);
    EXPECT_EQ(wave.relative_note, 29);
    EXPECT_EQ(wave.name, std::string("wave") + std::string(18, '\0'));
    EXPECT_EQ(wave.values, (std::vector<int>{0, 1000, -1000, 32767, -32768, 5}));

    const ReadSample &chip = keys.samples[1];
    EXPECT_EQ(chip.length_bytes, 3u);
    EXPECT_EQ(chip.loop_length_bytes, 3u);
    EXPECT_EQ(chip.type, 0x02);                                 // ping-pong, 8-bit
    EXPECT_EQ(chip.values, (std::vector<int>{0x12, -1, 0x7F})); // the high bytes

    EXPECT_EQ(r.instruments[1].header_size, 29u); // no samples: the header stops at the sample count
    EXPECT_EQ(r.instruments[1].sample_count, 0);
}

// Keeps only the first instrument and gives it two samples, so the image ends with their data: 8
// bytes of 16-bit differences, then 3 of 8-bit.
TEST(XmWriter, SampleDataIsStoredAsWrappingDifferences) {
    xm::Module m = small_module();
    m.instruments.resize(1);
    m.instruments[0].samples = {sample_of({32767, -32768, 0, -1}, true),
                                sample_of({0x7F00, -0x8000, 0}, false)};
    // Clears the note map so it refers to no sample index the new samples lack.
    m.instruments[0].note_to_sample = {};
    const Bytes image = xm::write_module(m);
    // 16-bit: 0x7FFF, then +1 wraps to -32768, +0x8000 back to 0, and 0xFFFF to -1; then 8-bit.
    const Bytes expected = {0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x01, 0x80};
    ASSERT_GE(image.size(), expected.size());
    // For the 8-bit sample, high bytes 0x7F, -0x80 and 0 give differences 0x7F, 0x01 (-128 - 127
    // wraps to 1) and 0x80.
    EXPECT_EQ(Bytes(image.end() - expected.size(), image.end()), expected);
}

TEST(XmWriter, RejectsModulesThatCannotBeWritten) {
    // Each case spoils one field of an otherwise valid module, and the writer must reject it with
    // std::invalid_argument.
    const struct {
        const char *what;
        std::function<void(xm::Module &)> spoil;
    } cases[] = {
        {"no orders", [](xm::Module &m) { m.orders.clear(); }},
        {"order without a pattern", [](xm::Module &m) { m.orders.push_back(2); }},
        {"restart past the song", [](xm::Module &m) { m.restart_position = 3; }},
        {"cell count", [](xm::Module &m) { m.patterns[0].cells.pop_back(); }},
        {"note above key off", [](xm::Module &m) { m.patterns[0].cells[1].note = 98; }},
        {"13 envelope points",
         [](xm::Module &m) {
             // Thirteen points with rising ticks from 0, so only the count breaks the limit of
             // twelve.
             m.instruments[0].volume_envelope.points.clear();
             for (std::uint16_t i = 0; i < 13; i++)
                 m.instruments[0].volume_envelope.points.push_back({i, 10});
         }},
        {"envelope not starting at 0",
         [](xm::Module &m) { m.instruments[0].volume_envelope.points[0].tick = 1; }},
        {"envelope ticks not rising",
         [](xm::Module &m) { m.instruments[0].volume_envelope.points[2].tick = 4; }},
        {"sustain past the points", [](xm::Module &m) { m.instruments[0].volume_envelope.sustain = 4; }},
        {"loop past the sample", [](xm::Module &m) { m.instruments[0].samples[0].loop_length = 6; }},
        {"note mapped to no sample", [](xm::Module &m) { m.instruments[0].note_to_sample[0] = 2; }},
        {"BPM too low", [](xm::Module &m) { m.bpm = 31; }},
    };
    // The unspoilt module must write, so each failure below comes from its own change.
    EXPECT_NO_THROW(xm::write_module(small_module()));
    for (const auto &c : cases) {
        xm::Module m = small_module();
        c.spoil(m);
        EXPECT_THROW(xm::write_module(m), std::invalid_argument) << c.what;
    }
}

// Row time is speed × 2.5 / BPM seconds; orders 1, 0, 1 are 2 + 4 + 2 = 8 rows, so 8 × 5 × 2.5 /
// 140 ≈ 0.714 s.
TEST(XmWriter, NominalSecondsCountEveryOrderAtSpeedAndBpm) {
    xm::Module m = small_module(); // orders 1, 0, 1 of 2 and 4 rows: 8 rows
    EXPECT_DOUBLE_EQ(xm::nominal_seconds(m), 8 * 5 * 2.5 / 140);
    m.speed = 6;
    m.bpm = 125;
    // At speed 6 and 125 BPM a row is 6 × 2.5 / 125 = 0.12 s.
    EXPECT_DOUBLE_EQ(xm::nominal_seconds(m), 8 * 0.12);
}

// ---- Synthesis helpers ---------------------------------------------------------------------

TEST(ThemeSynth, TuningMakesMiddleCPlayAtTheGivenRate) {
    // The expected tuning satisfies rate = 8363 × 2^((relative_note + finetune / 128) / 12).
    const struct {
        double rate;
        int relative_note, finetune;
    } cases[] = {
        {8363.0, 0, 0},     // XM's own middle C rate
        {16726.0, 12, 0},   // an octave up
        {4181.5, -12, 0},   // an octave down
        {44100.0, 29, -28}, // 28.78 semitones: the nearest note and the rest in 128ths
        {33488.0, 24, 2},   // a 128-frame cycle of middle C
    };
    for (const auto &c : cases) {
        xm::Sample s;
        theme::tune_sample(s, c.rate);
        EXPECT_EQ(s.relative_note, c.relative_note) << c.rate;
        EXPECT_EQ(s.finetune, c.finetune) << c.rate;
    }
    // Both calls describe 128 frames per cycle, and 128 × 261.6256 Hz is about 33488.07.
    EXPECT_NEAR(theme::middle_c_rate(128, 1), 33488.07, 0.01);
    EXPECT_NEAR(theme::middle_c_rate(25600, 200), 33488.07, 0.01);
}

TEST(ThemeSynth, AdditiveLoopsHoldWholePeriodsOnly) {
    // The expected loop is 0.5 × sin(2π · 2n / 64): two whole cycles in 64 frames, so it repeats
    // without a seam.
    const theme::Oscillator second{2, 0.5f, [](int h) { return h == 1 ? 1.0f : 0.0f; }, 4};
    const std::vector<float> wave = theme::additive_loop(64, {second});
    ASSERT_EQ(wave.size(), 64u);
    for (int n = 0; n < 64; n++) EXPECT_NEAR(wave[n], 0.5 * std::sin(2 * M_PI * 2 * n / 64), 1e-5) << n;

    // Harmonics at or above half the loop length cannot be held and are left out.
    const theme::Oscillator too_high{16, 1.0f, [](int) { return 1.0f; }, 8};
    // Sixteen cycles in 32 frames is half the loop length, so every frame must be silent.
    for (float v : theme::additive_loop(32, {too_high})) EXPECT_EQ(v, 0.0f);
}

TEST(ThemeSynth, FramesAreScaledToTheirPeak) {
    // A peak of 0.5 becomes half of full scale: 0.5 → 16384 and -0.25 → -8192.
    EXPECT_EQ(theme::normalised_frames({0.5f, -0.25f, 0.0f}, 0.5f),
              (std::vector<std::int16_t>{16384, -8192, 0}));
    EXPECT_EQ(theme::normalised_frames({0.0f, 0.0f}, 0.9f),
              (std::vector<std::int16_t>{0, 0})); // silence stays

    std::vector<float> ones(6, 1.0f);
    // A two-frame ramp at each end: 0, 0.5, then full.
    theme::fade_edges(ones, 2);
    EXPECT_EQ(ones, (std::vector<float>{0.0f, 0.5f, 1.0f, 1.0f, 0.5f, 0.0f}));
    std::vector<float> short_one(3, 1.0f);
    theme::fade_edges(short_one, 10); // never more than half the signal at each end
    // With three frames the ramp is cut to one frame at each end, leaving the middle frame
    // untouched.
    EXPECT_EQ(short_one, (std::vector<float>{0.0f, 1.0f, 0.0f}));
}

TEST(ThemeSynth, NoiseIsRepeatableAndInRange) {
    // Two sources with the same seed must give the same sequence; values lie in [-1, 1).
    theme::NoiseSource a(1234), b(1234), zero(0);
    std::set<float> seen;
    for (int i = 0; i < 1000; i++) {
        const float v = a.next();
        EXPECT_EQ(v, b.next());
        EXPECT_GE(v, -1.0f);
        EXPECT_LT(v, 1.0f);
        seen.insert(v);
        EXPECT_NE(zero.next(), -1.0f); // a zero state would stay zero, which reads as -1
    }
    // More than 990 distinct values in 1000 draws rules out a short cycle.
    EXPECT_GT(seen.size(), 990u);
}

// ---- The composer's notation --------------------------------------------------------------

TEST(ThemeNotation, PitchNamesBecomeXmNotes) {
    const struct {
        const char *name;
        int note;
    } cases[] = {{"C0", 1}, {"C4", 49}, {"A4", 58}, {"C#5", 62}, {"Bb3", 47}, {"E2", 29}, {"B7", 96}};
    // Notes count from C0 = 1: octave × 12 + semitone + 1, so A4 is 48 + 9 + 1 = 58 and B7 is 96,
    // the highest note; C8 and Cb0 fall outside.
    for (const auto &c : cases) EXPECT_EQ(theme::pitch(c.name), c.note) << c.name;
    for (const char *bad : {"", "C", "H4", "C8", "Cb0", "C#", "A44", "a4"})
        EXPECT_THROW(theme::pitch(bad), std::invalid_argument) << bad;
}

TEST(ThemeNotation, ChordRootsFallInTheOctaveFromTheLowestNote) {
    const struct {
        const char *chord, *lowest;
        int root;
    } cases[] = {
        {"Am", "E2", 34},                   // A2
        {"E", "E2", 29},                    // the lowest note itself
        {"D", "E2", 39},                    // D3: just below the octave's end
        {"F", "F3", 42},  {"Eb", "F3", 52}, // Eb4
    };
    // The root is placed in the octave starting at the lowest note: D from E2 (29) is D2 = 27, too
    // low, so D3 = 39; Eb from F3 (42) is 40, so 52.
    for (const auto &c : cases)
        EXPECT_EQ(theme::chord(c.chord).root_from(theme::pitch(c.lowest)), c.root)
            << c.chord << " from " << c.lowest;
    // The arpeggio parameter holds the two intervals in semitones as nibbles: minor third 3 and
    // fifth 7 give 0x37.
    EXPECT_EQ(theme::chord("Am").arpeggio(), 0x37); // minor third, fifth
    EXPECT_EQ(theme::chord("F").arpeggio(), 0x47);  // major third, fifth
    for (const char *bad : {"", "Amaj", "X", "mA"})
        EXPECT_THROW(theme::chord(bad), std::invalid_argument) << bad;
}

// Rows past the given list are expected empty, so a call with a short list also checks that
// nothing was written later in the channel.
void expect_cells(const theme::PatternGrid &grid, int channel, const std::vector<xm::Cell> &rows) {
    for (int row = 0; row < theme::pattern_rows; row++) {
        const xm::Cell expected = row < static_cast<int>(rows.size()) ? rows[row] : xm::Cell{};
        const xm::Cell &got = grid.at(row, channel);
        EXPECT_TRUE(got == expected) << "row " << row << ": note " << int(got.note) << " instrument "
                                     << int(got.instrument) << " volume " << int(got.volume) << " effect "
                                     << int(got.effect) << " param " << int(got.param);
    }
}

TEST(ThemeNotation, MelodyBecomesNotesGlidesVibratoFadesAndReleases) {
    theme::PatternGrid grid(2);
    const theme::Phrasing phrasing{7, 0x08, 0x53, 3, 6, 0x02, 3};
    // Durations are in rows: C5 takes rows 0–1, the glide to E5 rows 2–9, the rest rows 10–11, and
    // after the bar mark A4 takes rows 12–17 and the rest starts at 18.
    theme::write_melody(grid, 1, 0, "C5:2 ~E5:8 r:2 | A4:6 r:2", phrasing);
    expect_cells(grid, 1,
                 {
                     {61, 7},               // 0: C5 with its instrument
                     {},                    //
                     {65, 0, 0, 0x3, 0x08}, // 2: glide to E5, no instrument: no restart
                     {0, 0, 0, 0x3, 0x00},  // 3: four semitones take two rows at speed 8
                     {},                    // 4: plain until the third row
                     {0, 0, 0, 0x4, 0x53},  // 5: vibrato
                     {0, 0, 0, 0x4, 0x53},  //
                     {0, 0, 0, 0xA, 0x02},  // 7: the last three rows before a rest fade
                     {0, 0, 0, 0xA, 0x02},  //
                     {0, 0, 0, 0xA, 0x02},  //
                     {xm::key_off},         // 10: the rest releases the note
                     {},                    //
                     {58, 7},               // 12: A4
                     {},                    //
                     {},                    //
                     {0, 0, 0, 0xA, 0x02},  // 15: the fade wins over vibrato
                     {0, 0, 0, 0xA, 0x02},  //
                     {0, 0, 0, 0xA, 0x02},  //
                     {xm::key_off},         // 18
                 });
    expect_cells(grid, 0, {}); // other channels untouched
}

TEST(ThemeNotation, MalformedMelodiesAreRejected) {
    const theme::Phrasing phrasing{7, 0x08, 0x53, 3, 6, 0x02, 3};
    // Covers a glide with no note before it, a line longer than the pattern, a missing or zero
    // length, a rest without a length and an unknown pitch.
    for (const char *bad : {"~C5:4", "C5:60 D5:5", "C5", "C5:0", "r:", "X5:2"}) {
        theme::PatternGrid grid(1);
        EXPECT_THROW(theme::write_melody(grid, 0, 0, bad, phrasing), std::invalid_argument) << bad;
    }
}

TEST(ThemeNotation, EchoRepeatsTheLineLaterWithItsOwnInstrument) {
    theme::PatternGrid grid(2);
    // A source line in channel 0: a note with instrument 7, a glide without instrument, and a key
    // off near the pattern's end.
    grid.at(0, 0) = {61, 7, 0, 0x4, 0x53};
    grid.at(4, 0) = {65, 0, 0, 0x3, 0x08};
    grid.at(62, 0) = {xm::key_off};
    // Copies channel 0 into channel 1 three rows later, replacing each named instrument with 9;
    // cells without an instrument keep 0.
    theme::write_echo(grid, 0, 1, 3, 9);
    std::vector<xm::Cell> echo(8);
    echo[0] = {xm::key_off}; // the previous pattern's echo is cut
    echo[3] = {61, 9, 0, 0x4, 0x53};
    echo[7] = {65, 0, 0, 0x3, 0x08};
    expect_cells(grid, 1, echo); // row 62 would land past the pattern and is dropped
}

TEST(ThemeNotation, DrumBassAndArpeggioBars) {
    theme::PatternGrid grid(3);
    // Bar 1 covers rows 16–31; each character is one row, dots stay empty.
    theme::write_drum_bar(grid, 0, 1, "x.X.5.O.........", 3, 4);
    std::vector<xm::Cell> drums(24);
    drums[16] = {49, 3};            // a hit at the instrument's volume
    drums[18] = {49, 3, 0x10 + 64}; // full volume
    drums[20] = {49, 3, 0x10 + 35}; // 5 x 7
    drums[22] = {49, 4};            // the accent instrument
    expect_cells(grid, 0, drums);

    // Traced from the expected cells: R is the root A2 (34), ^ a key off, O the root an octave up
    // (46), F the fifth (34 + 7 = 41), and / glides to the second chord's root F2 (30).
    theme::write_bass_bar(grid, 1, 0, "R^OF/...........", theme::chord("Am"), theme::chord("F"), 5);
    std::vector<xm::Cell> bass = {{34, 5}, {xm::key_off}, {46, 5}, {41, 5}, {30, 0, 0, 0x3, 0x20}};
    // The first slide row carries speed 0x20; later rows repeat the portamento with parameter 0,
    // which continues at the same speed.
    bass.resize(16, {0, 0, 0, 0x3, 0x00}); // the glide to F2 goes on to the end of the bar
    expect_cells(grid, 1, bass);

    // Bar 3 covers rows 48–63, so the strikes at offsets 2 and 10 land on rows 50 and 58, with
    // volume column 0x10 + 20.
    theme::write_arp_bar(grid, 2, 3, "..x.......x.....", theme::chord("Am"), 6, 20);
    std::vector<xm::Cell> arp(64);
    arp[50] = {46, 6, 0x10 + 20, 0x0, 0x37}; // A3, nothing before the first strike
    for (int row = 51; row < 64; row++) arp[row] = {0, 0, 0, 0x0, 0x37};
    arp[58] = {46, 6, 0x10 + 20, 0x0, 0x37};
    expect_cells(grid, 2, arp);

    // Rejected: patterns of 1 and 17 characters instead of 16, and an unknown character.
    for (const char *bad : {"x", "x.x.x.x.x.x.x.x.x", "x.x.x.x.x.x.x.q."})
        EXPECT_THROW(theme::write_drum_bar(grid, 0, 0, bad, 3), std::invalid_argument) << bad;
    // Bar 4 would start past the pattern's last row.
    EXPECT_THROW(theme::write_drum_bar(grid, 0, 4, "x...............", 3), std::invalid_argument);
    // An accent mark is rejected when no accent instrument is given.
    EXPECT_THROW(theme::write_drum_bar(grid, 0, 0, "O...............", 3),
                 std::invalid_argument); // no accent
}

// ---- The theme ----------------------------------------------------------------------------

const Bytes &theme_image() {
    // Composed once and shared by every test below, so the theme tests read the same image.
    static const Bytes image = compose_theme_xm();
    return image;
}

const ReadModule &theme() {
    // Parsed once; any failed check inside the reader is reported in the first test that calls
    // this.
    static const ReadModule m = read_module(theme_image());
    return m;
}

// Calls `visit(pattern, row, channel, cell)` for every cell of every pattern.
void each_cell(const std::function<void(int, int, int, const xm::Cell &)> &visit) {
    const ReadModule &m = theme();
    for (int p = 0; p < m.pattern_count; p++)
        for (int row = 0; row < m.pattern_rows[p]; row++)
            for (int ch = 0; ch < m.channels; ch++) visit(p, row, ch, m.patterns[p][row * m.channels + ch]);
}

bool is_drum(int instrument) {
    // Drum instruments are the contiguous numbers from kick to open_hat.
    return instrument >= theme::kick && instrument <= theme::open_hat;
}

TEST(Theme, IsALinearXmOfSixToEightChannelsAtAnArcadeTempo) {
    const ReadModule &m = theme();
    EXPECT_EQ(m.end, theme_image().size());
    EXPECT_EQ(m.signature, "Extended Module: ");
    EXPECT_EQ(m.marker, 0x1A);
    EXPECT_EQ(m.version, 0x0104);
    // Bit 0 of the flags selects the linear frequency table.
    EXPECT_EQ(m.flags & 1, 1);
    EXPECT_GE(m.channels, 6);
    EXPECT_LE(m.channels, 8);
    EXPECT_GE(m.bpm, 125);
    EXPECT_LE(m.bpm, 140);
    EXPECT_GE(m.speed, 1);
    ASSERT_GT(m.song_length, 0);
    EXPECT_LT(m.restart, m.song_length);
    // Every order used by the song must name an existing pattern.
    for (int i = 0; i < m.song_length; i++) EXPECT_LT(m.orders[i], m.pattern_count) << "order " << i;
    EXPECT_EQ(m.instrument_count, theme::echo); // the last instrument number
}

TEST(Theme, PlaysAtOneTempoForOverAMinuteBeforeItLoops) {
    const ReadModule &m = theme();
    // Speed and BPM effects may only restate the header's values, so the length is rows x row time.
    each_cell([&](int p, int row, int ch, const xm::Cell &c) {
        if (c.effect != xm::set_speed) return;
        EXPECT_TRUE(c.param == m.speed || c.param == m.bpm)
            << "pattern " << p << " row " << row << " ch " << ch;
    });
    long rows = 0;
    // Sums rows over the played orders, counting a repeated pattern each time it is played.
    for (int i = 0; i < m.song_length; i++) rows += m.pattern_rows[m.orders[i]];
    // Valid only because the check above keeps the tempo fixed: rows × speed × 2.5 / BPM.
    const double seconds = rows * m.speed * 2.5 / m.bpm;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);
    EXPECT_DOUBLE_EQ(seconds, xm::nominal_seconds(compose_theme()));
}

TEST(Theme, EveryInstrumentHasAVolumeEnvelopeAFadeOutAndASample) {
    for (const ReadInstrument &in : theme().instruments) {
        SCOPED_TRACE(in.name);
        // Bit 0 of the volume type turns the envelope on and bit 1 enables sustain.
        EXPECT_EQ(in.volume_type & 1, 1);
        ASSERT_GE(in.volume_point_count, 2);
        ASSERT_LE(in.volume_point_count, 12);
        EXPECT_EQ(in.volume_points[0].tick, 0);
        for (int i = 1; i < in.volume_point_count; i++)
            EXPECT_GT(in.volume_points[i].tick, in.volume_points[i - 1].tick);
        for (int i = 0; i < in.volume_point_count; i++) EXPECT_LE(in.volume_points[i].value, 64);
        if (in.volume_type & 2) {
            EXPECT_LT(in.volume_sustain, in.volume_point_count);
        }
        // Whether or not it sustains, every envelope ends in silence.
        EXPECT_EQ(in.volume_points[in.volume_point_count - 1].value, 0);
        EXPECT_GT(in.fadeout, 0);
        // Exactly one sample per instrument, which later tests take with samples.at(0).
        ASSERT_EQ(in.sample_count, 1);
        EXPECT_GT(in.samples[0].values.size(), 0u);
    }
}

TEST(Theme, SamplesAreLoudAndUnclippedAndLoopInsideThemselves) {
    for (const ReadInstrument &in : theme().instruments) {
        const ReadSample &s = in.samples.at(0);
        SCOPED_TRACE(in.name);
        // Only 16-bit data is accepted, so the peaks below are on the 16-bit scale.
        ASSERT_TRUE(s.type & 0x10);
        int peak = 0;
        for (int v : s.values) peak = std::max(peak, std::abs(v));
        // The peak must exceed 16000 and stay below 32767, the largest 16-bit value.
        EXPECT_GT(peak, 16000);
        EXPECT_LT(peak, 32767);
        // A nonzero loop type requires the loop to end inside the sample data.
        if (s.type & 3) {
            EXPECT_LE(s.loop_start_bytes + s.loop_length_bytes, s.length_bytes);
        }
        EXPECT_LE(s.volume, 64);
    }
}

// A looped wave holds whole periods of middle C when C-4 plays it at the rate its tuning gives.
TEST(Theme, LoopedWavesAreTunedToConcertPitch) {
    int looped = 0;
    for (const ReadInstrument &in : theme().instruments) {
        const ReadSample &s = in.samples.at(0);
        if (!(s.type & 3)) continue;
        SCOPED_TRACE(in.name);
        looped++;
        // The playback rate of C-4 from the sample's relative note and finetune, as in the tuning
        // test.
        const double rate = 8363.0 * std::pow(2.0, (s.relative_note + s.finetune / 128.0) / 12.0);
        // Loop frames are half the loop bytes; periods = frames × 261.6256 / rate, so a 128-frame
        // loop at 33488 Hz holds one period.
        const double periods = (s.loop_length_bytes / 2) * 261.6256 / rate;
        EXPECT_GE(periods, 0.99);
        // Within 10 cents: a wrong octave or semitone is far outside.
        EXPECT_NEAR(periods / std::round(periods), 1.0, 0.006) << periods << " periods";
    }
    EXPECT_EQ(looped, 5); // bass, lead, arp, pad, echo
}

TEST(Theme, UsesArpeggioPortamentoVibratoAndVolumeSlides) {
    std::set<int> effects;
    each_cell([&](int, int, int, const xm::Cell &c) {
        // Effect 0 with a nonzero parameter is an arpeggio, so a cell counts when either field is
        // set; a fully empty cell does not.
        if (c.effect != 0 || c.param != 0) effects.insert(c.effect);
    });
    for (int wanted : {xm::arpeggio, xm::tone_portamento, xm::vibrato, xm::volume_slide})
        EXPECT_EQ(effects.count(wanted), 1u) << "effect " << wanted;
}

// No position jump, pattern break or pattern loop: the song ends on its last order, so a
// player that plays it once stops there and a looping player goes to the restart position.
TEST(Theme, NeverJumpsSoItEndsOnItsLastOrder) {
    each_cell([&](int p, int row, int ch, const xm::Cell &c) {
        // 0xB is position jump and 0xD pattern break; for 0xE the high parameter nibble 6 selects
        // pattern loop.
        const bool jump = c.effect == 0xB || c.effect == 0xD || (c.effect == 0xE && (c.param >> 4) == 6);
        EXPECT_FALSE(jump) << "pattern " << p << " row " << row << " channel " << ch;
    });
}

// With a zero nibble players disagree about the arpeggio; both intervals are always named.
TEST(Theme, ArpeggiosNameTwoIntervals) {
    int arpeggio_rows = 0;
    each_cell([&](int p, int row, int, const xm::Cell &c) {
        // A zero parameter with effect 0 is an empty cell, not an arpeggio.
        if (c.effect != xm::arpeggio || c.param == 0) return;
        arpeggio_rows++;
        EXPECT_NE(c.param & 0xF0, 0) << "pattern " << p << " row " << row;
        EXPECT_NE(c.param & 0x0F, 0) << "pattern " << p << " row " << row;
    });
    // Guards against the check passing because no arpeggio exists at all.
    EXPECT_GT(arpeggio_rows, 0);
}

// Any pattern may follow any other (the restart position in particular, after a player has reset
// every channel), so a channel's first note in a pattern names its instrument and never glides,
// and every later glide has a note to start from.
TEST(Theme, EveryPatternStartsItsVoicesAfresh) {
    const ReadModule &m = theme();
    for (int p = 0; p < m.pattern_count; p++) {
        for (int ch = 0; ch < m.channels; ch++) {
            // Tracks per channel whether any note has sounded yet in this pattern; empty cells and
            // key offs do not count.
            bool sounding = false;
            for (int row = 0; row < m.pattern_rows[p]; row++) {
                const xm::Cell &c = m.patterns[p][row * m.channels + ch];
                if (c.note == 0 || c.note == xm::key_off) continue;
                if (!sounding) {
                    EXPECT_NE(c.instrument, 0) << "pattern " << p << " channel " << ch << " row " << row;
                    EXPECT_NE(c.effect, xm::tone_portamento) << "pattern " << p << " channel " << ch;
                }
                sounding = true;
            }
        }
    }
}

// The tune is in A minor: every pitched note is in the A harmonic minor scale, and each one,
// moved by its sample's relative note, stays inside the range players can sound.
TEST(Theme, PitchedNotesKeepToTheKeyAndTheSamplesRange) {
    // Pitch classes of A, B, C, D, E, F, G and G sharp.
    const std::set<int> a_harmonic_minor = {9, 11, 0, 2, 4, 5, 7, 8}; // pitch classes, C = 0
    const ReadModule &m = theme();
    std::vector<int> instrument_of(m.channels, 0);
    int pitched = 0;
    each_cell([&](int p, int row, int ch, const xm::Cell &c) {
        // The last instrument named on a channel carries over to later rows and patterns, as
        // each_cell visits patterns in order.
        if (c.instrument) instrument_of[ch] = c.instrument;
        if (c.note == 0 || c.note == xm::key_off || instrument_of[ch] == 0) return;
        const int instrument = instrument_of[ch];
        // The note as the sample will sound it, shifted by the relative note, must stay in 1 to
        // 119.
        const int shifted = c.note + m.instruments.at(instrument - 1).samples.at(0).relative_note;
        EXPECT_GE(shifted, 1) << "pattern " << p << " row " << row;
        EXPECT_LE(shifted, 119) << "pattern " << p << " row " << row;
        if (is_drum(instrument)) return;
        pitched++;
        // Since C0 is note 1, (note - 1) % 12 gives the pitch class with C = 0.
        EXPECT_EQ(a_harmonic_minor.count((c.note - 1) % 12), 1u)
            << "pattern " << p << " row " << row << " ch " << ch;
    });
    // The count ensures the key check covered a real melody rather than a few notes.
    EXPECT_GT(pitched, 500);
}

TEST(Theme, ComposesTheSameFileEveryTime) {
    // A fresh composition must match the cached image byte for byte.
    EXPECT_EQ(compose_theme_xm(), theme_image());
}

} // namespace
