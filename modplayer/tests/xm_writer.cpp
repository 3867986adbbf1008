/*
 * Serializes XM module specs into the byte layout of an XM file: a fixed header and 256-entry
 * order table, then packed patterns and instruments with their sample headers and sample data.
 * XmSpec::bytes drives the layout and picks the section order from the version, while
 * put_instrument collects sample data in a side buffer that the caller places. The other helpers
 * encode sample data as deltas or 4-bit ADPCM, prefix a module with filler bytes, and build
 * ready-made instruments and cells.
 */
#include "xm_writer.h"

#include "byte_writer.h"

namespace {

// Mask form with only the fields that are set; an empty cell is the mask alone.
void put_cell(std::vector<std::uint8_t> &out, const XmCellSpec &c) {
    // Bit k of the mask is set for each nonzero field, so a zero field cannot be written. For
    // example, note 49 with effect 15 and param 3 gives mask 0x99 followed by 49, 15, 3.
    const int fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
    int mask = 0x80;
    for (int k = 0; k < 5; ++k) mask |= fields[k] ? 1 << k : 0;
    put8(out, mask);
    for (int k = 0; k < 5; ++k) {
        if (fields[k]) put8(out, fields[k]);
    }
}

void put_pattern(std::vector<std::uint8_t> &out, const XmPatternSpec &p, int channels, int version) {
    // Non-empty raw bytes are used verbatim; otherwise an all-empty rows×channels grid is filled,
    // a later cell at the same spot replacing an earlier one. Each cell's row and channel must lie
    // inside the grid.
    std::vector<std::uint8_t> packed = p.raw;
    if (packed.empty()) {
        std::vector<XmCellSpec> grid(static_cast<std::size_t>(p.rows) * channels);
        for (const auto &placed : p.cells) grid[placed.row * channels + placed.channel] = placed.cell;
        for (const XmCellSpec &c : grid) put_cell(packed, c);
    }
    // Up to 0x0102 the header is 8 bytes with rows minus one in a byte; later it is 9 bytes with a
    // 16-bit count, so 64 rows is stored as 63 or as 64.
    if (version <= 0x0102) {
        put32(out, 8);
        put8(out, 0);
        put8(out, p.rows - 1);
    } else {
        put32(out, 9);
        put8(out, 0);
        put16(out, p.rows);
    }
    put16(out, static_cast<int>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
}

void put_envelope_points(std::vector<std::uint8_t> &out, const XmEnvelopeSpec &e) {
    // Exactly 12 points are always written: missing ones become zeros and extras are dropped.
    for (std::size_t k = 0; k < 12; ++k) {
        put16(out, k < e.points.size() ? e.points[k].first : 0);
        put16(out, k < e.points.size() ? e.points[k].second : 0);
    }
}

int stored_count(const XmEnvelopeSpec &e) {
    // A negative count means the number of points given; otherwise the stored count may disagree
    // with the points.
    return e.count >= 0 ? e.count : static_cast<int>(e.points.size());
}

// The instrument with its sample headers; its samples' data go to `data`.
void put_instrument(std::vector<std::uint8_t> &out, std::vector<std::uint8_t> &data,
                    const XmInstrumentSpec &i) {
    const int samples = i.sample_count >= 0 ? i.sample_count : static_cast<int>(i.samples.size());
    // When no size is given, 29 is used without samples and 263 with them.
    const long size = i.header_size >= 0 ? i.header_size : (i.samples.empty() ? 29 : 263);
    std::vector<std::uint8_t> h;
    put32(h, static_cast<unsigned long>(size));
    put_text(h, i.name, 22);
    put8(h, 0);
    put16(h, samples);
    put32(h, 40);
    h.insert(h.end(), i.mapping.begin(), i.mapping.end());
    put_envelope_points(h, i.volume);
    put_envelope_points(h, i.pan);
    put8(h, stored_count(i.volume));
    put8(h, stored_count(i.pan));
    for (int v : {i.volume.sustain, i.volume.loop_start, i.volume.loop_end, i.pan.sustain, i.pan.loop_start,
                  i.pan.loop_end, i.volume.type, i.pan.type, i.vibrato_type, i.vibrato_sweep, i.vibrato_depth,
                  i.vibrato_rate})
        put8(h, v);
    put16(h, i.fadeout);
    // The header is as long as its size says: cut, or padded with zeros.
    h.resize(static_cast<std::size_t>(size), 0);
    out.insert(out.end(), h.begin(), h.end());
    // A header shorter than 30 bytes or a zero sample count writes no sample headers or data.
    // Otherwise headers follow for every entry in samples, whatever count was stored.
    if (size < 30 || samples == 0) return;
    for (const XmSampleSpec &s : i.samples) {
        put32(out, s.length >= 0 ? static_cast<unsigned long>(s.length) : s.data.size());
        put32(out, s.loop_start);
        put32(out, s.loop_length);
        put8(out, s.volume);
        put8(out, s.finetune);
        put8(out, s.type);
        put8(out, s.pan);
        put8(out, s.relative_note);
        put8(out, s.reserved);
        put_text(out, s.name, 22);
    }
    // All headers come first, and the data then goes to `data` in sample order for the caller to
    // place.
    for (const XmSampleSpec &s : i.samples) data.insert(data.end(), s.data.begin(), s.data.end());
}

} // namespace

std::vector<std::uint8_t> XmSpec::bytes() const {
    std::vector<std::uint8_t> out;
    put_text(out, "Extended Module: ", 17);
    put_text(out, title, 20);
    put8(out, 0x1A);
    put_text(out, tracker, 20);
    put16(out, version);
    put32(out, static_cast<unsigned long>(header_size));
    put16(out, song_length >= 0 ? song_length : static_cast<int>(orders.size()));
    put16(out, restart);
    put16(out, channels);
    put16(out, pattern_count >= 0 ? pattern_count : static_cast<int>(patterns.size()));
    put16(out, instrument_count >= 0 ? instrument_count : static_cast<int>(instruments.size()));
    put16(out, flags);
    put16(out, tempo);
    put16(out, bpm);
    for (std::size_t n = 0; n < 256; ++n) put8(out, n < orders.size() ? orders[n] : 0);
    // The header size counts from offset 60; a larger one leaves a gap before the patterns.
    out.resize(static_cast<std::size_t>(60 + header_size), 0);
    std::vector<std::uint8_t> data;
    // Before 0x0104 all instruments come first, then the patterns, and all sample data last.
    if (version < 0x0104) {
        for (const XmInstrumentSpec &i : instruments) put_instrument(out, data, i);
        for (const XmPatternSpec &p : patterns) put_pattern(out, p, channels, version);
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }
    // From 0x0104 the patterns come first, and each instrument is directly followed by its own
    // sample data.
    for (const XmPatternSpec &p : patterns) put_pattern(out, p, channels, version);
    for (const XmInstrumentSpec &i : instruments) {
        put_instrument(out, data, i);
        out.insert(out.end(), data.begin(), data.end());
        data.clear();
    }
    return out;
}

// Each byte is the difference from the previous value, starting from 0, so 60, 60, -60 gives 60,
// 0, -120.
std::vector<std::uint8_t> delta8(const std::vector<int> &values) {
    std::vector<std::uint8_t> out;
    int previous = 0;
    for (int v : values) {
        put8(out, v - previous);
        previous = v;
    }
    return out;
}

std::vector<std::uint8_t> delta16(const std::vector<int> &values) {
    std::vector<std::uint8_t> out;
    int previous = 0;
    for (int v : values) {
        put16(out, v - previous);
        previous = v;
    }
    return out;
}

// The 16 table bytes come first, then two indices per byte with the low nibble first; with an odd
// count the last high nibble is zero. For example, {1, 2, 3} gives 0x21, 0x03.
std::vector<std::uint8_t> adpcm4(const std::array<int, 16> &deltas, const std::vector<int> &indices) {
    std::vector<std::uint8_t> out;
    for (int d : deltas) put8(out, d);
    for (std::size_t k = 0; k < indices.size(); k += 2)
        put8(out, (indices[k] & 0x0F) | (k + 1 < indices.size() ? (indices[k + 1] & 0x0F) << 4 : 0));
    return out;
}

// The module starts at `offset` after the four fixed bytes; an offset of 4 or less puts it
// straight after them.
std::vector<std::uint8_t> unreal_package(const std::vector<std::uint8_t> &module, int offset) {
    std::vector<std::uint8_t> out = {0xC1, 0x83, 0x2A, 0x9E};
    // Filler that holds no part of the XM text.
    while (static_cast<int>(out.size()) < offset) put8(out, 0x20 + out.size() % 7);
    out.insert(out.end(), module.begin(), module.end());
    return out;
}

XmInstrumentSpec looping_instrument() {
    XmInstrumentSpec i;
    XmSampleSpec s;
    std::vector<int> wave(32);
    // Square wave of 16 samples at 60 and 16 at -60, delta-encoded, with a 32-sample loop length
    // covering the whole sample.
    for (int n = 0; n < 32; ++n) wave[n] = n < 16 ? 60 : -60;
    s.data = delta8(wave);
    s.loop_length = 32;
    s.type = 1;
    i.samples = {s};
    return i;
}

void put(XmSpec &spec, int row, int channel, XmCellSpec cell) {
    // The spec must already hold at least one pattern.
    spec.patterns[0].cells.push_back({row, channel, cell});
}
