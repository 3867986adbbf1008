// FastTracker 2's instrument auto-vibrato (rules.ft2_auto_vibrato): every tick the playing sample's
// vibrato (type, sweep, depth and rate, copied from its instrument) moves the period the voice plays,
// the linear or the Amiga one alike, on the first tick of a row as on the others. Its phase and its
// sweep start again with the channel's envelopes, not with a note, nor with a 4xy's phase. The depth
// grows from nothing over `sweep` ticks while the key is held; a key released before the sweep is
// done leaves one sweep step of depth.
#ifndef TRMOD_XM_AUTO_VIBRATO_H
#define TRMOD_XM_AUTO_VIBRATO_H

// Starts channel ch's auto-vibrato again: phase 0, no depth yet.
void start_ft2_auto_vibrato(int ch);
// This tick's period of channel ch, `period` moved by its auto-vibrato; the vibrato's phase moves on.
int ft2_auto_vibrato_period(int ch, int period);
// Starts every channel's auto-vibrato again, for a song starting.
void reset_ft2_auto_vibratos();

#endif
