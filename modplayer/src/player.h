// Routines of the tick engine and the mixing arithmetic shared inside the player.
#ifndef TRMOD_PLAYER_H
#define TRMOD_PLAYER_H

#ifdef __cplusplus
extern "C" {
#endif

// Final voice volume 0..255 of a channel: note, global, fade, master volume and volume envelope.
int calc_volume(int ch);
// Final voice pan 0..255 of a channel: channel pan moved by the pan envelope.
int calc_pan(int ch);
// Timer count (1/1193181 s units) of one tick at the given BPM and the current speed ratio.
long bpm_timer_count(int bpm);

#ifdef __cplusplus
}
#endif

#endif
