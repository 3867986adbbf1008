// A whole sine wave in 256 steps, 64 x sin(2 pi n / 256) rounded: the wave of Impulse Tracker's
// vibratos and of FastTracker 2's instrument auto-vibrato.
#ifndef TRMOD_SINE_WAVE_H
#define TRMOD_SINE_WAVE_H

extern const signed char sine_wave[256];

#endif
