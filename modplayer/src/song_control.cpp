#include "song_control.h"

#include "tick_hold.h"
#include "trmod_backend.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

namespace {

// Number of 1/1193181 s timer units in one minute.
constexpr long TIMER_UNITS_PER_MINUTE = 71590860;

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

// The tick routine runs on the timer's own thread and reads forbid and of without a lock. Without
// fences the compiler drops "forbid = -1" when "forbid = 0" follows with only plain stores between
// (a track request), and may move the guarded stores past the final "forbid = 0" or "of = j".
// Raising forbid also waits out a tick that began before it, which may still read the module.
void set_forbid(int value) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    mi.forbid = value;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    hold_ticks(value == -1);
}

TRMOD *settled_playing_module() {
    hold_ticks(1);
    TRMOD *const playing = of;
    hold_ticks(0);
    return playing;
}

void start_song(TRMOD *j, int loop) {
    if (settled_playing_module()) stop_song();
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
    mi.pause = 0;
    mi.forbid = 0;
    mi.is_playing = -1;
    mi.loop = loop != 0 ? -1 : 0;
    // Published last: the tick routine must never see a half-initialised state.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    of = j;
}

void stop_song() {
    if (!settled_playing_module()) return;
    set_forbid(-1);
    mi.is_playing = 0;
    mi.trk = 0;
    silence_channels();
    of = nullptr;
    set_forbid(0);
}

void request_track(int skip_trk) {
    set_forbid(-1);
    mi.skip_pos = 1;
    mi.skip_trk = skip_trk;
    set_forbid(0);
}

void go_to_track(int new_track) {
    // The position after INT_MAX would overflow; a position that large ends the song all the same.
    request_track(new_track < 0 ? 1 : new_track < INT_MAX ? new_track + 1 : INT_MAX);
}
