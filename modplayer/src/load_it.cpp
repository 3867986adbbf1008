// Impulse Tracker files: the identification, the title, and the load into a module record with the IT
// records hung beside it for the IT engine.
#include "load_it.h"

#include "it_file.h"
#include "it_song.h"
#include "load_failure.h"
#include "module_header.h"
#include "module_reader.h"
#include "module_record.h"
#include "unreal_package.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr const char IT_ID[] = "IMPM";
constexpr int ID_SIZE = 4;
constexpr int TITLE_SIZE = 26; // right after the identification

// The frames of s as one Allegro sample: 8- or 16-bit unsigned mono, a stereo sample mixed down to
// (L+R)/2 so that neither side is lost.
bool fill_frames(const ItSample &s, SAMPLE &spl) {
    set_sample_fields(spl, static_cast<int>(std::min(s.c5_speed, 1UL << 30)));
    const unsigned long frames = s.frames;
    if (frames == 0) return make_empty_sample(spl);
    spl.len = frames;
    const bool stereo = s.channels() == 2;
    auto frame = [&](unsigned long n) {
        return stereo ? (s.data[n] + s.data[frames + n]) / 2 : int(s.data[n]);
    };
    if (s.sixteen_bit()) {
        spl.bits = 16;
        auto *out = static_cast<std::uint16_t *>(trmod_calloc(frames * 2));
        if (!out) return false;
        for (unsigned long n = 0; n < frames; ++n) out[n] = static_cast<std::uint16_t>(frame(n) + 0x8000);
        spl.data = out;
    } else {
        auto *out = static_cast<std::uint8_t *>(trmod_calloc(frames));
        if (!out) return false;
        for (unsigned long n = 0; n < frames; ++n) out[n] = static_cast<std::uint8_t>(frame(n) + 0x80);
        spl.data = out;
    }
    return true;
}

// Loop points as the frames allow: a loop that ends past the data ends with it; one that is empty
// after that is no loop. Returns the SAMPLE_INFO loop bits (1 forward, 2 ping-pong, 0 none).
int set_loop(SAMPLE &spl, bool on, bool ping_pong, unsigned long start, unsigned long end) {
    end = std::min<unsigned long>(end, spl.len);
    if (!on || start >= end) {
        spl.loop_start = 0;
        spl.loop_end = spl.len;
        return 0;
    }
    spl.loop_start = start;
    spl.loop_end = end;
    return ping_pong ? 2 : 1;
}

bool convert_samples(ItModule &it, TRMOD &j, ItSong &song) {
    j.no_sample = static_cast<int>(it.samples.size());
    j.s = allocate<SAMPLE>(j.no_sample);
    j.si = allocate<SAMPLE_INFO>(j.no_sample);
    if (!j.s || !j.si) return false;
    song.sustain.assign(it.samples.size(), SAMPLE{});
    for (int n = 0; n < j.no_sample; ++n) {
        ItSample &s = it.samples[n];
        SAMPLE &spl = j.s[n];
        if (!fill_frames(s, spl)) return false;
        std::vector<std::int16_t>().swap(s.data); // the frames now live in spl only
        SAMPLE_INFO &info = j.si[n];
        info.length = static_cast<int>(spl.len);
        info.c2spd = spl.freq;
        info.volume = s.volume;
        info.pan = std::clamp(s.default_pan * 4, 0, 255);
        info.loop = set_loop(spl, s.flags & IT_SAMPLE_LOOP, s.flags & IT_SAMPLE_PING_PONG_LOOP, s.loop_start,
                             s.loop_end);
        info.repoff = static_cast<int>(spl.loop_start);
        info.replen = static_cast<int>(spl.loop_end);
        info.vibrato_type = s.vibrato_type;
        info.vibrato_sweep = s.vibrato_rate;
        info.vibrato_depth = s.vibrato_depth;
        info.vibrato_rate = s.vibrato_speed;
        if (s.flags & IT_SAMPLE_SUSTAIN_LOOP) {
            SAMPLE &held = song.sustain[n];
            held = spl;
            if (set_loop(held, true, false, s.sustain_start, s.sustain_end) == 0) held = SAMPLE{};
        }
    }
    return true;
}

