// ProTracker's note periods: the Amiga period of each note of five octaves (C-0 to B-4, the three of
// ProTracker's own table and one on either side that other MOD trackers write) at each of the sixteen
// finetunes. A note plays at the whole period of its finetune, so that its octaves are exact.
#ifndef TRMOD_PRO_PERIODS_H
#define TRMOD_PRO_PERIODS_H

constexpr int PRO_NOTE_COUNT = 60;
// ProTracker's own three octaves: C-1 is entry 12, B-3 entry 47.
constexpr int PRO_TABLE_FIRST = 12;
constexpr int PRO_TABLE_SIZE = 36;

// The Amiga period of note i (0 = C-0, clamped to the five octaves) at finetune f (-8 to 7, in eighths
// of a semitone; f = 0 gives the periods that MOD cells hold).
int pro_amiga_period(int i, int finetune);
// The note of a MOD cell's note value (the loader's rate 3579546 / period): the first note whose
// finetune-0 period is at most the cell's period, as ProTracker looks a cell's period up.
int pro_note_of(int note);
// The finetune of a MOD sample's C-2 rate (one of mod_finetune), or NOT_PRO_FINETUNE.
constexpr int NOT_PRO_FINETUNE = 99;
int pro_finetune_of(int c2spd);
// The player's period (four times the Amiga's) of note i for a channel of C-2 rate c2spd; 0 when c2spd
// is no ProTracker finetune.
int pro_note_period(int i, int c2spd);

#endif
