/*
 * Assembles an S3M module in memory from the spec structs: header, channel settings, orders, a
 * zeroed parapointer table and optional panning, then instrument records, patterns and sample
 * data, each started on a 16-byte boundary. bytes() reserves the instrument records and pointer
 * slots first and fills them in once each pattern's and sample's offset is known. Pointers are
 * paragraph numbers (offset / 16).
 */
#include "s3m_writer.h"

#include "byte_writer.h"

namespace {

constexpr std::size_t HEADER_SIZE = 96, INSTRUMENT_SIZE = 80;

// Pads to the next 16-byte boundary, where parapointers can point.
void align(std::vector<std::uint8_t> &out) {
    while (out.size() % 16 != 0) put8(out, 0);
}

// Overwrites two bytes already in out, low byte first, so out must already reach at + 1.
void set16(std::vector<std::uint8_t> &out, std::size_t at, long v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::vector<std::uint8_t> packed(const S3mPatternSpec &p) {
    if (!p.raw.empty()) return p.raw;
    std::vector<std::uint8_t> out;
    // Each row writes its cells in the order they sit in cells; cells whose row falls outside 0 to
    // 63 are never written.
    for (int row = 0; row < 64; ++row) {
        for (const auto &placed : p.cells) {
            if (placed.row != row) continue;
            const S3mCellSpec &c = placed.cell;
            // A cell with only an instrument still takes the note flag, and its missing note is
            // written as 255.
            const bool note = c.note >= 0 || c.instrument > 0;
            // Channel in the low bits, 0x20 for note and instrument, 0x40 for volume, 0x80 for
            // effect: channel 2 with a note and an effect gives 0xA2.
            put8(out,
                 placed.channel | (note ? 0x20 : 0) | (c.volume >= 0 ? 0x40 : 0) | (c.effect ? 0x80 : 0));
            if (note) {
                put8(out, c.note >= 0 ? c.note : 255);
                put8(out, c.instrument);
            }
            if (c.volume >= 0) put8(out, c.volume);
            if (c.effect) {
                put8(out, c.effect);
                put8(out, c.param);
            }
        }
        put8(out, 0);
    }
    return out;
}

long frames_of(const S3mSampleSpec &s) {
    if (s.length >= 0) return s.length;
    // Bit 2 marks 16-bit data at two bytes a frame, so 32 bytes count as 16 frames.
    return static_cast<long>((s.flags & 4) ? s.data.size() / 2 : s.data.size());
}

void put_instrument(std::vector<std::uint8_t> &out, const S3mSampleSpec &s, long data_at) {
    put8(out, s.type);
    put_text(out, s.filename, 12);
    // Split as a high byte then a low word: offset 0x123450 gives pointer 0x12345, written as 0x01
    // and then 0x2345.
    const long pointer = data_at / 16;
    put8(out, static_cast<int>(pointer >> 16));
    put16(out, static_cast<int>(pointer & 0xFFFF));
    put32(out, static_cast<unsigned long>(frames_of(s)));
    put32(out, s.loop_start);
    put32(out, s.loop_end);
    put8(out, s.volume);
    put8(out, 0);
    put8(out, 0);
    put8(out, s.flags);
    put32(out, s.c2spd);
    put_text(out, "", 12);
    put_text(out, s.name, 28);
    put_text(out, s.id, 4);
}

} // namespace

std::array<std::uint8_t, 32> S3mSpec::channels(int n) {
    std::array<std::uint8_t, 32> settings{};
    settings.fill(255);
    // Channel 0 gets 0, 1 gets 8, 2 gets 1, 3 gets 9; channels from n on stay 255.
    for (int c = 0; c < n; ++c) settings[c] = static_cast<std::uint8_t>(c / 2 + (c % 2 ? 8 : 0));
    return settings;
}

int S3mSpec::instrument_pointer_at(int i) const {
    // The pointer table follows the 96-byte header and the order list, at two bytes a pointer,
    // instruments before patterns.
    return static_cast<int>(HEADER_SIZE + orders.size()) + 2 * i;
}

int S3mSpec::pattern_pointer_at(int p) const {
    return instrument_pointer_at(static_cast<int>(samples.size())) + 2 * p;
}

std::vector<std::uint8_t> S3mSpec::bytes() const {
    std::vector<std::uint8_t> out;
    put_text(out, title, 28);
    put8(out, 0x1A);
    put8(out, 16); // S3M module
    put16(out, 0);
    put16(out, static_cast<int>(orders.size()));
    put16(out, static_cast<int>(samples.size()));
    put16(out, static_cast<int>(patterns.size()));
    put16(out, flags);
    put16(out, 0x1320); // tracker version
    put16(out, sample_format);
    put_text(out, "SCRM", 4);
    put8(out, global_volume);
    put8(out, speed);
    put8(out, tempo);
    put8(out, master_volume);
    put8(out, 0);
    put8(out, pan_marker);
    put_text(out, "", 10);
    out.insert(out.end(), channel_settings.begin(), channel_settings.end());
    out.insert(out.end(), orders.begin(), orders.end());
    const std::size_t pointers = out.size();
    // Zeroed slots, filled once the targets are placed.
    out.resize(pointers + 2 * (samples.size() + patterns.size()), 0);
    if (pan_marker == 252) out.insert(out.end(), panning.begin(), panning.end());
    align(out);

    // The instrument records, then the patterns, then the sample data, each on a boundary.
    const std::size_t records = out.size();
    out.resize(records + INSTRUMENT_SIZE * samples.size(), 0);
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        align(out);
        set16(out, pointers + 2 * (samples.size() + p), static_cast<long>(out.size() / 16));
        const std::vector<std::uint8_t> rows = packed(patterns[p]);
        // The stored length counts its own two bytes.
        put16(out, static_cast<int>(rows.size() + 2));
        out.insert(out.end(), rows.begin(), rows.end());
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        align(out);
        std::vector<std::uint8_t> record;
        // The data offset is only known after aligning, so the record is built here and copied
        // into its reserved slot.
        put_instrument(record, samples[i], static_cast<long>(out.size()));
        std::copy(record.begin(), record.end(),
                  out.begin() + static_cast<long>(records + INSTRUMENT_SIZE * i));
        set16(out, pointers + 2 * i, static_cast<long>((records + INSTRUMENT_SIZE * i) / 16));
        out.insert(out.end(), samples[i].data.begin(), samples[i].data.end());
    }
    return out;
}

int s3m_note(int octave, int semitone) {
    // The octave goes in the high nibble: octave 4, semitone 0 gives 0x40.
    return octave << 4 | semitone;
}

S3mSampleSpec looping_s3m_sample(int volume) {
    S3mSampleSpec s;
    for (int n = 0; n < 32; ++n) s.data.push_back(n < 16 ? 0xC0 : 0x40);
    s.loop_end = 32;
    s.flags = 1;
    s.volume = volume;
    return s;
}

void put(S3mSpec &spec, int row, int channel, S3mCellSpec cell) {
    // Needs at least one pattern, as the default spec has.
    spec.patterns[0].cells.push_back({row, channel, cell});
}
