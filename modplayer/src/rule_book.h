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
    // The trackers mix at a level set by the song (S3M master volume) and by its channel count, with
    // room left above the loudest voices; the classic rules hand every voice its full volume. On, the
    // voice volumes are scaled by mix_gain.
    bool tracker_mix_level = false;
    int mix_gain = 256; // voice volume factor in 256ths, when tracker_mix_level is on
    // Scream Tracker 3 keeps one effect parameter per channel: a zero parameter of D, E, F, I, J, K, L,
    // Q or R repeats the last non-zero parameter of any effect on that channel.
    bool st3_shared_memory = false;
    // Scream Tracker 3 holds a channel's period at its lowest pitch and plays it no higher than its
    // highest (the Amiga range when the header asks for Amiga limits); classic periods run free.
    bool st3_period_limits = false;
    // A Scream Tracker 3 song saved as mono (master volume bit 7 clear) plays every channel in the
    // middle, whatever the pan settings and commands.
    bool st3_mono = false;
    // Scream Tracker 3 does not sound a note that starts past its highest pitch (outside the Amiga
    // range); classic notes sound at any pitch.
    bool st3_notes_past_top_stop = false;
    int st3_lowest_period = 0;  // the highest pitch, when st3_period_limits is on
    int st3_highest_period = 0; // the lowest pitch

    // ProTracker (MOD files):
    // With pattern_delay_repeats_row, each repeat of the row starts with its E commands acting again
    // (fine slides, and note cuts and delays counted from there).
    bool pattern_delay_repeats_fine_effects = false;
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

    // Pattern flow (loops, jumps, breaks and the speed command):
    // Fxx from 20h sets the BPM (ProTracker, FastTracker 2); the classic rules read F20 as speed 32.
    bool bpm_from_20h = false;
    // Bxx starts its pattern at the first row, forgetting the row of a Dxx in an earlier channel of
    // the row (ProTracker, FastTracker 2); classic jumps keep that row.
    bool jump_clears_break_row = false;
    // A break on a row that EEx delays also skips the first row of the pattern it breaks to
    // (ProTracker).
    bool break_in_delay_skips_row = false;
    // A pattern loop's start row stays where E60 set it when the loop ends and when the pattern
    // changes (ProTracker, FastTracker 2); the classic rules move it past the finished loop and
    // forget it with the pattern.
    bool loop_start_stays = false;
    // E60 also sets the row the next pattern starts at when the song runs off the end of this one
    // (FastTracker 2); every pattern change forgets it.
    bool loop_start_sets_next_row = false;
    // A break or jump on the row of a loop jump wins over the loop (FastTracker 2); under the classic
    // rules, as in the PC trackers' MODs, the loop wins.
    bool break_beats_loop = false;
    // Scream Tracker 3 keeps one loop start and one count for all channels, forgotten at every
    // pattern change, jumps and breaks included; classic loops belong to their channel.
    bool st3_global_loop = false;
    // Where a loop jumps on a row with a break or jump, FastTracker 2 starts the next pattern at the
    // row the later channel named: a loop after the break names its own start row.
    bool loop_jump_sets_break_row = false;
    // E90 starts the channel's sample again on the row's first tick, with or without a note
    // (FastTracker 2); classic E90 does nothing.
    bool retrigger_on_first_tick = false;
};

// The rules of the song playing; play_mod chooses them (choose_rules) with the ticks held.
extern RuleBook rules;

// The rules that j plays by under the book set_mod_rules chose.
void choose_rules(const TRMOD *j);

#endif
