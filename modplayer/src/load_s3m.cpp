// Scream Tracker 3 (S3M) files: header, channel settings and their compaction, default panning,
// sampled instruments, packed patterns; also an S3M image stored inside an Unreal music package.
#include "load_s3m.h"

#include "byte_order.h"
#include "load_failure.h"
#include "module_names.h"
#include "module_reader.h"
#include "module_record.h"
#include "module_header.h"
#include "s3m_header_extras.h"
#include "s3m_channels.h"
#include "unreal_package.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

unsigned char chn_set[S3M_CHANNELS];
signed char remap[S3M_CHANNELS];

namespace {

// Module header (offsets from the start of the S3M image; multi-byte values little-endian).
constexpr int NAME_SIZE = 28;
constexpr int H_ORDERS = 32;
constexpr int H_INSTRUMENTS = 34;
constexpr int H_PATTERNS = 36;
constexpr int H_FLAGS = 38;
constexpr int H_TRACKER = 40;       // little-endian version word
constexpr int H_SAMPLE_FORMAT = 42; // 1 signed data, 2 unsigned
constexpr int H_ID = 44;
constexpr int H_GLOBAL_VOLUME = 48;
constexpr int H_SPEED = 49;
constexpr int H_TEMPO = 50;
constexpr int H_MASTER_VOLUME = 51;
constexpr int H_PAN_MARKER = 53;
constexpr int H_CHANNEL_SETTINGS = 64;
constexpr int HEADER_SIZE = 96; // the order list follows
constexpr int ID_SIZE = 4;
constexpr const char S3M_ID[] = "SCRM";
constexpr int SIGNED_DATA = 1;
constexpr int PAN_MARKER = 252; // a channel panning table follows the parapointers
constexpr int PAN_SET = 0x20;   // in a panning byte: the low nibble is the channel's pan
constexpr int LEFT_PAN = 64, RIGHT_PAN = 192;
constexpr int ORDER_COUNT = 256;
constexpr int ORDER_MARKER = 254, ORDER_END = 255;
constexpr int ROWS = 64;
constexpr int PATTERN_LENGTH_SIZE = 2; // the packed length before a pattern's rows
constexpr int MAX_VOLUME = 64;
// Instrument record.
constexpr int I_TYPE = 0; // 1 sampled instrument
constexpr int I_DATA = 13;
constexpr int I_LENGTH = 16;
constexpr int I_LOOP_START = 20;
constexpr int I_LOOP_END = 24;
constexpr int I_VOLUME = 28;
constexpr int I_FLAGS = 31; // bit 0 loop, bit 2 16-bit data
constexpr int I_C2SPD = 32;
constexpr int I_NAME = 48;
constexpr int I_NAME_SIZE = 28;
constexpr int I_ID = 76;
constexpr int INSTRUMENT_SIZE = 80;
constexpr const char SAMPLE_ID[] = "SCRS";
constexpr int SAMPLED = 1;
constexpr int FLAG_LOOP = 1;
constexpr int FLAG_16_BIT = 4;

// A failure releases the partial module and the parapointers; the reader closes the file.
struct Loading : LoadFailure {
    ModuleReader in;
    long *parapointer = nullptr; // instruments first, then patterns; byte offsets in the image
    int patterns_in_file = 0;
    bool signed_data = false;

