// The rule book a song plays by: each way in which a format's tracker plays it differently from the
// player's classic rules is one named switch, on only under the tracker rules for that format. The
// classic rules leave every switch off.
#ifndef TRMOD_RULE_BOOK_H
#define TRMOD_RULE_BOOK_H

#include "trmod.h"

struct RuleBook {
    bool tracker = false; // the tracker rules are in force for this song's format

    // ProTracker (MOD files):
    // EEx plays the row x more times as one long row: the effects of its later ticks go on (slides,
    // vibrato), the notes are not struck again; each repeat starts with the row's E commands acting
    // again (fine slides, and note cuts and delays counted from there).
    bool pattern_delay_runs_effects = false;
    // Vibrato and tremolo leave the first tick of a row plain, and their phase does not move there.
    bool oscillators_skip_first_tick = false;
    // 1xx, 2xx, E1x and E2x have no memory (a zero slides nothing) and stop the period at 113 going
    // up and at 856 going down (Amiga periods).
    bool bounded_pro_slides = false;
    // Arpeggio finds the note table's entry at or below the period, for the sample's finetune, and
    // plays the entry x semitones on: x = 0 is the note itself.
    bool table_arpeggio = false;
    // Only a note restarts the vibrato and tremolo phase; the tone-portamento target lasts through
    // notes and instruments until the slide reaches it.
    bool resets_on_note_only = false;
    // 4-channel MODs (Amiga songs) run at the PAL Amiga clock, C-2 = 8287 Hz; PC trackers' MODs of
    // other channel counts keep C-2 = 8363 Hz.
    bool amiga_pal_clock = false;
    // E5x sets the channel's finetune (x as a sample header holds it): a note in the same cell plays
    // at it, and the next sample number sets the sample's own again.
    bool set_finetune = false;
};

// The rules of the song playing; play_mod chooses them (choose_rules) with the ticks held.
extern RuleBook rules;

// The rules that j plays by under the book set_mod_rules chose.
void choose_rules(const TRMOD *j);

#endif
