#include "theme/xm_writer.h"

#include <algorithm>
#include <stdexcept>

namespace xm {

namespace {

// Sizes of the fixed parts, counted from each part's own size field.
constexpr std::uint32_t module_header_size = 276;     // offset 60 to the end of the order table
constexpr std::uint32_t pattern_header_size = 9;      // size, packing type, rows, packed size
constexpr std::uint32_t instrument_header_size = 263; // with the 22 reserved bytes trackers write
constexpr std::uint32_t sample_header_size = 40;

constexpr int max_envelope_points = 12;
constexpr int max_samples_per_instrument = 16;

class Bytes {
  public:
    void u8(unsigned v) { b_.push_back(static_cast<std::uint8_t>(v)); }
    void le16(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void le32(std::uint32_t v) {
        le16(v & 0xFFFF);
        le16(v >> 16);
    }
    // A text field of exactly `width` bytes: cut or padded with zeros.
    void text(const std::string &s, std::size_t width) {
        for (std::size_t i = 0; i < width; i++) u8(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
    }
    void zeros(std::size_t n) { b_.insert(b_.end(), n, 0); }
    void append(const std::vector<std::uint8_t> &more) { b_.insert(b_.end(), more.begin(), more.end()); }
    std::size_t size() const { return b_.size(); }
    std::vector<std::uint8_t> take() { return std::move(b_); }

  private:
    std::vector<std::uint8_t> b_;
};

void require(bool condition, const char *what) {
    if (!condition) throw std::invalid_argument(what);
}

// Mask bits of a packed cell: a set bit says the field follows.
constexpr unsigned has_note = 1, has_instrument = 2, has_volume = 4, has_effect = 8, has_param = 16;

// A cell with all five fields is stored plainly (its note byte has bit 7 clear); any other cell
// as a mask byte with bit 7 set followed by the fields that are not 0.
void pack_cell(Bytes &out, const Cell &c) {
    unsigned mask = (c.note ? has_note : 0) | (c.instrument ? has_instrument : 0) |
                    (c.volume ? has_volume : 0) | (c.effect ? has_effect : 0) | (c.param ? has_param : 0);
    if (mask != 0x1F) out.u8(0x80 | mask);
    if (mask & has_note) out.u8(c.note);
    if (mask & has_instrument) out.u8(c.instrument);
    if (mask & has_volume) out.u8(c.volume);
    if (mask & has_effect) out.u8(c.effect);
    if (mask & has_param) out.u8(c.param);
}

void write_pattern(Bytes &out, const Pattern &p, int channels) {
    require(p.rows >= 1 && p.rows <= 256, "pattern rows must be 1..256");
    require(p.cells.size() == static_cast<std::size_t>(p.rows * channels), "pattern cell count");
    Bytes packed;
    for (const Cell &c : p.cells) {
        require(c.note <= key_off, "note above key off");
        pack_cell(packed, c);
    }
    require(packed.size() <= 0xFFFF, "packed pattern too large");
    out.le32(pattern_header_size); // 0: header length
    out.u8(0);                     // 4: packing type
    out.le16(p.rows);              // 5: rows
    out.le16(packed.size());       // 7: packed data size
    out.append(packed.take());
}

// Point table (12 slots of tick, value) of an envelope; the counts and flags go elsewhere.
void write_envelope_points(Bytes &out, const Envelope &e) {
    require(e.points.size() <= max_envelope_points, "more than 12 envelope points");
    require(e.points.empty() || e.points.front().tick == 0, "an envelope starts at tick 0");
    for (std::size_t i = 0; i < e.points.size(); i++) {
        require(i == 0 || e.points[i].tick > e.points[i - 1].tick, "envelope ticks must ascend");
        require(e.points[i].value <= 64, "envelope value above 64");
        out.le16(e.points[i].tick);
        out.le16(e.points[i].value);
    }
    out.zeros(4 * (max_envelope_points - e.points.size()));
}

// Type byte: bit 0 on, bit 1 sustain, bit 2 loop.
unsigned envelope_type(const Envelope &e) {
    const int count = static_cast<int>(e.points.size());
    require(e.sustain < count, "sustain point beyond the envelope");
    require(e.loop_start <= e.loop_end && e.loop_end < count, "loop points beyond the envelope");
    if (e.points.empty()) return 0;
    return 1 | (e.sustain >= 0 ? 2 : 0) | (e.loop_start >= 0 ? 4 : 0);
}

unsigned point_index(int index) {
    return index < 0 ? 0 : static_cast<unsigned>(index);
}

unsigned bytes_per_frame(const Sample &s) {
    return s.sixteen_bit ? 2 : 1;
}

void write_sample_header(Bytes &out, const Sample &s) {
    const std::uint32_t unit = bytes_per_frame(s);
    const bool looped = s.loop != Loop::none;
    require(!looped || (s.loop_length > 0 && s.loop_start + s.loop_length <= s.frames.size()),
            "sample loop outside the sample");
    require(s.volume <= 64, "sample volume above 64");
    out.le32(static_cast<std::uint32_t>(s.frames.size()) * unit);       // 0: length in bytes
    out.le32(looped ? s.loop_start * unit : 0);                         // 4: loop start in bytes
    out.le32(looped ? s.loop_length * unit : 0);                        // 8: loop length in bytes
    out.u8(s.volume);                                                   // 12: volume 0..64
    out.u8(static_cast<std::uint8_t>(s.finetune));                      // 13: finetune, signed
    out.u8(static_cast<unsigned>(s.loop) | (s.sixteen_bit ? 0x10 : 0)); // 14: loop kind, bit 4 = 16-bit
    out.u8(s.panning);                                                  // 15: panning
    out.u8(static_cast<std::uint8_t>(s.relative_note));                 // 16: relative note, signed
    out.u8(0);                                                          // 17: reserved
    out.text(s.name, 22);                                               // 18: name
}

// Sample data is stored as differences between neighbouring frames, which wrap around.
void write_sample_data(Bytes &out, const Sample &s) {
    if (s.sixteen_bit) {
        std::uint16_t previous = 0;
        for (std::int16_t f : s.frames) {
            const auto v = static_cast<std::uint16_t>(f);
            out.le16(static_cast<std::uint16_t>(v - previous));
            previous = v;
        }
    } else {
        std::uint8_t previous = 0;
        for (std::int16_t f : s.frames) {
            const auto v = static_cast<std::uint8_t>(static_cast<std::uint16_t>(f) >> 8);
            out.u8(static_cast<std::uint8_t>(v - previous));
            previous = v;
        }
    }
}

void write_instrument(Bytes &out, const Instrument &in) {
    const std::size_t count = in.samples.size();
    require(count <= max_samples_per_instrument, "more than 16 samples in an instrument");
    if (count == 0) {
        // Without samples the header stops after the sample count.
        out.le32(29);
        out.text(in.name, 22);
        out.u8(0);
        out.le16(0);
        return;
    }
    for (std::uint8_t s : in.note_to_sample) require(s < count, "note mapped to a missing sample");

    const std::size_t start = out.size();
    out.le32(instrument_header_size);                       // 0: header size
    out.text(in.name, 22);                                  // 4: name
    out.u8(0);                                              // 26: type
    out.le16(count);                                        // 27: number of samples
    out.le32(sample_header_size);                           // 29: sample header size
    for (std::uint8_t s : in.note_to_sample) out.u8(s);     // 33: sample of each note
    write_envelope_points(out, in.volume_envelope);         // 129: volume envelope
    write_envelope_points(out, in.panning_envelope);        // 177: panning envelope
    out.u8(in.volume_envelope.points.size());               // 225: volume points
    out.u8(in.panning_envelope.points.size());              // 226: panning points
    out.u8(point_index(in.volume_envelope.sustain));        // 227: volume sustain point
    out.u8(point_index(in.volume_envelope.loop_start));     // 228: volume loop start
    out.u8(point_index(in.volume_envelope.loop_end));       // 229: volume loop end
    out.u8(point_index(in.panning_envelope.sustain));       // 230: panning sustain point
    out.u8(point_index(in.panning_envelope.loop_start));    // 231: panning loop start
    out.u8(point_index(in.panning_envelope.loop_end));      // 232: panning loop end
    out.u8(envelope_type(in.volume_envelope));              // 233: volume envelope type
    out.u8(envelope_type(in.panning_envelope));             // 234: panning envelope type
    out.zeros(4);                                           // 235: auto-vibrato type, sweep, depth, rate
    out.le16(in.fadeout);                                   // 239: volume fade-out
    out.zeros(start + instrument_header_size - out.size()); // 241: reserved

    for (const Sample &s : in.samples) write_sample_header(out, s);
    for (const Sample &s : in.samples) write_sample_data(out, s);
}

} // namespace

std::vector<std::uint8_t> write_module(const Module &m) {
    require(m.channels >= 1 && m.channels <= 32, "channels must be 1..32");
    require(!m.orders.empty() && m.orders.size() <= 256, "song length must be 1..256");
    require(m.restart_position >= 0 && m.restart_position < static_cast<int>(m.orders.size()),
            "restart position outside the song");
    require(m.patterns.size() <= 256, "more than 256 patterns");
    require(m.instruments.size() <= 128, "more than 128 instruments");
    require(m.speed >= 1 && m.speed <= 31 && m.bpm >= 32 && m.bpm <= 255, "speed or BPM out of range");
    for (std::uint8_t o : m.orders) require(o < m.patterns.size(), "order entry without a pattern");

    Bytes out;
    out.text("Extended Module: ", 17);      // 0: signature
    out.text(m.name, 20);                   // 17: module name
    out.u8(0x1A);                           // 37: marker
    out.text("Rockfall composer", 20);      // 38: tracker name
    out.le16(0x0104);                       // 58: version
    out.le32(module_header_size);           // 60: header size
    out.le16(m.orders.size());              // 64: song length
    out.le16(m.restart_position);           // 66: restart position
    out.le16(m.channels);                   // 68: channels
    out.le16(m.patterns.size());            // 70: patterns
    out.le16(m.instruments.size());         // 72: instruments
    out.le16(m.linear_frequencies ? 1 : 0); // 74: flags, bit 0 = linear frequency table
    out.le16(m.speed);                      // 76: default ticks per row
    out.le16(m.bpm);                        // 78: default BPM
    for (std::size_t i = 0; i < 256; i++) out.u8(i < m.orders.size() ? m.orders[i] : 0); // 80: orders

    for (const Pattern &p : m.patterns) write_pattern(out, p, m.channels);
    for (const Instrument &in : m.instruments) write_instrument(out, in);
    return out.take();
}

double nominal_seconds(const Module &m) {
    long rows = 0;
    for (std::uint8_t o : m.orders) rows += m.patterns.at(o).rows;
    return rows * m.speed * 2.5 / m.bpm;
}

} // namespace xm
