// Extended Module (XM) files: header, packed patterns, instruments with envelopes, samples; also an
// XM image stored inside an Unreal music package.
#include "load_xm.h"

#include "byte_order.h"
#include "load_failure.h"
#include "module_names.h"
#include "module_reader.h"
#include "module_record.h"
#include "module_header.h"
#include "unreal_package.h"
#include "xm_lost_instruments.h"
#include "xm_samples.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Module header (offsets from the start of the XM image; multi-byte values little-endian).
constexpr int ID_SIZE = 17; // "Extended Module: "
constexpr int H_NAME = 17;
constexpr int NAME_SIZE = 20;
constexpr int H_VERSION = 58; // 0x0104; older ones: see PATTERNS_FIRST and ONE_BYTE_ROWS
// The patterns (before version 1.04: the instruments) begin this far after offset 60.
constexpr int H_HEADER_SIZE = 60;
constexpr int H_SONG_LENGTH = 64;
constexpr int H_RESTART = 66;
constexpr int H_CHANNELS = 68;
constexpr int H_PATTERNS = 70;
constexpr int H_INSTRUMENTS = 72;
constexpr int H_FLAGS = 74; // bit 0: linear frequency table
constexpr int H_TEMPO = 76;
constexpr int H_BPM = 78;
constexpr int H_ORDERS = 80;
constexpr int ORDER_COUNT = 256;
constexpr int MODULE_HEADER_SIZE = H_ORDERS + ORDER_COUNT;
// From version 1.04 on, the patterns come first and each instrument's sample data follow its sample
// headers; before it, the instruments with their sample headers come first, then the patterns, then
// the data of every sample.
constexpr int PATTERNS_FIRST = 0x0104;
// Pattern header: length of the header, packing, rows, packed size. Up to version 1.02 the rows
// take one byte, one fewer than the pattern has.
constexpr int ONE_BYTE_ROWS = 0x0102;
constexpr int P_ROWS = 5;
constexpr int P_PACKED_SIZE = 7;
constexpr int P_PACKED_SIZE_102 = 6;
constexpr int PATTERN_HEADER_SIZE = 9;
constexpr int EXTRA_PATTERN_ROWS = 64;
// The trackers that write XM make patterns of 256 rows at most: a longer pattern (a damaged file)
// keeps its first 256 rows, so that a small file cannot ask for gigabytes of cells.
constexpr int MAX_ROWS = 256;
// A cell names instruments 1 to 255: those after them could never play and are not read.
constexpr int MAX_INSTRUMENTS = 255;
// Instrument header.
constexpr int I_NAME = 4;
constexpr int I_SAMPLES = 27;
constexpr int I_MAPPING = 33;
constexpr int I_VOLUME_ENVELOPE = 129;
constexpr int I_PAN_ENVELOPE = 177;
constexpr int I_VOLUME_POINTS = 225;
constexpr int I_PAN_POINTS = 226;
constexpr int I_VOLUME_SUSTAIN = 227;
constexpr int I_VOLUME_LOOP = 228; // start, end
constexpr int I_PAN_SUSTAIN = 230;
constexpr int I_PAN_LOOP = 231;
constexpr int I_VOLUME_TYPE = 233;
constexpr int I_PAN_TYPE = 234;
constexpr int I_VIBRATO = 235; // type, sweep, depth, rate
constexpr int I_FADEOUT = 239;
constexpr int INSTRUMENT_HEADER_SIZE = 241;
// An instrument whose header ends within the sample count has no samples.
constexpr int SHORTEST_INSTRUMENT_WITH_SAMPLES = 30;
constexpr int ENVELOPE_POINTS = 12;
// Where a sample header keeps the sample's name; instruments' and samples' names have one size.
constexpr int S_NAME = 18;
constexpr int ITEM_NAME_SIZE = 22;
constexpr const char XM_ID[] = "Extended Module: ";

// A failure releases the partial module and the sample table; the reader closes the file.
struct Loading : LoadFailure {
    ModuleReader in;
    XMWAV *waves = nullptr;
    int no_wave = 0;
    int version = 0;
    long long position = 0; // where the next pattern, instrument or sample data begins, in the XM image

    Loading(const char *name, int start_offset) : LoadFailure(name), in(name, start_offset) {}
    ~Loading() { std::free(waves); }
};

