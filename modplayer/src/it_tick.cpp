// The tick routine's IT path: rows, orders, pattern delays and loops, the song's end, and a tick's
// effects and voices.
#include "it_engine.h"

#include "engine.h"
#include "song_control.h"
#include "trmod_backend.h"

#include <algorithm>

ItPlayState it;

namespace {

const ItCell EMPTY_CELL{};

int channels() {
    return std::min(of->no_chn, IT_CHANNELS);
}

const ItPattern *pattern() {
    const auto &patterns = it.song->module.patterns;
    return mi.pat >= 0 && mi.pat < static_cast<int>(patterns.size()) ? &patterns[mi.pat] : nullptr;
}

// A pattern the module lacks plays as 64 empty rows.
int rows() {
    const ItPattern *p = pattern();
    return p ? p->rows : 64;
}

const ItCell &cell(int ch) {
    const ItPattern *p = pattern();
    return p && mi.pos < p->rows ? p->at(mi.pos, ch) : EMPTY_CELL;
}

void enter_track(int trk) {
    mi.trk = trk;
    if (trk >= 0 && trk < of->no_trk) mi.pat = of->pat_table[trk];
}

void next_row() {
    mi.tick = 0;
    it.extra_ticks = 0;
    if (it.row_repeats > 0) {
        --it.row_repeats;
        it.repeating = true;
        return;
    }
    it.repeating = false;
    it.row_delay_set = false;
    if (it.break_pending) {
        it.break_pending = false;
        enter_track(it.jump_track >= 0 ? it.jump_track : mi.trk + 1);
        mi.pos = it.break_row < rows() ? it.break_row : 0;
        it.jump_track = -1;
        it.break_row = 0;
        return;
    }
    if (++mi.pos < rows()) return;
    mi.pos = 0;
    enter_track(mi.trk + 1);
    // A new pattern's loops start from its first row.
    for (ItChannel &c : it.channels) c.loop_row = 0;
}

void reset_channels() {
    const ItModule &m = it.song->module;
    for (int c = 0; c < IT_CHANNELS; ++c) {
        ItChannel &ch = it.channels[c] = ItChannel{};
        const int pan = m.channel_pan[c] & ~IT_CHANNEL_DISABLED;
        ch.pan = std::min(pan, 64);
        ch.surround = pan == IT_SURROUND_PAN;
        ch.muted = m.channel_pan[c] & IT_CHANNEL_DISABLED;
        ch.channel_volume = std::min<int>(m.channel_volume[c], 64);
    }
}

// A track request (next, previous or a given track) from the program, served on this tick.
bool serve_track_request() {
    const int pos = mi.skip_pos - 1, trk = mi.skip_trk - 1;
    mi.skip_pos = mi.skip_trk = 0;
    it_silence_voices();
    if (trk <= 0) {
        restart_playing_song(mi.loop);
        return true;
    }
    enter_track(trk);
    mi.pos = pos;
    mi.tick = -1;
    it.break_pending = false;
    it.row_repeats = 0;
    for (ItChannel &c : it.channels) c.loop_row = c.loop_count = 0;
    return false;
}

// True when the song has ended (or started again) and this tick is over.
bool song_ended() {
    if (mi.trk < of->no_trk) return false;
    it_silence_voices();
    if (mi.loop == 0) {
        of = nullptr;
        it.song = nullptr;
        set_play_flag(mi.is_playing, 0);
        return true;
    }
    restart_playing_song(-1);
    return true;
}

} // namespace

void it_reset(const ItSong *song) {
    it = ItPlayState{};
    it.song = song;
    if (!song) return;
    it.global_volume = std::min(song->module.global_volume, 128);
    reset_channels();
    mi.global_volume = it.global_volume / 2;
}

void it_interrupt() {
    if (mi.skip_pos != 0 && serve_track_request()) return;
    ++mi.tick;
    if (mi.tick >= mi.tempo + it.extra_ticks) next_row();
    if (song_ended()) return;

    for (int ch = 0; ch < channels(); ++ch) {
        if (mi.tick == 0) {
            it_first_tick_effects(ch, cell(ch));
        } else {
            it_later_tick_effects(ch);
        }
    }
    mi.global_volume = it.global_volume / 2;
    it_update_voices();
}
