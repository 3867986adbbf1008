#include "xm_samples.h"

#include "byte_order.h"
#include "module_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Within a sample header.
constexpr int SH_LENGTH = 0;
constexpr int SH_LOOP_START = 4;
constexpr int SH_LOOP_LENGTH = 8;
constexpr int SH_VOLUME = 12;
constexpr int SH_FINETUNE = 13; // signed
constexpr int SH_TYPE = 14;     // bits 0-1 loop kind, bit 4 16-bit data, bit 5 stereo
constexpr int SH_PAN = 15;
constexpr int SH_RELATIVE_NOTE = 16; // signed
constexpr int SH_RESERVED = 17;      // ModPlug marks ADPCM data here
constexpr int TYPE_KEPT = 0x3F;
constexpr int TYPE_16_BIT = 0x10;
// OpenMPT writes the left channel's data, then the right's, each delta-coded on its own.
constexpr int TYPE_STEREO = 0x20;
constexpr int ADPCM_MARK = 0xAD;
// ADPCM data: a table of 16 signed deltas, then one 4-bit index into it per frame, low nibble first.
constexpr unsigned long ADPCM_TABLE_SIZE = 16;

// The signed values of one channel's delta-coded data: n bytes, or n little-endian words.
std::vector<int> delta_values(const unsigned char *in, long n, bool wide) {
    std::vector<int> out(n);
    if (wide) {
        std::uint16_t sum = 0;
        for (long k = 0; k < n; ++k) {
            sum = static_cast<std::uint16_t>(sum + (in[2 * k] | (in[2 * k + 1] << 8)));
            out[k] = static_cast<std::int16_t>(sum);
        }
    } else {
        std::uint8_t sum = 0;
        for (long k = 0; k < n; ++k) {
            sum = static_cast<std::uint8_t>(sum + in[k]);
            out[k] = static_cast<std::int8_t>(sum);
        }
    }
    return out;
}

// The values of ADPCM data, at most `frames` of them.
std::vector<int> adpcm_values(const std::vector<unsigned char> &raw, unsigned long frames) {
    if (raw.size() < ADPCM_TABLE_SIZE) return {};
    const unsigned long indices = raw.size() - ADPCM_TABLE_SIZE;
    std::vector<int> out(std::min(frames, 2 * indices));
    std::int8_t value = 0;
    for (std::size_t k = 0; k < out.size(); ++k) {
        const int index = (raw[ADPCM_TABLE_SIZE + k / 2] >> (k % 2 ? 4 : 0)) & 0x0F;
        value = static_cast<std::int8_t>(value + raw[index]);
        out[k] = value;
    }
    return out;
}

// One frame in Allegro's unsigned 8-bit form: only the upper byte of 16-bit data is kept, since the
// player holds every XM sample as 8-bit.
unsigned char unsigned8(int value, bool wide) {
    return static_cast<unsigned char>(((wide ? value >> 8 : value) & 0xFF) ^ 0x80);
}

} // namespace

void read_xm_sample_header(const unsigned char *h, XMWAV &w) {
    w.length = le32(h + SH_LENGTH);
    w.loop_start = le32(h + SH_LOOP_START);
    w.loop_length = le32(h + SH_LOOP_LENGTH);
    w.volume = h[SH_VOLUME];
    w.finetune = static_cast<std::int8_t>(h[SH_FINETUNE]);
    w.type = h[SH_TYPE] & TYPE_KEPT;
    w.pan = h[SH_PAN];
    w.relative_note = static_cast<std::int8_t>(h[SH_RELATIVE_NOTE]);
    // ModPlug compresses 8-bit mono data only.
    w.adpcm = h[SH_RESERVED] == ADPCM_MARK && (w.type & (TYPE_16_BIT | TYPE_STEREO)) == 0;
    w.stored = w.adpcm ? ADPCM_TABLE_SIZE + w.length / 2 + w.length % 2 : w.length;
}

bool load_xm_sample(ModuleReader &in, const XMWAV &w, SAMPLE_INFO &info, SAMPLE &spl) {
    // A length beyond the file is cut to what the file holds.
    std::vector<unsigned char> raw;
    if (in.seek(w.offset)) raw = in.read_up_to(w.stored);
    const bool wide = (w.type & TYPE_16_BIT) != 0;
    // Lengths and loop points of 16-bit data count bytes and frames in memory; those of stereo
    // data count both channels.
    const bool stereo = (w.type & TYPE_STEREO) != 0;
    const int shift = (wide ? 1 : 0) + (stereo ? 1 : 0);
    std::vector<int> values;
    if (w.adpcm) {
        values = adpcm_values(raw, w.length);
    } else if (stereo) {
        // The halves mixed to one: a stereo player's two outputs add up to what this one's two give.
        const std::size_t frame_size = wide ? 2 : 1;
        const std::size_t half = std::min<std::size_t>((w.length >> shift) * frame_size, raw.size());
        values = delta_values(raw.data(), static_cast<long>(half / frame_size), wide);
        const std::vector<int> right = delta_values(
            raw.data() + half, static_cast<long>(std::min(half, raw.size() - half) / frame_size), wide);
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = (values[k] + (k < right.size() ? right[k] : 0)) >> 1;
    } else {
        values = delta_values(raw.data(), static_cast<long>(raw.size() >> shift), wide);
    }
    const long frames = static_cast<long>(values.size());

    // Lengths and loop points in the header's bytes (16-bit: two a frame), of one channel.
    const int channels_shift = stereo ? 1 : 0;
    info.length = static_cast<int>(w.adpcm ? frames : static_cast<long>(raw.size() >> channels_shift));
    info.c2spd = w.finetune + 128;
    info.transpose = w.relative_note;
    info.volume = w.volume;
    info.pan = w.pan;
    info.repoff = static_cast<int>(std::min<unsigned long>(w.loop_start >> channels_shift, INT32_MAX));
    info.replen = static_cast<int>(
        std::min<unsigned long>((w.loop_start + w.loop_length) >> channels_shift, INT32_MAX));
    info.loop = w.type & 7;
    info.vibrato_type = w.vibrato_type;
    info.vibrato_sweep = w.vibrato_sweep;
    info.vibrato_depth = w.vibrato_depth;
    info.vibrato_rate = w.vibrato_rate;

    set_sample_fields(spl);
    spl.len = frames;
    spl.loop_start = w.loop_start >> shift;
    spl.loop_end = (w.loop_start + w.loop_length) >> shift;
    spl.data = trmod_calloc(frames ? frames : 1);
    if (!spl.data) return false;
    auto *data = static_cast<unsigned char *>(spl.data);
    for (long k = 0; k < frames; ++k) data[k] = unsigned8(values[k], wide);

    if (spl.loop_end > spl.len) spl.loop_end = spl.len;
    // A loop that ends where it starts would hold the voice on one spot: it is switched off too.
    if (spl.loop_end <= spl.loop_start) {
        spl.loop_start = 0;
        info.loop = 0;
    }
    return true;
}
