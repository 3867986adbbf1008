// Routines of the tick engine and its effect sets, shared inside the player.
//
// Conventions: ch is a channel number below 64 and every routine works on ci[ch] and mi. parse_
// routines run on the first tick of a row and only set an effect up; do_ routines run it on the
// ticks after (or, for the global row effects, at once).
#ifndef TRMOD_ENGINE_H
#define TRMOD_ENGINE_H

#include "trmod.h"

#include <array>

// 535232 x 2^(-i/768), rounded down: one octave of the XM linear frequency scale.
extern const std::array<unsigned int, 768> lintab;

// mi.is_playing and mi.pause are read without holding the ticks (is_mod_playing and is_mod_paused
// are polled, from any thread), so those reads and every write of the two flags are atomic.
inline int play_flag(const int &flag) {
    return __atomic_load_n(&flag, __ATOMIC_RELAXED);
}
inline void set_play_flag(int &flag, int value) {
    __atomic_store_n(&flag, value, __ATOMIC_RELAXED);
}

extern "C" {

/* Period tables. */
extern const int noteperiod[12];         // the lowest octave C..B, four times the Amiga periods
extern const unsigned short logtab[105]; // XM Amiga periods, 8 finetunes x 13 semitones, plus one
extern const int vib_table[32];          // one half-wave of a sine, 0..255

/* Pitch, volume and cells (pitch_volume). */
int note2period(int note, int c2spd);
// The period of a MOD or S3M cell's note for a channel of C-2 rate c2spd, by the rules in force.
int old_note_period(int note, int c2spd);
int period2pitch(int period);
// Final voice volume 0..255 of a channel: note, global, fade, master volume and volume envelope.
int calc_volume(int ch);
// Final voice pan 0..255 of a channel: channel pan moved by the pan envelope.
int calc_pan(int ch);
int interpolate(int x, int x1, int x2, int y1, int y2);
// The cell of a row and channel; an empty cell where the pattern, row or channel does not exist.
NOTE_INFO *get_note(TRMOD *j, int pat, int row, int ch);
int get_trmod_sample_no(int instrument, int note);
void parse_old_note(int ch, int note, int smp);

/* Protracker effects (pro_effects). */
void parse_pro_arpeggio(int ch, int p);
void parse_pro_pitch_slide_up(int ch, int p);
void parse_pro_pitch_slide_down(int ch, int p);
void parse_pro_volume_slide(int ch, int p);
void parse_vibrato(int ch, int p, int shift);
void parse_tremolo(int ch, int p, int shift);
void parse_slide2period(int ch, int speed, int note);
void parse_extended_command(int ch, int p);
void do_position_jump(int p);
void do_pattern_break(int p);
// Speed up to 32 (to 31 under rules.bpm_from_20h), BPM above; true when it set the BPM, for the caller
// to re-time the ticks.
bool do_pro_tempo_bpm(int p);
void do_pattern_loop(int ch, int p);
// The row the pattern after this one starts at when the song runs off this one's end
// (rules.loop_start_sets_next_row: FastTracker 2's E60 sets it); 0 under the classic rules.
extern int next_pattern_row;
void do_vibrato(int ch);
void do_tremolo(int ch);
void do_arpeggio(int ch);
// 1xx and 2xx on a later tick, stopped at the Amiga period limits (rules.bounded_pro_slides).
void do_bounded_pro_pitch_slide(int ch);
void do_slide2period(int ch);
void do_delay_sample(int ch);
// The row's E command again, where a delayed row starts again under ProTracker's rules
// (rules.pattern_delay_repeats_fine_effects): fine slides act once more, note cuts and delays count anew.
void repeat_extended_command(int ch, int p);
// E5x under ProTracker's rules (rules.set_finetune): the finetune, and the period of the cell's note.
void set_pro_finetune(int ch, int note, int p);

/* S3M effects, the volume column and note commands (s3m_effects). */
void parse_s3m_volume_slide(int ch, int p);
void do_s3m_volume_slide(int ch);
void parse_s3m_portamento_up(int ch, int p);
void parse_s3m_portamento_down(int ch, int p);
void do_s3m_portamento(int ch);
void parse_tremor(int ch, int p);
void do_tremor(int ch);
void parse_s3m_retrig(int ch, int p);
void do_s3m_retrig(int ch);
void parse_s3m_arpeggio(int ch, int p);
void parse_s3m_panning(int ch, int p);
void parse_volume_command(int ch, int volume, int note);
void parse_note_command(int ch, int note);
void do_global_volume(int p);
void do_s3m_set_tempo(int p);
// Sets or slides the BPM; the caller re-times the ticks.
void do_s3m_set_bpm(int p);
}

