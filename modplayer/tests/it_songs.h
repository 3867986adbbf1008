// IT songs built in code for the IT engine's tests: one looping sample, one instrument that plays it
// on every note, and cells placed one by one in pattern 0.
#ifndef TRMOD_TESTS_IT_SONGS_H
#define TRMOD_TESTS_IT_SONGS_H

#include "it_writer.h"

#include <string>
#include <vector>

// Notes as IT cells name them: C-5 (60) plays a sample at its C-5 speed.
constexpr int IT_C5 = 60, IT_E5 = 64, IT_C6 = 72;
constexpr int IT_OFF = 255, IT_FADE = 246; // any note from 120 to 253 fades
constexpr int TONE_FRAMES = 64;
constexpr int TONE_HZ = 8363;
// E-5 at 8363 Hz for C-5: 8363 x 2^(4/12).
constexpr int TONE_E5_HZ = 10537;

// Header flags the tests switch.
constexpr int IT_FLAGS_STEREO = 0x01, IT_FLAGS_INSTRUMENTS = 0x04, IT_FLAGS_LINEAR = 0x08;
constexpr int IT_FLAGS_OLD_EFFECTS = 0x10;

// Envelope flags.
constexpr int ENV_ON = 0x01, ENV_LOOP = 0x02, ENV_SUSTAIN = 0x04, ENV_CARRY = 0x08;

// `speed` ticks a row at tempo 125; stereo, instrument mode, linear slides. The mixing volume is 64,
// so that a note at full volume reaches its voice at 255. The sample: TONE_FRAMES frames of one
// level, looped whole, at TONE_HZ for C-5, volume 64; the instrument maps every note to it unchanged,
// without envelopes, fade-out or a pan of its own.
ItSpec it_song(int speed = 3);

// A cell of channel `channel` on row `row` of pattern 0; -1 leaves a field out.
void put(ItSpec &spec, int row, int channel, int note, int instrument = -1, int volume = -1, int effect = -1,
         int param = 0);
// An effect alone.
void put_effect(ItSpec &spec, int row, int channel, int effect, int param);

// The voice volume of a level (0 silent, 1 a note at full volume with everything else full).
int it_volume(double level);
// The voice volumes of note volumes 0-64 (or of volume envelope values) with everything else full.
std::vector<int> it_volumes(const std::vector<int> &volumes);

// What voice `voice` plays on each tick of `ticks` (the calls of each tick): the volume it was last
// given while it runs, 0 from a stop or a change of sample until it starts again.
std::vector<int> heard(const std::vector<std::vector<std::string>> &ticks, int voice);

#endif
