// TRM files: a near-direct image of the in-memory module. The header, channel panning, orders,
// instruments with their envelopes, samples in Allegro's form, and patterns as run-length planes.
#include "load_trm.h"

#include "load_failure.h"
#include "module_header.h"
#include "module_reader.h"
#include "module_record.h"
#include "trm_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Patterns after the 256 that an order entry can name are never played, and are not read; a
// pattern keeps its first 256 rows, as many as any of the formats that convert to TRM holds, so
// that a small file cannot ask for gigabytes of cells.
constexpr int MAX_PATTERNS = 256;
constexpr int MAX_ROWS = 256;
// Everything before the patterns is needed to play any of them; sample data and patterns that
// the file cuts short are kept as far as they go.
constexpr const char CUT_SHORT[] = "TRM file ends before its patterns";

// The stream is the caller's: the reader borrows it.
struct Loading : LoadFailure {
    ModuleReader in;
    explicit Loading(PACKFILE *stream) : LoadFailure(nullptr), in(stream) {}
};

void read_header(ModuleReader &in, TRMOD &j) {
    in.skip(trm::MAGIC_SIZE);
    in.read(j.name, trm::TITLE_SIZE);
    in.skip(trm::RESERVED_SIZE);
    j.no_trk = in.le16();
    j.no_pat = in.le16();
    j.no_chn = in.le16();
    j.no_instrument = in.le16();
    j.no_sample = in.le16();
    j.tempo = in.le16();
    j.bpm = in.le16();
    j.global_volume = in.le16();
    j.restart_pos = in.le16();
    // The format holds no IT module (save_trm refuses them): a damaged file's IT bit is dropped, so that
    // the record never claims IT records that no loader hung beside it.
    j.flag = in.le16() & ~TRMOD_FLAG_IT;
}

void read_envelope(ModuleReader &in, int *x, int *y, int &points, int &flag, int &sustain_start,
                   int &sustain_end, int &loop_start, int &loop_end) {
    for (int p = 0; p < trm::ENVELOPE_POINTS; ++p) {
        x[p] = in.le16();
        y[p] = in.le16();
    }
    points = in.byte();
    flag = in.byte();
    sustain_start = sustain_end = in.byte();
    loop_start = in.byte();
    loop_end = in.byte();
}

void read_instrument(ModuleReader &in, INSTRUMENT_INFO &ii) {
    for (int &sample : ii.sample_number) sample = in.byte();
    read_envelope(in, ii.volenv_x, ii.volenv_y, ii.volenv_points, ii.volenv_flag, ii.volenv_sustain_start,
                  ii.volenv_sustain_end, ii.volenv_loop_start, ii.volenv_loop_end);
    read_envelope(in, ii.panenv_x, ii.panenv_y, ii.panenv_points, ii.panenv_flag, ii.panenv_sustain_start,
                  ii.panenv_sustain_end, ii.panenv_loop_start, ii.panenv_loop_end);
    ii.volume_fadeout = in.le16();
}

TRMOD *read_sample(Loading &l, SAMPLE_INFO &si, SAMPLE &spl) {
    ModuleReader &in = l.in;
    set_sample_fields(spl);
    spl.bits = 0; // an empty record stores no width
    const unsigned long length = in.le32();
    if (in.past_end()) return l.fail(CUT_SHORT);
    if (length == 0) {
        spl.data = trmod_calloc(1);
        // "allcate" keeps its spelling: callers match the message.
        return spl.data ? l.j : l.fail("Unable to allcate enough memory for sample data");
    }
    const unsigned long loop_start = in.le32();
    const unsigned long loop_end = in.le32();
    si.vibrato_type = in.byte();
    si.vibrato_sweep = in.byte();
    si.vibrato_depth = in.byte();
    si.vibrato_rate = in.byte();
    si.volume = in.byte();
    si.pan = in.byte();
    si.transpose = static_cast<std::int8_t>(in.byte());
    si.c2spd = in.le16();
    spl.bits = in.byte();
    si.loop = in.byte();
    if (in.past_end()) return l.fail(CUT_SHORT);
    // The mixer knows 8- and 16-bit data only.
    if (spl.bits != 8 && spl.bits != 16) return l.fail("TRM sample data of an unknown width");

    const unsigned long frame_size = static_cast<unsigned long>(spl.bits) / 8;
    const std::vector<unsigned char> raw =
        in.read_up_to(static_cast<unsigned long long>(length) * frame_size);
    const unsigned long frames = raw.size() / frame_size;
    spl.data = trmod_calloc(frames ? frames * frame_size : 1);
    if (!spl.data) return l.fail("Unable to allocate enough memory for sample data");
    std::memcpy(spl.data, raw.data(), frames * frame_size);

    // The loop is kept inside the data that arrived; an empty loop would hold the voice still.
    spl.len = frames;
    spl.loop_end = std::min(loop_end, frames);
    spl.loop_start = std::min(loop_start, spl.loop_end);
    if (spl.loop_end <= spl.loop_start) si.loop = 0;
    si.length = static_cast<int>(spl.len);
    si.repoff = static_cast<int>(spl.loop_start);
    si.replen = static_cast<int>(spl.loop_end);
    return l.j;
}

