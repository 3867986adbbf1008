/*
 * Serialises an ItSpec into IT file bytes: the 192-byte header with channel pans, volumes and
 * orders, then one 32-bit parapointer per instrument, sample and pattern, then the parts. bytes()
 * gathers the parts in a separate buffer, so each parapointer is the end of the pointer table plus
 * the part's offset in that buffer. Patterns are packed before any sample header is written,
 * because each header stores where its data begins, after all patterns. Counts and lengths left at
 * -1 are derived from what is given; other values are stored as given, even when they disagree
 * with the parts.
 */
#include "it_writer.h"

#include "byte_writer.h"

namespace {

// 64 fixed bytes, then 64 channel pans and 64 channel volumes; the order list starts here.
constexpr int HEADER_SIZE = 192;
// Must equal what put_sample_header writes, since bytes() places the sample data past
// samples.size() headers of this size.
constexpr int SAMPLE_HEADER_SIZE = 80;
constexpr int ENVELOPE_POINTS = 25;

// A negative count stores the actual number, e.g. stored(-1, 3) = 3; zero or more is stored as
// given.
int stored(int count, std::size_t given) {
    return count >= 0 ? count : static_cast<int>(given);
}

void put_keyboard(std::vector<std::uint8_t> &out, const ItInstrumentSpec &i) {
    for (std::size_t n = 0; n < 120; ++n) {
        // Notes past the given keyboard map to themselves and sample 1, so an empty keyboard gives
        // (n, 1) for all 120 notes.
        put8(out, n < i.keyboard.size() ? i.keyboard[n].first : static_cast<int>(n));
        put8(out, n < i.keyboard.size() ? i.keyboard[n].second : 1);
    }
}

void put_envelope(std::vector<std::uint8_t> &out, const ItEnvelopeSpec &e) {
    put8(out, e.flags);
    put8(out, stored(e.count, e.points.size()));
    for (int v : {e.loop_start, e.loop_end, e.sustain_start, e.sustain_end}) put8(out, v);
    // Always 25 node slots of a value byte then a 16-bit tick, zero-filled past the points,
    // whatever count was stored.
    for (std::size_t k = 0; k < ENVELOPE_POINTS; ++k) {
        put8(out, k < e.points.size() ? e.points[k].second : 0);
        put16(out, k < e.points.size() ? e.points[k].first : 0);
    }
    put8(out, 0);
}

void put_new_instrument(std::vector<std::uint8_t> &out, const ItInstrumentSpec &i) {
    put_text(out, "IMPI", 4);
    put_text(out, i.file_name, 12);
    put8(out, 0);
    for (int v : {i.nna, i.dct, i.dca}) put8(out, v);
    put16(out, i.fadeout);
    for (int v :
         {i.pitch_pan_separation, i.pitch_pan_centre, i.global_volume, i.pan, i.random_volume, i.random_pan})
        put8(out, v);
    put16(out, 0x0214);
    put8(out, 1);
    put8(out, 0);
    put_text(out, i.name, 26);
    put8(out, i.cutoff);
    put8(out, i.resonance);
    put_text(out, "", 4); // MIDI channel, program and bank
    put_keyboard(out, i);
    put_envelope(out, i.volume);
    put_envelope(out, i.pan_envelope);
    put_envelope(out, i.pitch);
    put_text(out, "", 4);
}

// Only the volume envelope is written: its flags and loop bounds as bytes, and after the keyboard,
// 25 single-byte (tick, value) pairs.
void put_old_instrument(std::vector<std::uint8_t> &out, const ItInstrumentSpec &i) {
    put_text(out, "IMPI", 4);
    put_text(out, i.file_name, 12);
    put8(out, 0);
    const ItEnvelopeSpec &e = i.volume;
    for (int v : {e.flags, e.loop_start, e.loop_end, e.sustain_start, e.sustain_end}) put8(out, v);
    put16(out, 0);
    put16(out, i.fadeout);
    put8(out, i.nna);
    put8(out, i.duplicate_check);
    put16(out, 0x0100);
    put8(out, 1);
    put8(out, 0);
    put_text(out, i.name, 26);
    put_text(out, "", 6);
    put_keyboard(out, i);
    // The envelope sampled per tick, which readers ignore for the nodes after it.
    put_text(out, "", 200);
    for (std::size_t k = 0; k < ENVELOPE_POINTS; ++k) {
        // Unused node slots get tick 0xFF.
        put8(out, k < e.points.size() ? e.points[k].first : 0xFF);
        put8(out, k < e.points.size() ? e.points[k].second : 0);
    }
    put_text(out, "", 4);
}

long frames_of(const ItSampleSpec &s) {
    if (s.length >= 0) return s.length;
    // Bytes per frame: 2 with flag 2, doubled with flag 4; 400 bytes of 16-bit stereo give 100
    // frames.
    const long width = (s.flags & 2 ? 2 : 1) * (s.flags & 4 ? 2 : 1);
    return static_cast<long>(s.data.size()) / width;
}

void put_sample_header(std::vector<std::uint8_t> &out, const ItSampleSpec &s, unsigned long data_at) {
    put_text(out, "IMPS", 4);
    put_text(out, s.file_name, 12);
    put8(out, 0);
    for (int v : {s.global_volume, s.flags, s.volume}) put8(out, v);
    put_text(out, s.name, 26);
    put8(out, s.convert);
    put8(out, s.pan);
    // A spec's data_at of 0 or more replaces the place bytes() computed.
    for (unsigned long v : {static_cast<unsigned long>(frames_of(s)), s.loop_start, s.loop_end, s.c5_speed,
                            s.sustain_start, s.sustain_end, s.data_at >= 0 ? s.data_at : data_at})
        put32(out, v);
    for (int v : {s.vibrato_speed, s.vibrato_depth, s.vibrato_rate, s.vibrato_type}) put8(out, v);
}

std::vector<std::uint8_t> packed(const ItPatternSpec &p) {
    // Raw bytes go out unchanged, and the cells are then ignored.
    if (!p.raw.empty()) return p.raw;
    std::vector<std::uint8_t> out;
    for (int row = 0; row < p.rows; ++row) {
        for (const ItCellSpec &c : p.cells) {
            // Every row scans all cells, so the output follows row order whatever order the cells
            // were put in; cells outside 0..rows-1 are never written.
            if (c.row != row) continue;
            const int mask = (c.note >= 0 ? 1 : 0) | (c.instrument >= 0 ? 2 : 0) | (c.volume >= 0 ? 4 : 0) |
                             (c.effect >= 0 ? 8 : 0);
            // Bit 7 says a mask byte follows; channel k is stored as k + 1. A cell with only note
            // 60 on channel 0 gives 0x81 0x01 60.
            put8(out, 0x80 | (c.channel + 1));
            put8(out, mask);
            for (int v : {c.note, c.instrument, c.volume}) {
                if (v >= 0) put8(out, v);
            }
            if (c.effect >= 0) {
                put8(out, c.effect);
                put8(out, c.param);
            }
        }
        // A 0 byte ends each row, empty rows included.
        put8(out, 0);
    }
    return out;
}

} // namespace

