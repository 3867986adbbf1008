// Starting, stopping and moving a song: the work that the interface's play calls and the tick
// routine's own song restart share. The callers re-time the tick timer themselves.
#ifndef TRMOD_SONG_CONTROL_H
#define TRMOD_SONG_CONTROL_H

#include "trmod.h"

// The tick timer counts in these units a second.
constexpr long TIMER_UNITS_PER_SECOND = 1193181;

// Timer count (1/1193181 s units) of one tick at the given BPM and the current speed ratio.
extern "C" long bpm_timer_count(int bpm);

// Raises (-1) or lowers (0) the guard that keeps the tick routine off the play state.
void set_forbid(int value);
// The module playing, as it stands once no tick is under way: a tick restarting its song clears
// `of` for a moment and sets it again.
TRMOD *settled_playing_module();
// Sets every channel and the play state to the start of j; the caller holds the ticks (or is the
// tick) and has stopped the song that played.
void reset_song_state(TRMOD *j, int loop);
// The tick timer at the song's BPM: the tempo effects and a song restart change its rate.
void arm_tick_timer();
// Starts the playing song again from its beginning, as play_mod would, from inside a tick.
void restart_playing_song(int loop);
// Silences the channels and forgets the song; nothing when none plays.
void stop_song();
// Asks the tick routine to go to an order position on its next tick; negative means the first.
void go_to_track(int new_track);
// Asks for the order position (counted from 1, as the tick routine reads it) that skip_trk_from
// makes of the current one, read under the hold since a tick moves it.
template <typename SkipTrk> void request_track(SkipTrk skip_trk_from) {
    set_forbid(-1);
    mi.skip_pos = 1;
    mi.skip_trk = skip_trk_from(mi.trk);
    set_forbid(0);
}

#endif