    Loading(const char *name, int start_offset) : LoadFailure(name), in(name, start_offset) {}
    ~Loading() { std::free(parapointer); }
};

void read_header(const unsigned char *h, TRMOD &j) {
    std::memcpy(j.name, h, NAME_SIZE);
    j.flag = TRMOD_FLAG_S3M;
    j.no_sample = le16(h + H_INSTRUMENTS);
    // A global volume above the top would push voices past their full volume.
    j.global_volume = std::min<int>(h[H_GLOBAL_VOLUME], MAX_VOLUME);
    j.tempo = h[H_SPEED] != 0 ? h[H_SPEED] : 6;
    j.bpm = h[H_TEMPO] != 0 ? h[H_TEMPO] : 125;
    std::memcpy(chn_set, h + H_CHANNEL_SETTINGS, S3M_CHANNELS);
}

// Keeps the order entries that name patterns, in order; a list longer than the table is cut.
void compact_orders(TRMOD &j, const std::vector<unsigned char> &orders) {
    j.no_trk = 0;
    for (const unsigned char order : orders) {
        if (order == ORDER_MARKER || order == ORDER_END) continue;
        if (j.no_trk == ORDER_COUNT) break;
        j.pat_table[j.no_trk++] = order;
    }
}

// The pattern parapointers start after the instruments'; 0 stands for a pattern the file lacks.
long pattern_at(const Loading &l, int p) {
    return l.parapointer[l.j->no_sample + p];
}

TRMOD *map_channels(Loading &l) {
    TRMOD &j = *l.j;
    std::fill(std::begin(remap), std::end(remap), S3M_DROPPED);
    if (fast_loading == -1) {
        for (int c = 0; c < S3M_CHANNELS; ++c) {
            if (chn_set[c] < S3M_UNUSED_CHANNEL) remap[c] = S3M_MARKED;
        }
    } else {
        // Only the enabled channels that carry data in some pattern are kept.
        for (int p = 0; p < l.patterns_in_file; ++p) {
            if (pattern_at(l, p) == 0) continue;
            if (!l.in.seek(pattern_at(l, p) + PATTERN_LENGTH_SIZE)) return l.unable_to_open();
            S3M_get_num_chn(l.in);
        }
    }
    j.no_chn = 0;
    for (signed char &target : remap) {
        if (target != S3M_DROPPED) target = static_cast<signed char>(j.no_chn++);
    }
    return &j;
}

void set_default_panning(TRMOD &j, bool has_pan_table, const unsigned char *pan_table) {
    for (int c = 0; c < S3M_CHANNELS; ++c) {
        if (chn_set[c] >= S3M_STEREO_CHANNEL || remap[c] == S3M_DROPPED) continue;
        int &pan = j.panning[static_cast<int>(remap[c])];
        pan = chn_set[c] < 8 ? LEFT_PAN : RIGHT_PAN;
        if (has_pan_table && (pan_table[c] & PAN_SET)) pan = (pan_table[c] & 0x0F) * 17;
    }
}

// Keeps the high byte of 16-bit words, and turns signed data into Allegro's unsigned form.
void store_frames(const std::vector<unsigned char> &raw, bool wide, bool signed_data, unsigned char *out) {
    const std::size_t frames = wide ? raw.size() / 2 : raw.size();
    const unsigned char flip = signed_data ? 0x80 : 0x00;
    for (std::size_t k = 0; k < frames; ++k) out[k] = (wide ? raw[2 * k + 1] : raw[k]) ^ flip;
}

// Instrument `number` (from 1); false when its data block cannot be allocated.
bool read_instrument(Loading &l, int number, long parapointer, SAMPLE_INFO &info, SAMPLE &spl) {
    std::array<unsigned char, INSTRUMENT_SIZE> r{};
    if (parapointer != 0) {
        l.in.seek(parapointer);
        l.in.read(r.data(), INSTRUMENT_SIZE);
    }
    // Every record has a name, sampled or not: the empty ones often carry the song's message.
    report_name(TRMOD_SAMPLE_NAME, number, r.data() + I_NAME, I_NAME_SIZE);
    if (r[I_TYPE] != SAMPLED) {
        spl.data = trmod_calloc(1);
        return spl.data != nullptr;
    }
    info.c2spd = static_cast<int>(le32(r.data() + I_C2SPD) & 0xFFFF);
    info.volume = r[I_VOLUME];
    set_sample_fields(spl, info.c2spd);
    if (std::memcmp(r.data() + I_ID, SAMPLE_ID, ID_SIZE) != 0) {
        // Not a sample record after all: silent and empty.
        spl.data = trmod_calloc(1);
        return spl.data != nullptr;
    }

    const bool wide = (r[I_FLAGS] & FLAG_16_BIT) != 0;
    const long long data = (static_cast<long long>(r[I_DATA]) << 16 | le16(r.data() + I_DATA + 1)) * 16;
    const unsigned long length = le32(r.data() + I_LENGTH);
    // A length beyond the file is cut to what the file holds.
    std::vector<unsigned char> raw;
    if (l.in.seek(data)) raw = l.in.read_up_to(static_cast<unsigned long long>(length) << (wide ? 1 : 0));
    const unsigned long frames = wide ? raw.size() / 2 : raw.size();
    spl.data = trmod_calloc(frames ? frames : 1);
    if (!spl.data) return false;
    store_frames(raw, wide, l.signed_data, static_cast<unsigned char *>(spl.data));

    const unsigned long loop_start = le32(r.data() + I_LOOP_START);
    const unsigned long loop_end = le32(r.data() + I_LOOP_END);
    info.length = static_cast<int>(frames);
    info.repoff = static_cast<int>(std::min<unsigned long>(loop_start, frames));
    info.replen = static_cast<int>(std::min<unsigned long>(loop_end, frames));
    info.loop = (r[I_FLAGS] & FLAG_LOOP) ? 1 : 0;
    spl.len = frames;
    spl.loop_start = info.repoff;
    spl.loop_end = info.replen;
    // A loop that ends where it starts would hold the voice on one spot: it is switched off.
    if (spl.loop_end <= spl.loop_start) info.loop = 0;
    // Without a loop the whole sample plays.
    if (info.loop == 0) {
        spl.loop_start = 0;
        spl.loop_end = frames;
    }
    return true;
}

TRMOD *read_instruments(Loading &l) {
    TRMOD &j = *l.j;
    for (int i = 0; i < j.no_sample; ++i) {
        if (!read_instrument(l, i + 1, l.parapointer[i], j.si[i], j.s[i]))
            return l.fail("Unable to allocate enough memory for data sample");
        if (!l.in.is_open()) return l.unable_to_open();
    }
    return &j;
}

TRMOD *read_patterns(Loading &l) {
    TRMOD &j = *l.j;
    j.no_pat = get_mod_no_pat(j.pat_table, j.no_trk);
    j.pi = allocate<PATTERN_INFO>(j.no_pat);
    if (!j.pi) return l.fail("Unable to allocate enough memory for PATTERN_INFO");
    for (int p = 0; p < j.no_pat; ++p) {
        PATTERN_INFO &pattern = j.pi[p];
        pattern.no_pos = ROWS;
        pattern.ni = allocate<NOTE_INFO>(static_cast<long long>(ROWS) * j.no_chn);
        if (!pattern.ni) return l.fail("Unable to allocate enough memory for NOTE_INFO");
        // Patterns the order list names but the file lacks stay empty.
        if (p >= l.patterns_in_file || pattern_at(l, p) == 0) continue;
        if (!l.in.seek(pattern_at(l, p) + PATTERN_LENGTH_SIZE)) return l.unable_to_open();
        S3M_load_pat(l.in, &j, pattern.ni, j.no_chn);
    }
    return &j;
}

} // namespace

