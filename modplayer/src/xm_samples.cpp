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
constexpr int SH_TYPE = 14;     // bits 0-1 loop kind, bit 4 16-bit data
constexpr int SH_PAN = 15;
constexpr int SH_RELATIVE_NOTE = 16; // signed
constexpr int TYPE_16_BIT = 0x10;

} // namespace

void read_xm_sample_header(const unsigned char *h, XMWAV &w) {
    w.length = le32(h + SH_LENGTH);
    w.loop_start = le32(h + SH_LOOP_START);
    w.loop_length = le32(h + SH_LOOP_LENGTH);
    w.volume = h[SH_VOLUME];
    w.finetune = static_cast<std::int8_t>(h[SH_FINETUNE]);
    w.type = h[SH_TYPE] & 0x1F;
    w.pan = h[SH_PAN];
    w.relative_note = static_cast<std::int8_t>(h[SH_RELATIVE_NOTE]);
}

void decode_xm_delta8(const unsigned char *in, long n, unsigned char *out) {
    unsigned char sum = 0;
    for (long k = 0; k < n; ++k) {
        sum = static_cast<unsigned char>(sum + in[k]);
        out[k] = sum ^ 0x80;
    }
}

void decode_xm_delta16(const unsigned char *in, long n, unsigned char *out) {
    std::uint16_t sum = 0;
    for (long k = 0; k < n; ++k) {
        sum = static_cast<std::uint16_t>(sum + (in[2 * k] | (in[2 * k + 1] << 8)));
        // Only the upper byte is kept: the player holds every XM sample as 8-bit.
        out[k] = static_cast<unsigned char>((sum >> 8) ^ 0x80);
    }
}

bool load_xm_sample(ModuleReader &in, const XMWAV &w, SAMPLE_INFO &info, SAMPLE &spl) {
    // A length beyond the file is cut to what the file holds.
    std::vector<unsigned char> raw;
    if (in.seek(w.offset)) raw = in.read_up_to(w.length);
    const bool wide = (w.type & TYPE_16_BIT) != 0;
    // Lengths and loop points of 16-bit data count bytes in the file and frames in memory.
    const int shift = wide ? 1 : 0;
    const long frames = static_cast<long>(raw.size() >> shift);

    info.length = static_cast<int>(raw.size());
    info.c2spd = w.finetune + 128;
    info.transpose = w.relative_note;
    info.volume = w.volume;
    info.pan = w.pan;
    info.repoff = static_cast<int>(std::min<unsigned long>(w.loop_start, INT32_MAX));
    info.replen = static_cast<int>(std::min<unsigned long>(w.loop_start + w.loop_length, INT32_MAX));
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
    if (wide) {
        decode_xm_delta16(raw.data(), frames, data);
    } else {
        decode_xm_delta8(raw.data(), frames, data);
    }

    if (spl.loop_end > spl.len) spl.loop_end = spl.len;
    // A loop that ends where it starts would hold the voice on one spot: it is switched off too.
    if (spl.loop_end <= spl.loop_start) {
        spl.loop_start = 0;
        info.loop = 0;
    }
    return true;
}
