// TRM files: a near-direct image of the in-memory module. The header, channel panning, orders,
// instruments with their envelopes, samples in Allegro's form, and patterns as run-length planes.
#include "load_trm.h"

#include "file_io.h"
#include "load_failure.h"
#include "load_mod.h"
#include "trm_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr long READ_CHUNK = 1 << 16;

// Reads past the end give EOF, which the masks turn into all ones: a truncated file still gives
// values of the field's width, never a negative count.
int byte(PACKFILE *f) {
    return trmod_getc(f) & 0xFF;
}

int word(PACKFILE *f) {
    return trmod_igetw(f) & 0xFFFF;
}

unsigned long dword(PACKFILE *f) {
    return static_cast<unsigned long>(trmod_igetl(f)) & 0xFFFFFFFFUL;
}

template <typename T> T *allocate(long long count) {
    return static_cast<T *>(trmod_calloc(static_cast<size_t>(std::max(1LL, count)) * sizeof(T)));
}

struct Loading : LoadFailure {
    PACKFILE *f;
    explicit Loading(PACKFILE *stream) : LoadFailure(nullptr), f(stream) {}
};

void read_header(PACKFILE *f, TRMOD &j) {
    trmod_skip(f, trm::MAGIC_SIZE);
    trmod_fread(j.name, trm::TITLE_SIZE, f);
    trmod_skip(f, trm::RESERVED_SIZE);
    j.no_trk = word(f);
    j.no_pat = word(f);
    j.no_chn = word(f);
    j.no_instrument = word(f);
    j.no_sample = word(f);
    j.tempo = word(f);
    j.bpm = word(f);
    j.global_volume = word(f);
    j.restart_pos = word(f);
    j.flag = word(f);
}

void read_envelope(PACKFILE *f, int *x, int *y, int &points, int &flag, int &sustain_start, int &sustain_end,
                   int &loop_start, int &loop_end) {
    for (int p = 0; p < trm::ENVELOPE_POINTS; ++p) {
        x[p] = word(f);
        y[p] = word(f);
    }
    points = byte(f);
    flag = byte(f);
    sustain_start = sustain_end = byte(f);
    loop_start = byte(f);
    loop_end = byte(f);
}

void read_instrument(PACKFILE *f, INSTRUMENT_INFO &ii) {
    for (int &sample : ii.sample_number) sample = byte(f);
    read_envelope(f, ii.volenv_x, ii.volenv_y, ii.volenv_points, ii.volenv_flag, ii.volenv_sustain_start,
                  ii.volenv_sustain_end, ii.volenv_loop_start, ii.volenv_loop_end);
    read_envelope(f, ii.panenv_x, ii.panenv_y, ii.panenv_points, ii.panenv_flag, ii.panenv_sustain_start,
                  ii.panenv_sustain_end, ii.panenv_loop_start, ii.panenv_loop_end);
    ii.volume_fadeout = word(f);
}

// Up to n bytes, as many as the stream still holds: a length beyond the data is cut, and never
// makes the loader allocate more than the stream has.
std::vector<unsigned char> read_up_to(PACKFILE *f, unsigned long long n) {
    std::vector<unsigned char> raw;
    while (raw.size() < n) {
        const long chunk = static_cast<long>(std::min<unsigned long long>(READ_CHUNK, n - raw.size()));
        const std::size_t at = raw.size();
        raw.resize(at + chunk);
        const long got = std::max(0L, trmod_fread(raw.data() + at, chunk, f));
        raw.resize(at + got);
        if (got < chunk) break;
    }
    return raw;
}

void set_allegro_fields(SAMPLE &spl) {
    spl.stereo = 0;
    spl.freq = 1000;
    spl.priority = 192;
    spl.param = static_cast<unsigned long>(-1);
}