void read_header(const unsigned char *h, TRMOD &j) {
    std::memcpy(j.name, h + H_NAME, NAME_SIZE);
    // The order table has 256 entries; a longer song is cut to them.
    j.no_trk = std::min<int>(le16(h + H_SONG_LENGTH), ORDER_COUNT);
    j.restart_pos = le16(h + H_RESTART);
    j.no_chn = le16(h + H_CHANNELS);
    j.no_pat = le16(h + H_PATTERNS);
    j.no_instrument = std::min<int>(le16(h + H_INSTRUMENTS), MAX_INSTRUMENTS);
    j.flag =
        (le16(h + H_FLAGS) & 1) ? (TRMOD_FLAG_XM | TRMOD_FLAG_LINEAR) : (TRMOD_FLAG_XM | TRMOD_FLAG_AMIGA);
    j.tempo = le16(h + H_TEMPO);
    if (j.tempo == 0) j.tempo = 6;
    j.bpm = le16(h + H_BPM);
    if (j.bpm == 0) j.bpm = 125;
    for (int n = 0; n < ORDER_COUNT; ++n) j.pat_table[n] = h[H_ORDERS + n];
    j.global_volume = 64;
}

// Points order entries beyond the patterns at one empty pattern appended after them; true when
// that pattern is needed.
bool check_orders(TRMOD &j) {
    bool extra = false;
    for (int n = 0; n < j.no_trk; ++n) {
        if (j.pat_table[n] >= j.no_pat) {
            j.pat_table[n] = j.no_pat;
            extra = true;
        }
    }
    return extra;
}

// The order table names patterns 0 to 255 only: those after them are stepped over unread, so
// that a small file repeating one header (length 0) cannot ask for thousands of patterns' cells.
TRMOD *read_patterns(Loading &l, bool extra_pattern) {
    TRMOD &j = *l.j;
    const int stored = j.no_pat;
    j.no_pat = std::min(stored, ORDER_COUNT);
    j.pi = allocate<PATTERN_INFO>(j.no_pat + (extra_pattern ? 1 : 0));
    if (!j.pi) return l.fail("Unable to allocate enough memory for PATTERN_INFO");
    XmLostInstruments lost;
    lost.patterns.resize(j.no_pat);
    bool any_lost = false;
    for (int p = 0; p < stored; ++p) {
        if (!l.in.seek(l.position)) return l.unable_to_open();
        unsigned char h[PATTERN_HEADER_SIZE];
        l.in.read(h, PATTERN_HEADER_SIZE);
        const bool one_byte_rows = l.version <= ONE_BYTE_ROWS;
        const int rows = one_byte_rows ? h[P_ROWS] + 1 : le16(h + P_ROWS);
        const int packed_size = le16(h + (one_byte_rows ? P_PACKED_SIZE_102 : P_PACKED_SIZE));
        const long long packed_start = l.position + le32(h);
        const long long next = packed_start + packed_size;
        // A header that does not move on is read again by every pattern after it.
        if (p >= j.no_pat && next == l.position) break;
        l.position = next;
        if (p >= j.no_pat) continue;
        PATTERN_INFO &pattern = j.pi[p];
        pattern.no_pos = std::min(rows, MAX_ROWS);
        const long long cells = static_cast<long long>(pattern.no_pos) * j.no_chn;
        pattern.ni = allocate<NOTE_INFO>(cells);
        // "memroy" keeps its spelling: callers match the message.
        if (!pattern.ni) return l.fail("Unable to allocate enough memroy for NOTE_INFO");
        if (packed_size == 0) continue;
        if (!l.in.seek(packed_start)) return l.unable_to_open();
        for (long long n = 0; n < cells; ++n) {
            const auto lost_note = load_note(&j, l.in, &pattern.ni[n]);
            if (!lost_note) continue;
            std::vector<signed char> &lost_cells = lost.patterns[p];
            if (lost_cells.empty()) lost_cells.assign(cells, XmLostInstruments::KEPT);
            lost_cells[n] = static_cast<signed char>(*lost_note);
            any_lost = true;
        }
    }
    if (any_lost && !keep_xm_lost_instruments(&j, std::move(lost)))
        return l.fail("Unable to allocate enough memory for NOTE_INFO");
    if (extra_pattern) {
        j.pi[j.no_pat].ni = allocate<NOTE_INFO>(static_cast<long long>(EXTRA_PATTERN_ROWS) * j.no_chn);
        if (!j.pi[j.no_pat].ni) return l.fail("Unable to allocate enough memory for NOTE_INFO");
        j.pi[j.no_pat].no_pos = EXTRA_PATTERN_ROWS;
        ++j.no_pat;
    }
    return &j;
}