/* Scream Tracker 3's own rules (st3_rules), under the tracker rule book. */
// The cell with the channel's shared effect memory standing in for a zero parameter of the effects
// that read it; records the cell's parameter as the memory when it is not zero.
NOTE_INFO with_st3_memory(int ch, const NOTE_INFO &cell);
// Forgets every channel's shared effect memory and note offset, for a song starting.
void reset_st3_memory();
// A note of the cell that starts without an instrument and without Oxx starts at the offset of the
// channel's last note (rules.st3_note_recalls_offset).
void recall_st3_note_offset(int ch, const NOTE_INFO &cell);
// A note cut on the channel; whether one left it without a note to retrigger; a voice starting, which
// ends that (rules.st3_retrig_skips_cut_notes).
void cut_st3_note(int ch);
bool st3_note_is_cut(int ch);
void start_st3_voice(int ch);
// Holds the channel's period and this tick's period inside Scream Tracker 3's range.
void limit_st3_period(int ch);
// Whether this tick starts a repeat of a delayed row that plays as a first tick again
// (rules.st3_delay_repeats_first_tick).
bool starts_row_repeat();
// Dxy read Scream Tracker 3's way (rules.st3_volume_slide_nibbles): the steps of the first and the
// later ticks.
void parse_st3_volume_slide(int ch, int p);

extern "C" {

/* XM note handling, envelopes and XM effects (xm_effects). */
void parse_new_note(int ch, int note, int smp);
void start_envelope(ENVELOPE_INFO *env, const int *y, const int *x, int flag, int points, int loop_start,
                    int loop_end, int sustain_start, int sustain_end);
void process_envelope(ENVELOPE_INFO *env, int default_value, int keyoff);
// "envelop" keeps its spelling: the library exports the routine under this name.
void parse_xm_set_envelop_position(ENVELOPE_INFO *env, int position);
void parse_xm_volume_slide(int ch, int p);
void do_xm_volume_slide(int ch);
void parse_xm_pitch_slide_up(int ch, int p);
void do_xm_pitch_slide_up(int ch);
void parse_xm_pitch_slide_down(int ch, int p);
void do_xm_pitch_slide_down(int ch);
void parse_xm_pan_slide(int ch, int p);
void do_xm_pan_slide(int ch);
void parse_global_volume_slide(int ch, int p);
void do_global_volume_slide(int ch);
void do_xm_x(int ch, int p);
void do_ft2_arpeggio(int ch);
// A cell with a tone portamento in both its volume column and its effect column (3xx keeps its
// parameter out of the memory then); under rules.ft2_double_tone_porta it slides twice a tick.
bool is_ft2_double_tone_porta(const NOTE_INFO &cell);
// A cell with a vibrato in both its volume column and its effect column; under rules.ft2_double_vibrato
// the vibrato's phase takes a step more each later tick (ft2_vibrato_step).
bool is_ft2_double_vibrato(const NOTE_INFO &cell);
void ft2_vibrato_step(int ch);
// E5x beside a note under rules.ft2_set_finetune: the channel's finetune, and its note's period at it.
void set_ft2_finetune(int ch, int p);
// A tone portamento under glissando (rules.ft2_glissando): this tick plays the nearest note.
void do_ft2_glissando(int ch);
}

// A cell's note and instrument number under FastTracker 2's rules (rules.ft2_instrument_events): the
// note starts unless it is a tone portamento's; the instrument number restarts the envelopes, fade-out
// and tremor unless the note is a key-off, as a delayed cell (`delayed`) always does.
void start_ft2_note(int ch, int note, int smp, bool tone_portamento, bool delayed);
// Forgets the instrument numbers that came without a note.
void reset_lone_instruments();
// The later-tick part of a volume column on a row whose note EDx delays
// (rules.ft2_delay_runs_volume_column): slides as given, vibrato and tone portamento from memory.
void run_ft2_delayed_volume_column(int ch, int volume);
// FastTracker 2's tremor (rules.ft2_tremor): Txy's parameter, kept over a zero.
void parse_ft2_tremor(int ch, int p);
// Each tick: the tremor's count on the later ticks of its rows, and the silence of its off phase.
void do_ft2_tremor(int ch);
// A volume set stops the silence of an off phase.
void end_ft2_tremor_silence(int ch);

// The retrigger's volume change by its code 0..15 (Qxy, Rxy).
int retrigger_volume(int volume, int code);
// FastTracker 2's multi-retrigger (rules.ft2_retrigger): Rxy on the first tick of its row, and on
// each later tick. The count of ticks outlives the row; reset_ft2_retrig forgets it, for a song
// starting.
void parse_ft2_retrig(int ch, const NOTE_INFO &cell);
void do_ft2_retrig(int ch);
void reset_ft2_retrig();

// FastTracker 2 keeps a linear period in 16 bits: their value read with a sign.
int ft2_signed_period(int period);

// FastTracker 2's envelopes (rules.ft2_envelopes): this tick's values of the channel's volume and pan
// envelopes, and their positions moved on.
void process_ft2_envelopes(CHANNEL_INFO &c);
// Lxx: the volume envelope's position, and the pan envelope's beside a volume sustain.
void set_ft2_envelope_position(CHANNEL_INFO &c, int position);

// FastTracker 2's note range (rules.ft2_note_range): the cell without its note where the sample's
// relative note moves it out of the range; the channel keeps the note for a later delayed cell, and
// the fade-out of the instrument number beside it.
NOTE_INFO with_ft2_note_range(int ch, const NOTE_INFO &cell, bool tone_portamento);
// The fade-out speed FastTracker 2 gives an instrument number that names no instrument.
int ft2_fadeout_of_missing_instrument();
// FastTracker 2 has no pitch for B-(-1), the lowest note it plays: a note its relative note moves
// there starts the new sample at the pitch the channel had.
bool ft2_note_keeps_pitch(int moved);

#endif
