// The rule book a song plays by: each way in which a format's tracker plays it differently from the
// player's classic rules is one named switch, on only under the tracker rules for that format. The
// classic rules leave every switch off.
#ifndef TRMOD_RULE_BOOK_H
#define TRMOD_RULE_BOOK_H

#include "trmod.h"

struct RuleBook {
    bool tracker = false; // the tracker rules are in force for this song's format
    // FastTracker 2 takes an arpeggio's notes from the note nearest the sliding pitch with the
    // sample's own finetune, plays none above C-8, and walks the three notes by the ticks left in the
    // row, not those gone.
    bool ft2_arpeggio = false;
    // FastTracker 2 runs a volume-column tone portamento (Mx) and a 3xx or 5xy of the same cell both,
    // each tick, at the volume column's speed: the note slides at twice that speed.
    bool ft2_double_tone_porta = false;
    // E5x with a note in the cell plays that note at finetune x * 16 - 128 (FastTracker 2); without a
    // note it does nothing.
    bool ft2_set_finetune = false;
    // Under E31 (glissando) FastTracker 2 plays a tone portamento in semitones: each tick of a row
    // with the slide sounds the note nearest the sliding pitch.
    bool ft2_glissando = false;
    // FastTracker 2 has no random waveform: vibrato and tremolo waveform 3 play the square.
    bool ft2_square_for_random = false;
    // FastTracker 2 stops a note whose sample offset (9xx) lies at or past the sample's end, loop or
    // not; a tone portamento after it slides nothing audible.
    bool ft2_offset_past_end_stops = false;
    // An instrument number without a note is kept for the notes after it, and sets the playing
    // sample's volume and pan again (FastTracker 2).
    bool ft2_lone_instrument = false;
    // FastTracker 2's volume-column Cx sets the pan to 16x (0..240), not 17x.
    bool ft2_volume_column_pan = false;
    // FastTracker 2 holds a channel's period within 1..31999 and finds the pitch of a linear period
    // in 16 bits: more than 12 octaves down, the pitch wraps around instead of going on down.
    bool ft2_linear_wraparound = false;
    // FastTracker 2 finds an Amiga-table period between two finetune entries by sixteenths of the
    // finetune; the classic rules weigh by fifteenths from the entry after, a little sharp.
    bool ft2_amiga_table = false;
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
};

// The rules of the song playing; play_mod chooses them (choose_rules) with the ticks held.
extern RuleBook rules;

// The rules that j plays by under the book set_mod_rules chose.
void choose_rules(const TRMOD *j);

#endif
