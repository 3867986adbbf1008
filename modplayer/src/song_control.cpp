#include "song_control.h"

#include "engine.h"
#include "it_engine.h"
#include "pro_sample_start.h"
#include "pro_sample_swap.h"
#include "rule_book.h"
#include "tick_hold.h"
#include "trmod_backend.h"
#include "xm_auto_vibrato.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr long TIMER_UNITS_PER_MINUTE = 60 * TIMER_UNITS_PER_SECOND;

void silence_channels() {
    for (int c = 0; c < mi.max_chn; ++c) {
        if (voice_table[c] < 0) continue;
        trmod_backend->stop(voice_table[c]);
        trmod_backend->set_volume(voice_table[c], 0);
    }
}

void reset_channel(CHANNEL_INFO &c, int c2spd) {
    std::memset(&c, 0, sizeof c);
    c.fade_volume = 32768;
    c.volenv.value = 64;
    c.panenv.value = 32;
    c.tremolo_shift = 6;
    c.vibrato_shift = 5;
    c.c2spd = c2spd;
}

} // namespace

long bpm_timer_count(int bpm) {
    // A BPM of 0 from a damaged file would divide by zero: the slowest rate stands in for it.
    const long ticks_per_minute = std::max(1L, (static_cast<long>(mi.speed_ratio) * 24 * bpm) / 100);
    return TIMER_UNITS_PER_MINUTE / ticks_per_minute;
}

// The tick routine runs on the timer's own thread and reads forbid; it is written only while the
// ticks are held, so a tick sees it, and everything changed under it, whole. Raising forbid also
// waits out a tick that began before it, which may still read the module.
void set_forbid(int value) {
    if (value == -1) hold_ticks(1);
    mi.forbid = value;
    if (value == 0) hold_ticks(0);
}

TRMOD *settled_playing_module() {
    hold_ticks(1);
    TRMOD *const playing = of;
    hold_ticks(0);
    return playing;
}

void reset_song_state(TRMOD *j, int loop) {
    mi.flag = j->flag;

    const int c2spd = (mi.flag & TRMOD_FLAG_XM) ? 0 : 8363;
    for (int c = 0; c < TRMOD_MAX_CHANNELS; ++c) {
        reset_channel(ci[c], c2spd);
        if (c < mi.max_chn) ci[c].pan = j->panning[c];
    }

    mi.no_chn = j->no_chn;
    mi.tick = -1;
    mi.pos = 0;
    mi.pat = j->pat_table[0];
    mi.trk = 0;
    mi.bpm = j->bpm;
    mi.tempo = j->tempo;
    mi.global_volume = j->global_volume;
    mi.new_pos = 0;
    mi.new_trk = 0;
    mi.pattern_delay = 0;
    next_pattern_row = 0;
    set_play_flag(mi.pause, 0);
    mi.forbid = 0;
    set_play_flag(mi.is_playing, -1);
    mi.loop = loop != 0 ? -1 : 0;
    choose_rules(j);
    reset_st3_memory();
    reset_ft2_retrig();
    reset_pro_sample_swaps();
    reset_pro_sample_starts();
    reset_lone_instruments();
    reset_ft2_auto_vibratos();
    it_reset(it_song_of(j));
    // Impulse Tracker's notes fall on whole frames; the other formats' ticks keep their exact length.
    if (trmod_backend_extras) trmod_backend_extras->set_whole_frame_ticks(it.song != nullptr);
    of = j;
}

void arm_tick_timer() {
    trmod_backend->install_timer(mod_interrupt, bpm_timer_count(mi.bpm));
}

void restart_playing_song(int loop) {
    // Stopping forgets the song: it is taken first.
    TRMOD *const song = of;
    stop_song();
    reset_song_state(song, loop);
    arm_tick_timer();
}

void stop_song() {
    if (!settled_playing_module()) return;
    set_forbid(-1);
    set_play_flag(mi.is_playing, 0);
    mi.trk = 0;
    silence_channels();
    it_reset(nullptr);
    of = nullptr;
    set_forbid(0);
}

void go_to_track(int new_track) {
    // The position after INT_MAX would overflow; a position that large ends the song all the same.
    request_track([new_track](int) {
        return new_track < 0 ? 1 : new_track < INT_MAX ? new_track + 1 : INT_MAX;
    });
}