void read_envelope(const unsigned char *points, int *x, int *y) {
    for (int k = 0; k < ENVELOPE_POINTS; ++k) {
        x[k] = le16(points + 4 * k);
        y[k] = le16(points + 4 * k + 2);
    }
    x[0] = 0;
}

// The instrument part of the header; the mapping still counts within the instrument.
void read_instrument(const unsigned char *h, INSTRUMENT_INFO &ii, int samples_before) {
    for (int n = 0; n < 96; ++n) ii.sample_number[n] = h[I_MAPPING + n] + samples_before + 1;
    read_envelope(h + I_VOLUME_ENVELOPE, ii.volenv_x, ii.volenv_y);
    read_envelope(h + I_PAN_ENVELOPE, ii.panenv_x, ii.panenv_y);
    ii.volenv_points = std::min<int>(h[I_VOLUME_POINTS], ENVELOPE_POINTS);
    ii.panenv_points = std::min<int>(h[I_PAN_POINTS], ENVELOPE_POINTS);
    ii.volenv_sustain_start = ii.volenv_sustain_end = h[I_VOLUME_SUSTAIN];
    ii.volenv_loop_start = h[I_VOLUME_LOOP];
    ii.volenv_loop_end = h[I_VOLUME_LOOP + 1];
    ii.panenv_sustain_start = ii.panenv_sustain_end = h[I_PAN_SUSTAIN];
    ii.panenv_loop_start = h[I_PAN_LOOP];
    ii.panenv_loop_end = h[I_PAN_LOOP + 1];
    ii.volenv_flag = h[I_VOLUME_TYPE];
    ii.panenv_flag = h[I_PAN_TYPE];
    // An envelope switched on without points holds silence.
    if (ii.volenv_points == 0 && (ii.volenv_flag & 1)) {
        ii.volenv_points = 1;
        ii.volenv_x[0] = ii.volenv_y[0] = 0;
    }
    ii.volume_fadeout = le16(h + I_FADEOUT);
}

// The data of the samples from `first` on lie one after another from the reading position on.
void place_sample_data(Loading &l, int first) {
    for (int k = first; k < l.no_wave; ++k) {
        l.waves[k].offset = l.position;
        l.position += static_cast<long long>(l.waves[k].stored);
    }
}

TRMOD *read_instruments(Loading &l) {
    TRMOD &j = *l.j;
    j.ii = allocate<INSTRUMENT_INFO>(j.no_instrument);
    if (!j.ii) return l.fail("Unable to allocate enough memory for INSTRUMENT_INFO");
    l.waves = allocate<XMWAV>(XM_MAX_SAMPLES);
    if (!l.waves) return l.fail("Unable to allocate enough memory for XMWAV");
    for (int i = 0; i < j.no_instrument; ++i) {
        if (!l.in.seek(l.position)) return l.unable_to_open();
        // A header shorter than its fields leaves those it lacks at zero.
        std::array<unsigned char, INSTRUMENT_HEADER_SIZE> h{};
        l.in.read(h.data(), 4);
        const long long size = le32(h.data());
        // A header of size 0 (past the end of the file, say) is read again by every instrument
        // after it: they all keep their all-zero records.
        if (size == 0) break;
        l.in.read(h.data() + 4, std::clamp<long long>(size - 4, 0, INSTRUMENT_HEADER_SIZE - 4));
        l.position += size;
        report_name(TRMOD_INSTRUMENT_NAME, i + 1, h.data() + I_NAME, ITEM_NAME_SIZE);
        const int no_samples = le16(h.data() + I_SAMPLES);
        if (size < SHORTEST_INSTRUMENT_WITH_SAMPLES || no_samples == 0) continue;
        if (l.no_wave + no_samples > XM_MAX_SAMPLES) {
            return l.fail("XM file has more than 256 samples");
        }
        read_instrument(h.data(), j.ii[i], l.no_wave);

        if (!l.in.seek(l.position)) return l.unable_to_open();
        l.position += static_cast<long long>(no_samples) * XM_SAMPLE_HEADER_SIZE;
        for (int n = 0; n < no_samples; ++n) {
            unsigned char sh[XM_SAMPLE_HEADER_SIZE];
            l.in.read(sh, XM_SAMPLE_HEADER_SIZE);
            report_name(TRMOD_SAMPLE_NAME, l.no_wave + 1, sh + S_NAME, ITEM_NAME_SIZE);
            XMWAV &w = l.waves[l.no_wave++];
            read_xm_sample_header(sh, w);
            w.vibrato_type = h[I_VIBRATO];
            w.vibrato_sweep = h[I_VIBRATO + 1];
            w.vibrato_depth = h[I_VIBRATO + 2];
            w.vibrato_rate = h[I_VIBRATO + 3];
        }
        // From version 1.04 on, the instrument's sample data follow its sample headers.
        if (l.version >= PATTERNS_FIRST) place_sample_data(l, l.no_wave - no_samples);
    }
    return &j;
}