ItSpec::ItSpec() {
    // Every channel defaults to pan 32 and volume 64.
    channel_pan.fill(32);
    channel_volume.fill(64);
}

long it_parapointer_offset(const ItSpec &spec, ItPart part, int k) {
    // The pointer table starts after the header and orders, with instruments first, then samples,
    // then patterns, 4 bytes each. With orders {0, 255}, one instrument and one sample, sample 0's
    // pointer is at 192 + 2 + 4 = 198 and pattern 0's is at 202.
    long at = HEADER_SIZE + static_cast<long>(spec.orders.size());
    if (part != ItPart::INSTRUMENT) at += 4 * static_cast<long>(spec.instruments.size());
    if (part == ItPart::PATTERN) at += 4 * static_cast<long>(spec.samples.size());
    return at + 4L * k;
}

std::vector<std::uint8_t> ItSpec::bytes() const {
    std::vector<std::uint8_t> out;
    put_text(out, "IMPM", 4);
    put_text(out, title, 26);
    put16(out, 0x1004); // pattern highlight
    put16(out, stored(order_count, orders.size()));
    put16(out, stored(instrument_count, instruments.size()));
    put16(out, stored(sample_count, samples.size()));
    put16(out, stored(pattern_count, patterns.size()));
    put16(out, created_with);
    put16(out, compatible_with);
    put16(out, flags);
    put16(out, special);
    for (int v : {global_volume, mixing_volume, speed, tempo, separation, pitch_wheel}) put8(out, v);
    put16(out, 0); // message length
    put32(out, 0); // message offset
    put32(out, 0); // reserved
    out.insert(out.end(), channel_pan.begin(), channel_pan.end());
    out.insert(out.end(), channel_volume.begin(), channel_volume.end());
    // The orders vector is written whole, even when order_count stores another number.
    out.insert(out.end(), orders.begin(), orders.end());

    // The parts follow the parapointers in the order instruments, sample headers, patterns, sample data.
    const std::size_t pointers = instruments.size() + samples.size() + patterns.size();
    // The first byte after the pointer table, where parts begins in the file.
    unsigned long at = static_cast<unsigned long>(out.size() + 4 * pointers);
    std::vector<std::uint8_t> parts;
    for (const ItInstrumentSpec &i : instruments) {
        put32(out, at + parts.size());
        if (i.old_format)
            put_old_instrument(parts, i);
        else
            put_new_instrument(parts, i);
    }
    // Sample data follows the instruments, all sample headers and every pattern, so its start is
    // summed before the first header is written.
    unsigned long data_at =
        at + static_cast<unsigned long>(parts.size() + SAMPLE_HEADER_SIZE * samples.size());
    std::vector<std::vector<std::uint8_t>> patterns_packed;
    for (const ItPatternSpec &p : patterns) {
        patterns_packed.push_back(packed(p));
        // 8 bytes of pattern head: 16-bit length, 16-bit rows and a 32-bit zero, as written below.
        data_at += 8 + static_cast<unsigned long>(patterns_packed.back().size());
    }
    for (const ItSampleSpec &s : samples) {
        put32(out, at + parts.size());
        put_sample_header(parts, s, data_at);
        // Advancing by the data's size in bytes places each sample's data right after the previous
        // one, in the order of the final loop.
        data_at += static_cast<unsigned long>(s.data.size());
    }
    for (std::size_t k = 0; k < patterns.size(); ++k) {
        put32(out, at + parts.size());
        // A given packed_length goes only into the head; the packed bytes are still written in
        // full, and data_at above counted their real size.
        const long size = patterns[k].packed_length >= 0 ? patterns[k].packed_length
                                                         : static_cast<long>(patterns_packed[k].size());
        put16(parts, static_cast<int>(size));
        put16(parts, patterns[k].rows);
        put32(parts, 0);
        parts.insert(parts.end(), patterns_packed[k].begin(), patterns_packed[k].end());
    }
    for (const ItSampleSpec &s : samples) parts.insert(parts.end(), s.data.begin(), s.data.end());
    out.insert(out.end(), parts.begin(), parts.end());
    return out;
}
