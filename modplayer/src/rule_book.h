// The rule book a song plays by: each way in which a format's tracker plays it differently from the
// player's classic rules is one named switch, on only under the tracker rules for that format. The
// classic rules leave every switch off.
#ifndef TRMOD_RULE_BOOK_H
#define TRMOD_RULE_BOOK_H

#include "trmod.h"

struct XmLostInstruments;

struct RuleBook {
    bool tracker = false; // the tracker rules are in force for this song's format
    // FastTracker 2 takes an arpeggio's notes from the note nearest the sliding pitch with the
    // sample's own finetune, plays none above C-8, and walks the three notes by the ticks left in the
    // row, not those gone.
    bool ft2_arpeggio = false;
    // FastTracker 2 runs a volume-column tone portamento (Mx) and a 3xx or 5xy of the same cell both,
    // each tick, at the volume column's speed: the note slides at twice that speed. A 5xy beside Mx
    // still slides the volume by its own xy.
    bool ft2_double_tone_porta = false;
    // E5x with a note in the cell plays that note at finetune x * 16 - 128 (FastTracker 2); without a
    // note it does nothing.
    bool ft2_set_finetune = false;
    // Under E31 (glissando) FastTracker 2 plays a tone portamento in semitones: each tick of a row
    // with the slide sounds the note nearest the sliding pitch.
    bool ft2_glissando = false;
    // FastTracker 2 has no random waveform: vibrato and tremolo waveform 3 play the square.
    bool ft2_square_for_random = false;
    // The tremolo's ramp (waveform 1) turns over with the vibrato's phase, not its own: it rises or
    // falls by where the channel's vibrato stands after this tick's step (FastTracker 2 and ProTracker,
    // whose code reads the vibrato's position there; openmpt123 and libxmp play it so).
    bool tremolo_ramp_follows_vibrato = false;
    // FastTracker 2 stops a note whose sample offset (9xx) lies at or past the sample's end, loop or
    // not; a tone portamento after it slides nothing audible.
    bool ft2_offset_past_end_stops = false;
    // An instrument number without a note is kept for the next note, which plays that instrument's
    // envelopes; the note playing keeps its own (FastTracker 2). The number restarts the envelopes on
    // its own row, and the next note goes on from the positions they reached since (as the reference
    // channel of ft2_note_off_sustain.xm and libxmp's later FastTracker 2 data have it). The fade-out
    // speed stays the one the last number beside a note set: openmpt123 0.6.9 and libxmp 4.5 take the
    // new instrument's, but ft2_instrument_fade_update.xm's reference channel and libxmp's later
    // FastTracker 2 data keep it. A number beside a key-off is kept too, but its note goes on with the
    // channel's envelopes and fade-out as they run (the song recorded from FastTracker 2 beside
    // SampleChange.xm's test channel fades on at the old speed; both openmpt123 and libxmp differ).
    // Classic notes without a number play the last instrument that came with a note.
    bool ft2_lone_instrument = false;
    // FastTracker 2's volume-column Cx sets the pan to 16x (0..240), not 17x.
    bool ft2_volume_column_pan = false;
    // FastTracker 2 keeps a linear period in 16 bits: a slide down stops at 31999 only where it lands
    // below 32768 (the bound is checked with a sign), past that it runs on and wraps around at 65536;
    // it goes no lower than 1. More than 12 octaves down, the pitch wraps around instead of going on
    // down. A slide up (1xx) runs on to period 1, where the classic rules stop it at 40, and a period
    // wrapped past 32767 reads as negative there and lands on 1 (FastTracker 2; libxmp's linear
    // periods also go on past 40).
    // openmpt123 never stops the slide at 31999; the song recorded from FastTracker 2 beside
    // FreqWraparound.xm's test channel does, when the slide lands on 32000..32767.
    bool ft2_linear_wraparound = false;
    // FastTracker 2 finds an Amiga-table period between two finetune entries by sixteenths of the
    // finetune; the classic rules weigh by fifteenths from the entry after, a little sharp.
    bool ft2_amiga_table = false;
    // A pattern delay plays the row again, its slides and envelopes going on, without taking its notes
    // anew (ProTracker, FastTracker 2); otherwise the song stands still for the delay.
    bool pattern_delay_repeats_row = false;
    // FastTracker 2 restarts a channel's envelopes, fade-out and tremor only for an instrument number
    // (not one beside a key-off note) or a delayed note: a note alone keeps them. An instrument number
    // sets the playing sample's volume and pan, with or without a note, even beside a key-off. A note
    // keeps the tone portamento's target: a later 3xx or 5xy without a note slides there again
    // (ft2_invalid_porta_target.xm and ft2_k00_is_note_off.xm play their test channels as their
    // reference channels so, as libxmp's later FastTracker 2 data does; openmpt123 0.6.9 does not).
    bool ft2_instrument_events = false;
    // FastTracker 2 releases the key for Kxx on tick xx of the row, not at all when xx reaches the
    // speed; K00 stands for a key-off note in place of the cell's note.
    bool ft2_key_off_tick = false;
    // FastTracker 2 reads a cell with EDx on tick x as a whole (note, or the last note when it has none,
    // instrument, volume column); the channel plays on until then, at its own pitch (the row before's
    // arpeggio or vibrato ends). A delay that reaches the speed drops the cell.
    bool ft2_note_delay = false;
    // With ft2_note_delay, FastTracker 2 reads the delayed cell again on its tick in each repeat of a
    // row held by a pattern delay.
    bool ft2_note_delay_repeats = false;
    // On a row whose note EDx delays, FastTracker 2 takes nothing from the volume column on the first
    // tick, yet runs its later-tick part on every later tick: slides as given, vibrato and tone
    // portamento at the speed, depth and target they had. The delayed note then starts as a note of
    // its own, beside a tone portamento too, and keeps that target; of the column it takes only a
    // volume or a pan.
    bool ft2_delay_runs_volume_column = false;
    // FastTracker 2's tremor (Txy) keeps its parameter, counts on only on the later ticks of its rows
    // (x + 1 ticks on, y + 1 off) and leaves the channel silent from an off phase until the next volume
    // set (an instrument number, the volume column, Cxx) or its next on phase, even after it stops.
    bool ft2_tremor = false;
    // FastTracker 2 runs the tremolo on the later ticks of a row only, and does not give the voice the
    // channel's volume back on the first: a row with the tremolo starts at the volume its last tick left,
    // unless the cell sets the volume (instrument number, volume column, Cxx, EAx, EBx, key-off). The
    // song recorded from FastTracker 2 beside TremoloVibrato.xm's test channel holds it so; openmpt123
    // 0.6.9 and libxmp play the tremolo on the first tick too.
    bool ft2_tremolo_holds_first_tick = false;
    // FastTracker 2 plays a note beside an instrument number the song lacks with no instrument: the
    // channel falls silent, and notes without a number after it stay silent; a delayed cell without a
    // note plays the last note so. Such a number, like one of an instrument without samples, sets the
    // volume to 0 and the pan to the middle; the empty sample has finetune 0, which a tone
    // portamento's target set meanwhile keeps. Such an instrument has no envelopes: the channel's stand
    // still until a note plays another instrument, and a number alone given meanwhile restarts none
    // for that note (openmpt123 0.6.9 and libxmp 4.5 run them on and restart them; the reference
    // channel of ft2_envelope_invalid_ins.xm and libxmp's later FastTracker 2 data do not). The classic
    // rules drop such a cell's note and number. The cells are those of xm_lost_instruments.
    bool ft2_missing_instruments = false;
    // FastTracker 2's Rxy counts its ticks on across rows, each tick of a row with Rxy, the first too;
    // only an instrument number restarts the count, and the retrigger strikes on a row's first tick
    // unless the row has a note. A volume of 1 or more in the volume column keeps that first tick out
    // of the count, and any volume there holds against the retrigger's volume change. Each nibble of
    // the parameter keeps its own memory.
    bool ft2_retrigger = false;
    // FastTracker 2's 9xx acts only beside a note that starts (not a tone portamento's), and only
    // then keeps its parameter as the memory of 900; the classic rules also take an instrument number
    // alone.
    bool ft2_offset_with_note_only = false;
    // FastTracker 2's envelopes run on a tick position: the loop and sustain act only where the
    // position meets their end points, so Lxx past them runs on to the last point; a sustain point on
    // the loop's end ends the loop at key-off; a pan envelope that reached its sustain point with the
    // key held stays there for the note. Lxx moves the pan envelope too when the volume envelope has a
    // sustain point. A key released on a row's first tick sounds the sustain point once more; one
    // released on a later tick (Kxx, a delayed key-off) sounds the point after it on that tick
    // (libxmp's later FastTracker 2 data for ft2_kxx.xm, ft2_k00_is_note_off.xm and
    // ft2_delay_envelope_sustain.xm).
    bool ft2_envelopes = false;
    // FastTracker 2 plays notes from B-(-1) to A#9 after the sample's relative note: a note moved
    // outside is read as none (an instrument number beside it acts alone), though it stays the note a
    // delayed cell without one plays. B-(-1) has no pitch of its own: it starts the new sample at the
    // pitch the channel had (neither openmpt123, which plays C-0, nor libxmp 4.5 does; FastTracker 2's
    // own recording in OpenMPT's lowest.xm test keeps the old pitch). An instrument number that names no
    // instrument, beside a note, takes FastTracker 2's default fade-out.
    bool ft2_note_range = false;
    // FastTracker 2 takes a released note's fade-out step before it sets the tick's volume, so the
    // fade sounds from the tick of the key-off on; the classic rules sound the first step a tick later.
    // openmpt123 fades so, libxmp 4.5 a tick later; its later releases fade so too.
    bool ft2_fade_from_release_tick = false;
    const XmLostInstruments *xm_lost_instruments = nullptr;
    // The trackers mix at a level set by the song (S3M master volume) and by its channel count, with
    // room left above the loudest voices; the classic rules hand every voice its full volume. On, the
    // voice volumes are scaled by mix_gain.
    bool tracker_mix_level = false;
    int mix_gain = 256; // voice volume factor in 256ths, when tracker_mix_level is on
    // Scream Tracker 3 keeps one effect parameter per channel: a zero parameter of D, E, F, I, J, K, L,
    // Q or R repeats the last non-zero parameter of any effect on that channel.
    bool st3_shared_memory = false;
    // Scream Tracker 3 holds a channel's period at its lowest pitch and plays it no higher than its
    // highest (the Amiga range when the header asks for Amiga limits): a note past the top sounds at
    // the top, its own period kept for the slides that follow. Classic periods run free.
    bool st3_period_limits = false;
    // A Scream Tracker 3 song saved as mono (master volume bit 7 clear) plays every channel in the
    // middle, whatever the pan settings and commands.
    bool st3_mono = false;
    // An E or F slide that takes the period to zero or past it (above the highest pitch of all) ends
    // the note: its voice stays silent until the next note, which sounds at the channel's volume
    // whether or not it names an instrument (as openmpt123 plays it; libxmp holds the note at the
    // top). Classic slides hold there.
    bool st3_slide_past_top_cuts = false;
    // Only the first SEx of a row with x > 0 delays it; the later ones, and SE0, are ignored.
    bool st3_first_pattern_delay = false;
    // Each repeat of a delayed row (with pattern_delay_repeats_row) starts with a first tick of its
    // own: the D, E and F fine slides act again, and the later-tick steps wait for its second tick.
    bool st3_delay_repeats_first_tick = false;
    // A note without an instrument and without Oxx starts where the channel's last note started
    // (its Oxx offset); a note with an instrument and no Oxx starts the sample from its beginning.
    bool st3_note_recalls_offset = false;
    // A note cut (^^ or SCx) leaves Qxy nothing to retrigger: the channel stays silent until a note
    // starts its voice again. Classic retriggers restart a cut note, which sounds once its volume is
    // set again.
    bool st3_retrig_skips_cut_notes = false;
    int st3_lowest_period = 0;  // the highest pitch, when st3_period_limits is on
    int st3_highest_period = 0; // the lowest pitch
    // Scream Tracker 3 reads a volume slide's nibbles its own way: D0F and DF0 slide on the row's first
    // tick as well as on the others, DFF is a fine slide up, and Dxy with both nibbles set slides down
    // by y.
    bool st3_volume_slide_nibbles = false;
    // The song asks for fast volume slides (header flag, or saved by Scream Tracker 3.00): the normal
    // D slides act on the row's first tick too.
    bool st3_fast_volume_slides = false;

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
    // A sample number without a note, or with a tone portamento, takes the new sample's volume and
    // finetune at once but leaves the voice on the old sample up to the end of its loop, where the new
    // sample's loop takes over (pro_sample_swap.h); the classic rules start a new sample at once.
    bool pro_sample_swap = false;
    // Each 9xx moves the place in the sample where the channel's notes start, until the next sample
    // number, and moves it once more after a note it starts (pro_sample_start.h); a row without a
    // note starts nothing. The classic rules start each note with 9xx at the offset from the
    // sample's beginning, a sample number alone with 9xx too, and the next note at the beginning.
    bool pro_sample_start = false;
    // A sample number on a row whose note EDx delays sets the channel's volume at once: the note
    // playing goes on at the new sample's volume until the delayed one starts. Classic rules leave
    // the voice alone while it waits.
    bool delayed_note_sets_volume = false;
    // E9x on a row without a note restarts the sample on the row's first tick as well (ProTracker's
    // tick count starts at 0 there); with a note, the note's own start stands for it. Each repeat of
    // a delayed row counts its ticks anew. The classic rules retrigger on the later ticks only, at
    // multiples of x counted through the repeats.
    bool retrigger_on_first_tick = false;
    // Vibrato moves the period in whole Amiga periods (the depth's fraction dropped), as ProTracker
    // writes it to the sound chip; the classic rules move it in quarters.
    bool whole_period_vibrato = false;
    // A note, a tone-portamento target and an arpeggio's notes play at ProTracker's whole Amiga period
    // for the channel's finetune (pro_periods.h), so that a note's octaves are exact; the classic rules
    // work the period out of the finetune's C-2 rate.
    bool pro_finetune_periods = false;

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
    bool e90_restarts_sample = false;
    // FastTracker 2 plays each instrument's auto-vibrato (xm_auto_vibrato.h); the classic rules keep it
    // unplayed.
    bool ft2_auto_vibrato = false;
    // A cell with a vibrato in both its volume column (Vx) and its effect column (4xy, 6xy) moves the
    // vibrato's phase twice on each later tick, the second step sounding (FastTracker 2 runs the
    // vibrato once for each column); the classic rules move it once.
    bool ft2_double_vibrato = false;
};

// The rules of the song playing; play_mod chooses them (choose_rules) with the ticks held.
extern RuleBook rules;

// The rules that j plays by under the book set_mod_rules chose.
void choose_rules(const TRMOD *j);

#endif