int note_value(ModuleReader &in, bool note_numbers) {
    if (note_numbers) return static_cast<std::int8_t>(in.byte());
    const int period = static_cast<std::int16_t>(in.le16());
    // Zero and the negative markers (note cut, key off) stand as they are.
    return period > 0 ? static_cast<int>(trm::AMIGA_CLOCK / period) : period;
}

int plane_value(ModuleReader &in, int plane, bool note_numbers) {
    switch (plane) {
    case trm::NOTE:
        return note_value(in, note_numbers);
    case trm::PARAMETER:
        return in.le16();
    default:
        return in.byte();
    }
}

// A plane of `stored` cells, of which the first `kept` are stored into `cells`: values of a run that
// reaches past them are read and dropped. Where the file ends, the rest of the plane stays zero:
// reading on would take a pass per missing run, millions for a large pattern.
void read_plane(ModuleReader &in, NOTE_INFO *cells, long stored, long kept, int plane, bool note_numbers) {
    long pos = 0;
    while (pos < stored) {
        const int control = in.byte();
        if (in.past_end()) return;
        const int n = control & trm::RUN_COUNT_MASK;
        if (!(control & trm::RUN_HAS_VALUES)) {
            pos += n;
            continue;
        }
        for (int k = 0; k < n; ++k, ++pos) {
            const int value = plane_value(in, plane, note_numbers);
            if (pos < kept) trm::cell_field(cells[pos], plane) = value;
        }
    }
}

TRMOD *read_patterns(Loading &l) {
    TRMOD &j = *l.j;
    j.no_pat = std::min(j.no_pat, MAX_PATTERNS);
    j.pi = allocate<PATTERN_INFO>(j.no_pat);
    if (!j.pi) return l.fail("Unable to allocate enough memory for PATTERN_INFO");
    const bool note_numbers = (j.flag & TRMOD_FLAG_XM) != 0;
    for (int p = 0; p < j.no_pat; ++p) {
        // A file that ends before a pattern's row count holds only the patterns before it; the
        // rest play as missing ones, instead of each taking the largest pattern there can be.
        const int rows = l.in.le16();
        if (l.in.past_end()) {
            j.no_pat = p;
            break;
        }
        PATTERN_INFO &pattern = j.pi[p];
        pattern.no_pos = std::min(rows, MAX_ROWS);
        const long stored = static_cast<long>(rows) * j.no_chn;
        const long kept = static_cast<long>(pattern.no_pos) * j.no_chn;
        pattern.ni = allocate<NOTE_INFO>(kept);
        if (!pattern.ni) return l.fail("Unable to allocate enough memory for NOTE_INFO");
        for (int plane = 0; plane < trm::PLANES; ++plane)
            read_plane(l.in, pattern.ni, stored, kept, plane, note_numbers);
    }
    return &j;
}

} // namespace

TRMOD *load_trm(PACKFILE *f) {
    Loading l(f);
    if (!l.start()) return nullptr;
    TRMOD &j = *l.j;
    read_header(l.in, j);
    // The channel panning and the order list have tables of fixed size.
    if (j.no_chn > trm::MAX_CHANNELS) return l.fail("TRM module with more channels than the player has");
    if (j.no_trk > trm::ORDER_COUNT) return l.fail("TRM module with a longer order list than the player has");
    for (int c = 0; c < j.no_chn; ++c) j.panning[c] = l.in.byte();
    for (int t = 0; t < j.no_trk; ++t) j.pat_table[t] = l.in.byte();
    if (l.in.past_end()) return l.fail(CUT_SHORT);

    // Modules without instruments have no table of them, as from the other loaders.
    if (j.no_instrument > 0) {
        j.ii = allocate<INSTRUMENT_INFO>(j.no_instrument);
        if (!j.ii) return l.fail("Unable to allocate enough memory for INSTRUMENT_INFO");
        for (int i = 0; i < j.no_instrument; ++i) read_instrument(l.in, j.ii[i]);
        if (l.in.past_end()) return l.fail(CUT_SHORT);
    }

    j.s = allocate<SAMPLE>(j.no_sample);
    j.si = allocate<SAMPLE_INFO>(j.no_sample);
    if (!j.s || !j.si) return l.fail("Unable to allocate enough memory for SAMPLE or SAMPLE_INFO");
    for (int n = 0; n < j.no_sample; ++n) {
        if (!read_sample(l, j.si[n], j.s[n])) return nullptr;
    }
    if (!read_patterns(l)) return nullptr;
    return l.done();
}

int detect_trm(const char *filename) {
    // A file that cannot be opened is simply not a TRM file.
    return detect_module_id(filename, 0, trm::MAGIC, trm::MAGIC_SIZE) == 1 ? 1 : -1;
}

int get_trm_info(PACKFILE *f, TRMOD_INFO *info) {
    info->type = 6;
    std::strcpy(info->type_name, "TRM");
    ModuleReader in(f);
    in.skip(trm::MAGIC_SIZE);
    in.read(info->name, trm::INFO_TITLE_SIZE);
    return 1;
}