TRMOD *read_sample(Loading &l, SAMPLE_INFO &si, SAMPLE &spl) {
    PACKFILE *f = l.f;
    set_allegro_fields(spl);
    const unsigned long length = dword(f);
    if (length == 0) {
        spl.data = trmod_calloc(1);
        // "allcate" keeps its spelling: callers match the message.
        return spl.data ? l.j : l.fail("Unable to allcate enough memory for sample data");
    }
    const unsigned long loop_start = dword(f);
    const unsigned long loop_end = dword(f);
    si.vibrato_type = byte(f);
    si.vibrato_sweep = byte(f);
    si.vibrato_depth = byte(f);
    si.vibrato_rate = byte(f);
    si.volume = byte(f);
    si.pan = byte(f);
    si.transpose = static_cast<std::int8_t>(byte(f));
    si.c2spd = word(f);
    spl.bits = byte(f);
    si.loop = byte(f);
    // The mixer knows 8- and 16-bit data only.
    if (spl.bits != 8 && spl.bits != 16) return l.fail("TRM sample data of an unknown width");

    const unsigned long frame_size = static_cast<unsigned long>(spl.bits) / 8;
    const std::vector<unsigned char> raw =
        read_up_to(f, static_cast<unsigned long long>(length) * frame_size);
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

int note_value(PACKFILE *f, bool note_numbers) {
    if (note_numbers) return static_cast<std::int8_t>(byte(f));
    const int period = static_cast<std::int16_t>(word(f));
    // Zero and the negative markers (note cut, key off) stand as they are.
    return period > 0 ? static_cast<int>(trm::AMIGA_CLOCK / period) : period;
}

int plane_value(PACKFILE *f, int plane, bool note_numbers) {
    switch (plane) {
    case trm::NOTE:
        return note_value(f, note_numbers);
    case trm::PARAMETER:
        return word(f);
    default:
        return byte(f);
    }
}

// Values of a run that reaches past the last cell are read and dropped. Where the file ends, the
// rest of the plane stays zero: reading on would take a pass per missing run, millions for a
// large pattern.
void read_plane(PACKFILE *f, NOTE_INFO *cells, long count, int plane, bool note_numbers) {
    long pos = 0;
    while (pos < count) {
        const int control = trmod_getc(f);
        if (control == EOF) return;
        const int n = control & trm::RUN_COUNT_MASK;
        if (!(control & trm::RUN_HAS_VALUES)) {
            pos += n;
            continue;
        }
        for (int k = 0; k < n; ++k, ++pos) {
            const int value = plane_value(f, plane, note_numbers);
            if (pos < count) trm::cell_field(cells[pos], plane) = value;
        }
    }
}

TRMOD *read_patterns(Loading &l) {
    TRMOD &j = *l.j;
    j.pi = allocate<PATTERN_INFO>(j.no_pat);
    if (!j.pi) return l.fail("Unable to allocate enough memory for PATTERN_INFO");
    const bool note_numbers = (j.flag & TRMOD_FLAG_XM) != 0;
    for (int p = 0; p < j.no_pat; ++p) {
        // A file that ends before a pattern's row count holds only the patterns before it; the
        // rest play as missing ones, instead of each taking the largest pattern there can be.
        const int rows = trmod_igetw(l.f);
        if (rows == EOF) {
            j.no_pat = p;
            break;
        }
        PATTERN_INFO &pattern = j.pi[p];
        pattern.no_pos = rows;
        const long cells = static_cast<long>(pattern.no_pos) * j.no_chn;
        pattern.ni = allocate<NOTE_INFO>(cells);
        if (!pattern.ni) return l.fail("Unable to allocate enough memory for NOTE_INFO");
        for (int plane = 0; plane < trm::PLANES; ++plane)
            read_plane(l.f, pattern.ni, cells, plane, note_numbers);
    }
    return &j;
}

} // namespace

TRMOD *load_trm(PACKFILE *f) {
    Loading l(f);
    l.j = allocate<TRMOD>(1);
    if (!l.j) return l.fail("Unable to allocate enough memory for TRMOD structure");
    TRMOD &j = *l.j;
    read_header(f, j);
    // The channel panning and the order list have tables of fixed size.
    if (j.no_chn > trm::MAX_CHANNELS) return l.fail("TRM module with more channels than the player has");
    if (j.no_trk > trm::ORDER_COUNT) return l.fail("TRM module with a longer order list than the player has");
    for (int c = 0; c < j.no_chn; ++c) j.panning[c] = byte(f);
    for (int t = 0; t < j.no_trk; ++t) j.pat_table[t] = byte(f);

    // Modules without instruments have no table of them, as from the other loaders.
    if (j.no_instrument > 0) {
        j.ii = allocate<INSTRUMENT_INFO>(j.no_instrument);
        if (!j.ii) return l.fail("Unable to allocate enough memory for INSTRUMENT_INFO");
        for (int i = 0; i < j.no_instrument; ++i) read_instrument(f, j.ii[i]);
    }

    j.s = allocate<SAMPLE>(j.no_sample);
    j.si = allocate<SAMPLE_INFO>(j.no_sample);
    if (!j.s || !j.si) return l.fail("Unable to allocate enough memory for SAMPLE or SAMPLE_INFO");
    for (int n = 0; n < j.no_sample; ++n) {
        if (!read_sample(l, j.si[n], j.s[n])) return nullptr;
    }
    if (!read_patterns(l)) return nullptr;
    lock_mod(&j);
    return &j;
}

int detect_trm(const char *filename) {
    PACKFILE *f = trmod_fopen(filename, "rb");
    if (!f) return -1;
    char magic[trm::MAGIC_SIZE] = {};
    const long got = trmod_fread(magic, trm::MAGIC_SIZE, f);
    trmod_fclose(f);
    return got == trm::MAGIC_SIZE && std::memcmp(magic, trm::MAGIC, trm::MAGIC_SIZE) == 0 ? 1 : -1;
}

int get_trm_info(PACKFILE *f, TRMOD_INFO *info) {
    info->type = 6;
    std::strcpy(info->type_name, "TRM");
    trmod_skip(f, trm::MAGIC_SIZE);
    trmod_fread(info->name, trm::INFO_TITLE_SIZE, f);
    return 1;
}
