// ProTracker's sample start (rules.pro_sample_start): each channel keeps the place in its sample
// where a note starts and how much of the sample lies after it, as the Amiga's sound chip is handed
// them. A sample number puts the place back at the sample's beginning. Every 9xx moves it on by the
// offset (900: the last one), on a row without a note too, where nothing starts; beside a note it
// moves it twice, once before the note starts there and once after, so the channel's next note
// without a sample number starts further on. An offset at or past what is left of the sample leaves
// the place as it is and one word to play: a note then plays the sample's loop, or nothing.
#ifndef TRMOD_PRO_SAMPLE_START_H
#define TRMOD_PRO_SAMPLE_START_H

#include "trmod.h"

// The cell's sample number (smp, 0-based, or -1) and 9xx, on its row's first tick; `starts` when
// the cell's note starts.
void read_pro_sample_start(int ch, const NOTE_INFO &cell, int smp, bool starts);
// On each tick before the channel's voice gets its state: a note starting on it (a new one, a
// retrigger or a delayed one) starts at the channel's place, and the second move of its row follows.
void place_pro_note(int ch, int voice);
// Puts every channel's place at the beginning, for a song starting.
void reset_pro_sample_starts();

#endif
