// The rule book a song plays by: each way in which a format's tracker plays it differently from the
// player's classic rules is one named switch, on only under the tracker rules for that format. The
// classic rules leave every switch off.
#ifndef TRMOD_RULE_BOOK_H
#define TRMOD_RULE_BOOK_H

#include "trmod.h"

struct RuleBook {
    bool tracker = false; // the tracker rules are in force for this song's format
    // FastTracker 2 takes an arpeggio's notes from the note at or below the sliding pitch with the
    // sample's own finetune, and walks the three notes by the ticks left in the row, not those gone.
    bool ft2_arpeggio = false;
    // A pattern delay plays the row again, its slides and envelopes going on, without taking its notes
    // anew (ProTracker, FastTracker 2); otherwise the song stands still for the delay.
    bool pattern_delay_repeats_row = false;
};

// The rules of the song playing; play_mod chooses them (choose_rules) with the ticks held.
extern RuleBook rules;

// The rules that j plays by under the book set_mod_rules chose.
void choose_rules(const TRMOD *j);

#endif
