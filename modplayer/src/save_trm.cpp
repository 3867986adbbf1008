// Writes a loaded module in the library's own format. The image is built in memory first, every
// value checked against the width of its field, so that a module the format cannot hold leaves no
// file behind and a module that fits loads again exactly as it plays now.
#include "trmod.h"

#include "error.h"
#include "file_io.h"
#include "trm_format.h"

#include <cstring>
#include <vector>

namespace {

constexpr int MAX_BYTE = 0xFF;
constexpr int MAX_WORD = 0xFFFF;
constexpr int MAX_PERIOD = 0x7FFF; // periods are stored as signed words

class Image {
  public:
    std::vector<unsigned char> bytes;
    // What first did not fit, or null.
    const char *misfit = nullptr;

    void put(long long value, long long low, long long high, int size, const char *what) {
        if (value < low || value > high) {
            if (!misfit) misfit = what;
            value = 0;
        }
        for (int k = 0; k < size; ++k) bytes.push_back(static_cast<unsigned char>((value >> (8 * k)) & 0xFF));
    }
    void put_byte(long long value, const char *what) { put(value, 0, MAX_BYTE, 1, what); }
    void put_word(long long value, const char *what) { put(value, 0, MAX_WORD, 2, what); }
    void put_raw(const void *p, std::size_t n) {
        const auto *b = static_cast<const unsigned char *>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

void put_header(Image &out, const TRMOD &j) {
    out.put_raw(trm::MAGIC, trm::MAGIC_SIZE);
    out.put_raw(j.name, trm::TITLE_SIZE);
    out.put(0, 0, 0, trm::RESERVED_SIZE, "reserved");
    out.put(j.no_trk, 0, trm::ORDER_COUNT, 2, "song length");
    out.put_word(j.no_pat, "pattern count");
    out.put(j.no_chn, 0, trm::MAX_CHANNELS, 2, "channel count");
    out.put_word(j.no_instrument, "instrument count");
    out.put_word(j.no_sample, "sample count");
    out.put_word(j.tempo, "speed");
    out.put_word(j.bpm, "BPM");
    out.put_word(j.global_volume, "global volume");
    out.put_word(j.restart_pos, "restart position");
    out.put_word(j.flag, "flags");
    for (int c = 0; c < j.no_chn && c < trm::MAX_CHANNELS; ++c) out.put_byte(j.panning[c], "channel panning");
    for (int t = 0; t < j.no_trk && t < trm::ORDER_COUNT; ++t) out.put_byte(j.pat_table[t], "order entry");
}

void put_envelope(Image &out, const int *x, const int *y, int points, int flag, int sustain_start,
                  int sustain_end, int loop_start, int loop_end) {
    for (int p = 0; p < trm::ENVELOPE_POINTS; ++p) {
        out.put_word(x[p], "envelope tick");
        out.put_word(y[p], "envelope value");
    }
    out.put_byte(points, "envelope points");
    out.put_byte(flag, "envelope flags");
    // The format keeps one sustain point.
    out.put_byte(sustain_start, "envelope sustain");
    if (sustain_end != sustain_start && !out.misfit) out.misfit = "envelope sustain range";
    out.put_byte(loop_start, "envelope loop start");
    out.put_byte(loop_end, "envelope loop end");
}

void put_instrument(Image &out, const INSTRUMENT_INFO &ii) {
    for (const int sample : ii.sample_number) out.put_byte(sample, "instrument sample map");
    put_envelope(out, ii.volenv_x, ii.volenv_y, ii.volenv_points, ii.volenv_flag, ii.volenv_sustain_start,
                 ii.volenv_sustain_end, ii.volenv_loop_start, ii.volenv_loop_end);
    put_envelope(out, ii.panenv_x, ii.panenv_y, ii.panenv_points, ii.panenv_flag, ii.panenv_sustain_start,
                 ii.panenv_sustain_end, ii.panenv_loop_start, ii.panenv_loop_end);
    out.put_word(ii.volume_fadeout, "volume fadeout");
}

// An empty record loads with every parameter 0, yet a note on an empty sample still sets the
// channel's volume, pitch and panning from them.
bool has_parameters(const SAMPLE_INFO &si) {
    return si.volume || si.pan || si.transpose || si.c2spd || si.loop || si.vibrato_type ||
           si.vibrato_sweep || si.vibrato_depth || si.vibrato_rate;
}

void put_parameters(Image &out, const SAMPLE_INFO &si, int bits) {
    out.put_byte(si.vibrato_type, "vibrato type");
    out.put_byte(si.vibrato_sweep, "vibrato sweep");
    out.put_byte(si.vibrato_depth, "vibrato depth");
    out.put_byte(si.vibrato_rate, "vibrato rate");
    out.put_byte(si.volume, "sample volume");
    out.put_byte(si.pan, "sample panning");
    out.put(si.transpose, -128, 127, 1, "relative note");
    out.put_word(si.c2spd, "C-2 rate");
    out.put_byte(bits, "sample data width");
    out.put_byte(si.loop, "loop kind");
}

// The length and loop are the Allegro sample's, which are what the voices play.
void put_sample(Image &out, const SAMPLE_INFO &si, const SAMPLE &spl) {
    constexpr long long MAX_LONG = 0xFFFFFFFFLL;
    if (spl.len == 0) {
        if (!has_parameters(si)) {
            out.put(0, 0, 0, 4, "sample length");
            return;
        }
        // One frame of silence carries the parameters and sounds like no data at all.
        constexpr unsigned char SILENCE = 0x80;
        out.put(1, 1, 1, 4, "sample length");
        out.put(0, 0, 0, 4, "sample loop start");
        out.put(1, 1, 1, 4, "sample loop end");
        put_parameters(out, si, 8);
        out.put_raw(&SILENCE, 1);
        return;
    }
    out.put(spl.len, 0, MAX_LONG, 4, "sample length");
    out.put(spl.loop_start, 0, MAX_LONG, 4, "sample loop start");
    out.put(spl.loop_end, 0, MAX_LONG, 4, "sample loop end");
    const bool known_width = (spl.bits == 8 || spl.bits == 16) && spl.stereo == 0;
    put_parameters(out, si, known_width ? spl.bits : -1);
    if (known_width) out.put_raw(spl.data, static_cast<std::size_t>(spl.len) * (spl.bits / 8));
}

// A note value as the format stores it: a note number, or the period that gives the value back.
long long stored_note(int note, bool note_numbers, Image &out) {
    if (note_numbers || note <= 0) return note;
    const long period = trm::AMIGA_CLOCK / note;
    if (period < 1 || period > MAX_PERIOD || trm::AMIGA_CLOCK / period != note) {
        if (!out.misfit) out.misfit = "note";
    }
    return period;
}

long long stored_value(const NOTE_INFO &cell, int plane, bool note_numbers, Image &out) {
    return plane == trm::NOTE ? stored_note(cell.note, note_numbers, out) : trm::cell_field(cell, plane);
}

void put_value(Image &out, long long value, int plane, bool note_numbers) {
    if (plane == trm::NOTE) {
        out.put(value, note_numbers ? -128 : -32768, note_numbers ? 127 : MAX_PERIOD, note_numbers ? 1 : 2,
                "note");
    } else if (plane == trm::PARAMETER) {
        out.put_word(value, "effect parameter");
    } else {
        out.put_byte(value, plane == trm::SAMPLE_NO ? "cell sample"
                            : plane == trm::VOLUME  ? "cell volume"
                                                    : "effect");
    }
}

// Runs of up to 127 cells: zeros as a bare count, other values after a count with bit 7 set.
void put_plane(Image &out, const NOTE_INFO *cells, long count, int plane, bool note_numbers) {
    std::vector<long long> values(count);
    for (long n = 0; n < count; ++n) values[n] = stored_value(cells[n], plane, note_numbers, out);
    long pos = 0;
    while (pos < count) {
        const bool zeros = values[pos] == 0;
        long end = pos;
        while (end < count && end - pos < trm::RUN_COUNT_MASK && (values[end] == 0) == zeros) ++end;
        const int n = static_cast<int>(end - pos);
        out.put_byte(zeros ? n : (trm::RUN_HAS_VALUES | n), "run");
        if (!zeros) {
            for (long k = pos; k < end; ++k) put_value(out, values[k], plane, note_numbers);
        }
        pos = end;
    }
}

void put_pattern(Image &out, const PATTERN_INFO &p, int no_chn, bool note_numbers) {
    out.put_word(p.no_pos, "pattern rows");
    const long cells = static_cast<long>(p.no_pos) * no_chn;
    if (cells > 0 && !p.ni) {
        if (!out.misfit) out.misfit = "pattern cells";
        return;
    }
    for (int plane = 0; plane < trm::PLANES; ++plane) put_plane(out, p.ni, cells, plane, note_numbers);
}

Image image_of(const TRMOD &j) {
    Image out;
    // An IT module's cells, its instruments (envelopes, new-note actions, filter) and its samples'
    // sustain loops live in the IT engine's records, none of which the format has a place for; the
    // record alone would load as a different song, or as none.
    if (j.flag & TRMOD_FLAG_IT) {
        out.misfit = "IT cells, instruments, sustain loops";
        return out;
    }
    put_header(out, j);
    if ((j.no_instrument > 0 && !j.ii) || (j.no_sample > 0 && (!j.s || !j.si)) || (j.no_pat > 0 && !j.pi)) {
        out.misfit = "missing tables";
        return out;
    }
    for (int i = 0; i < j.no_instrument && !out.misfit; ++i) put_instrument(out, j.ii[i]);
    for (int n = 0; n < j.no_sample && !out.misfit; ++n) put_sample(out, j.si[n], j.s[n]);
    const bool note_numbers = (j.flag & TRMOD_FLAG_XM) != 0;
    for (int p = 0; p < j.no_pat && !out.misfit; ++p) put_pattern(out, j.pi[p], j.no_chn, note_numbers);
    return out;
}

} // namespace

int save_trm(TRMOD *j, const char *filename) {
    if (!j) {
        trmod_set_error("TRMOD pointer passed in is a NULL value");
        return -1;
    }
    const Image image = image_of(*j);
    if (image.misfit) {
        trmod_set_error("The TRM format cannot hold this module: %s", image.misfit);
        return -1;
    }
    PACKFILE *f = trmod_fopen(filename, "w");
    if (!f) {
        trmod_set_error("Unable to create %s", filename);
        return -1;
    }
    const long size = static_cast<long>(image.bytes.size());
    const long written = trmod_fwrite(image.bytes.data(), size, f);
    const bool closed = trmod_fclose(f) == 0;
    if (written != size || !closed) {
        trmod_set_error("Unable to write %s", filename);
        return -1;
    }
    return 1;
}
