// IT sample headers ("IMPS") and their data: 8 or 16 bits, signed or unsigned, mono or stereo (all left
// frames, then all right ones), raw or compressed.
#include "byte_order.h"
#include "it_compressed.h"
#include "it_parts.h"
#include "module_names.h"
#include "trmod.h"

#include <algorithm>

namespace {

constexpr int HEADER_SIZE = 80;
constexpr int S_FILE_NAME = 4;
constexpr int FILE_NAME_SIZE = 12;
constexpr int S_GLOBAL_VOLUME = 17;
constexpr int S_FLAGS = 18;
constexpr int S_VOLUME = 19;
constexpr int S_NAME = 20;
constexpr int NAME_SIZE = 26;
constexpr int S_CONVERT = 46;
constexpr int S_PAN = 47; // bit 7: the default pan is used
constexpr int S_LENGTH = 48;
constexpr int S_LOOP_START = 52;
constexpr int S_LOOP_END = 56;
constexpr int S_C5_SPEED = 60;
constexpr int S_SUSTAIN_START = 64;
constexpr int S_SUSTAIN_END = 68;
constexpr int S_DATA = 72;
constexpr int S_VIBRATO_SPEED = 76;
constexpr int S_VIBRATO_DEPTH = 77;
constexpr int S_VIBRATO_RATE = 78;
constexpr int S_VIBRATO_TYPE = 79;
constexpr int PAN_ON = 0x80;
constexpr int PAN_MASK = 0x7F;

// One channel of raw data, as signed values.
unsigned long read_raw(ModuleReader &in, const ItSample &s, unsigned long frames,
                       std::vector<std::int16_t> &out) {
    const int width = s.sixteen_bit() ? 2 : 1;
    const std::vector<unsigned char> bytes = in.read_up_to(static_cast<unsigned long long>(frames) * width);
    const unsigned long held = bytes.size() / width;
    const bool flip = !(s.convert & IT_CONVERT_SIGNED);
    for (unsigned long k = 0; k < held; ++k) {
        const unsigned char *p = bytes.data() + k * width;
        if (width == 1) {
            out.push_back(static_cast<std::int8_t>(flip ? p[0] ^ 0x80 : p[0]));
            continue;
        }
        const std::uint16_t v = s.convert & IT_CONVERT_BIG_ENDIAN ? be16(p) : le16(p);
        out.push_back(static_cast<std::int16_t>(flip ? v ^ 0x8000 : v));
    }
    return held;
}

void read_data(ModuleReader &in, ItSample &s, long long &budget) {
    if (!(s.flags & IT_SAMPLE_HAS_DATA) || s.length == 0) return;
    const long long frame_bytes = static_cast<long long>(sizeof(std::int16_t)) * s.channels();
    const unsigned long wanted =
        static_cast<unsigned long>(std::min<long long>(s.length, budget / frame_bytes));
    const bool compressed = s.flags & IT_SAMPLE_COMPRESSED;
    // Decoded straight into the sample, channel after channel: no second copy of the data is made.
    unsigned long held[2] = {0, 0};
    for (int c = 0; c < s.channels(); ++c) {
        held[c] = compressed
                      ? read_it_compressed(in, s.sixteen_bit(), s.convert & IT_CONVERT_DELTA, wanted, s.data)
                      : read_raw(in, s, wanted, s.data);
    }
    s.frames = held[0];
    if (s.channels() == 2) {
        // A stereo sample whose right channel is cut keeps the frames that both channels hold.
        s.frames = std::min(held[0], held[1]);
        s.data.erase(s.data.begin() + s.frames, s.data.begin() + held[0]);
        s.data.resize(2 * s.frames);
    }
    s.data.shrink_to_fit();
    budget -= static_cast<long long>(s.frames) * frame_bytes;
}

} // namespace

void read_it_sample(ModuleReader &in, int number, ItSample &s, long long &budget) {
    unsigned char h[HEADER_SIZE];
    in.read(h, HEADER_SIZE);
    if (in.past_end()) return; // a header the file does not hold leaves an empty sample
    report_name(TRMOD_SAMPLE_NAME, number, h + S_NAME, NAME_SIZE);
    s.file_name = it_text(h + S_FILE_NAME, FILE_NAME_SIZE);
    s.name = it_text(h + S_NAME, NAME_SIZE);
    s.global_volume = h[S_GLOBAL_VOLUME];
    s.flags = h[S_FLAGS];
    s.volume = h[S_VOLUME];
    s.convert = h[S_CONVERT];
    s.default_pan_on = h[S_PAN] & PAN_ON;
    s.default_pan = h[S_PAN] & PAN_MASK;
    s.length = le32(h + S_LENGTH);
    s.loop_start = le32(h + S_LOOP_START);
    s.loop_end = le32(h + S_LOOP_END);
    s.c5_speed = le32(h + S_C5_SPEED);
    s.sustain_start = le32(h + S_SUSTAIN_START);
    s.sustain_end = le32(h + S_SUSTAIN_END);
    s.vibrato_speed = h[S_VIBRATO_SPEED];
    s.vibrato_depth = h[S_VIBRATO_DEPTH];
    s.vibrato_rate = h[S_VIBRATO_RATE];
    s.vibrato_type = h[S_VIBRATO_TYPE];
    if (!in.seek(le32(h + S_DATA))) return;
    read_data(in, s, budget);
}