TRMOD *read_samples(Loading &l) {
    TRMOD &j = *l.j;
    const int blank = l.no_wave;
    j.si = allocate<SAMPLE_INFO>(blank + 1);
    if (!j.si) return l.fail("Unable to allocate enough memory for SAMPLE_INFO");
    j.s = allocate<SAMPLE>(blank + 1);
    if (!j.s) return l.fail("Unable to allocate enough memory for SAMPLE");
    j.no_sample = blank + 1;
    for (int k = 0; k < blank; ++k) {
        if (!load_xm_sample(l.in, l.waves[k], j.si[k], j.s[k])) {
            // "Unble" keeps its spelling: callers match the message.
            return l.fail("Unble to allocate enough memory for sample data");
        }
        if (!l.in.is_open()) return l.unable_to_open();
    }
    // Every note of every instrument to a sample of the whole module; no sample: the blank one.
    for (int i = 0; i < j.no_instrument; ++i) {
        for (int &e : j.ii[i].sample_number) e = e < 1 ? blank : e - 1;
    }
    j.si[blank] = SAMPLE_INFO{};
    if (!make_empty_sample(j.s[blank])) {
        return l.fail("Unable to allocate enough memory for sample data");
    }
    return &j;
}

} // namespace

TRMOD *load_xm(const char *filename, int start_offset) {
    Loading l(filename, start_offset);
    if (!l.start()) return nullptr;
    TRMOD &j = *l.j;
    if (!l.in.is_open()) return l.unable_to_open();

    std::array<unsigned char, MODULE_HEADER_SIZE> h{};
    l.in.read(h.data(), MODULE_HEADER_SIZE);
    read_header(h.data(), j);
    // The player's channel tables hold 64 channels.
    if (j.no_chn > TRMOD_MAX_CHANNELS)
        return l.fail("Unsupported number of channels (%d) in XM file", j.no_chn);
    l.version = le16(h.data() + H_VERSION);
    l.position = H_HEADER_SIZE + static_cast<long long>(le32(h.data() + H_HEADER_SIZE));

    const bool extra_pattern = check_orders(j);
    if (l.version >= PATTERNS_FIRST) {
        if (!read_patterns(l, extra_pattern) || !read_instruments(l)) return nullptr;
    } else {
        if (!read_instruments(l) || !read_patterns(l, extra_pattern)) return nullptr;
        place_sample_data(l, 0);
    }
    if (!read_samples(l)) return nullptr;
    return l.done();
}

int detect_xm(const char *filename) {
    return detect_module_id(filename, 0, XM_ID, ID_SIZE);
}

int detect_unreal_xm(const char *filename) {
    return find_unreal_image(filename, XM_ID, ID_SIZE, 0);
}

int get_xm_info(const char *filename, int start_offset, TRMOD_INFO *info) {
    info->type = start_offset == 0 ? 4 : 8;
    std::strcpy(info->type_name, start_offset == 0 ? "XM" : "Unreal XM (UMX)");
    return read_module_title(filename, static_cast<long>(start_offset) + H_NAME, info->name, NAME_SIZE);
}