TRMOD *load_s3m(const char *filename, int start_offset) {
    Loading l(filename, start_offset);
    if (!l.in.is_open()) return l.unable_to_open();
    if (!l.start()) return nullptr;
    TRMOD &j = *l.j;

    std::array<unsigned char, HEADER_SIZE> h{};
    l.in.read(h.data(), HEADER_SIZE);
    read_header(h.data(), j);
    l.patterns_in_file = le16(h.data() + H_PATTERNS);
    l.signed_data = le16(h.data() + H_SAMPLE_FORMAT) == SIGNED_DATA;
    j.si = allocate<SAMPLE_INFO>(j.no_sample);
    j.s = allocate<SAMPLE>(j.no_sample);
    if (!j.si || !j.s) return l.fail("Unable to allocate enough memory for SAMPLE or SAMPLE_INFO");

    std::vector<unsigned char> orders(le16(h.data() + H_ORDERS));
    l.in.read(orders.data(), static_cast<long>(orders.size()));
    const int parapointers = j.no_sample + l.patterns_in_file;
    l.parapointer = allocate<long>(parapointers);
    if (!l.parapointer) return l.fail("Unable to allocate enough memory for parapointer");
    for (int n = 0; n < parapointers; ++n) l.parapointer[n] = static_cast<long>(l.in.le16()) * 16;
    const bool has_pan_table = h[H_PAN_MARKER] == PAN_MARKER;
    unsigned char pan_table[S3M_CHANNELS] = {};
    if (has_pan_table) l.in.read(pan_table, S3M_CHANNELS);

    if (!read_instruments(l) || !map_channels(l)) return nullptr;
    set_default_panning(j, has_pan_table, pan_table);
    compact_orders(j, orders);
    if (!read_patterns(l)) return nullptr;
    if (!keep_s3m_header_extras(
            &j, S3mHeaderExtras{h[H_MASTER_VOLUME], h[H_FLAGS], h[H_TRACKER] | h[H_TRACKER + 1] << 8}))
        return l.fail("Unable to allocate enough memory for the S3M header");
    return l.done();
}

int detect_s3m(const char *filename) {
    return detect_module_id(filename, H_ID, S3M_ID, ID_SIZE);
}

int detect_unreal_s3m(const char *filename) {
    return find_unreal_image(filename, S3M_ID, ID_SIZE, H_ID);
}

int get_s3m_info(const char *filename, int start_offset, TRMOD_INFO *info) {
    info->type = start_offset == 0 ? 3 : 7;
    std::strcpy(info->type_name, start_offset == 0 ? "S3M" : "Unreal S3M (UMX)");
    return read_module_title(filename, start_offset, info->name, NAME_SIZE);
}