// The cells stay in the IT records; the module's patterns carry their row counts. An order may name a
// pattern the file lacks: it plays as 64 empty rows, and counts among the module's patterns.
bool convert_patterns(const ItModule &it, TRMOD &j) {
    const int stored = static_cast<int>(it.patterns.size());
    j.no_pat = std::max(stored, j.no_trk > 0 ? get_mod_no_pat(j.pat_table, j.no_trk) : 0);
    j.pi = allocate<PATTERN_INFO>(j.no_pat);
    if (!j.pi) return false;
    for (int p = 0; p < j.no_pat; ++p) j.pi[p].no_pos = p < stored ? it.patterns[p].rows : 64;
    return true;
}

// Channels up to the last one that any pattern uses.
int used_channels(const ItModule &it) {
    int used = 1;
    for (const ItPattern &p : it.patterns) {
        for (std::size_t k = 0; k < p.cells.size(); ++k) {
            if (p.cells[k].fields != 0) used = std::max(used, static_cast<int>(k % IT_CHANNELS) + 1);
        }
    }
    return used;
}

void convert_orders(const ItModule &it, TRMOD &j, ItSong &song) {
    const std::vector<int> played = it.played_orders();
    j.no_trk = static_cast<int>(std::min<std::size_t>(played.size(), 256));
    std::copy(played.begin(), played.begin() + j.no_trk, j.pat_table);
    // Walking the stored list backwards, each entry reaches the next pattern at or after it.
    song.track_of_order.assign(it.orders.size(), j.no_trk);
    int track = j.no_trk;
    for (std::size_t k = it.orders.size(); k-- > 0;) {
        if (it.orders[k] != IT_ORDER_SKIP) {
            track = static_cast<int>(std::count_if(it.orders.begin(), it.orders.begin() + long(k),
                                                   [](std::uint8_t o) { return o != IT_ORDER_SKIP; }));
            track = std::min(track, j.no_trk);
        }
        song.track_of_order[k] = track;
    }
}

void convert_header(const ItModule &it, TRMOD &j) {
    std::strncpy(j.name, it.title.c_str(), TITLE_SIZE);
    j.flag = TRMOD_FLAG_IT | ((it.flags & IT_LINEAR_SLIDES) ? TRMOD_FLAG_LINEAR : 0);
    j.tempo = it.speed;
    j.bpm = it.tempo;
    j.global_volume = std::min(it.global_volume, 128) / 2;
    // A song in sample mode plays its samples straight: whatever instrument records it carries, it has no
    // instruments.
    j.no_instrument = (it.flags & IT_INSTRUMENT_MODE) ? static_cast<int>(it.instruments.size()) : 0;
    for (int c = 0; c < TRMOD_MAX_CHANNELS; ++c) {
        const int pan = it.channel_pan[c] & ~IT_CHANNEL_DISABLED;
        j.panning[c] = pan == IT_SURROUND_PAN ? 128 : std::clamp(pan * 4, 0, 255);
    }
    j.no_chn = used_channels(it);
}

TRMOD *load(ModuleReader &in, LoadFailure &l) {
    auto song = std::make_unique<ItSong>();
    std::string error;
    if (!read_it_file(in, song->module, error)) return l.fail("%s", error.c_str());
    TRMOD &j = *l.j;
    convert_header(song->module, j);
    convert_orders(song->module, j, *song);
    if (!convert_samples(song->module, j, *song) || !convert_patterns(song->module, j))
        return l.fail("Unable to allocate enough memory for the IT samples");
    if (!attach_it_song(&j, std::move(song)))
        return l.fail("Unable to allocate enough memory for the IT song");
    return l.done();
}

} // namespace

int detect_it(const char *filename) {
    return detect_module_id(filename, 0, IT_ID, ID_SIZE);
}

int detect_unreal_it(const char *filename) {
    return find_unreal_image(filename, IT_ID, ID_SIZE, 0);
}

int get_it_info(const char *filename, int start_offset, TRMOD_INFO *info) {
    info->type = start_offset == 0 ? 5 : 9;
    std::strcpy(info->type_name, start_offset == 0 ? "IT" : "Unreal IT (UMX)");
    return read_module_title(filename, static_cast<long>(start_offset) + ID_SIZE, info->name, TITLE_SIZE);
}

TRMOD *load_it(const char *filename, int start_offset) {
    LoadFailure l(filename);
    ModuleReader in(filename, start_offset);
    // Reported as the other loaders do, rather than leaving an older failure's text behind.
    if (!in.is_open()) return l.unable_to_open();
    if (!l.start()) return nullptr;
    // The records are standard containers: running out of memory while reading them is a failure like
    // any other, not an exception through the C interface.
    try {
        return load(in, l);
    } catch (const std::bad_alloc &) {
        return l.fail("Unable to allocate enough memory for the IT file");
    }
}
