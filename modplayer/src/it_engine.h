// The IT engine: the second set of tick rules, played for Impulse Tracker modules. Pattern channels
// (hosts) read the cells and run the effects; their notes sound on voices taken from the player's
// reserved ones, and a note that a new one replaces may go on sounding in the background on its own
// voice, with its envelopes and fade, until it ends or its voice is needed.
#ifndef TRMOD_IT_ENGINE_H
#define TRMOD_IT_ENGINE_H

#include "it_song.h"
#include "trmod.h"

// Envelope position of a voice.
struct ItEnvelopeRun {
    int tick = 0;
    bool on = false;     // the instrument's switch, which S78, S7A and S7C can turn on for the note
    bool paused = false; // S77, S79, S7B: the envelope holds its value until turned on again
    int value = 0;       // what it gave on its last tick
};

struct ItVoice {
    bool active = false;
    bool background = false; // no longer its channel's note; past-note commands still reach it
    int channel = -1;
    const ItInstrument *ins = nullptr;
    int instrument = 0; // 1-based, 0 none
    int sample = -1;    // 0-based
    int note = 0;       // the note played, after the instrument's keyboard
    int cell_note = 0;  // the note the cell named, for duplicate checks
    int nna = 0;
    // What the voice plays with: its channel's values while in front, frozen in the background.
    int volume = 0;          // 0-64
    int channel_volume = 64; // 0-64
    int pan = 32;            // 0-64
    bool surround = false;
    int frequency = 0; // Hz
    int sample_volume = 64, instrument_volume = 128;
    ItEnvelopeRun vol_env, pan_env, pitch_env;
    bool key_off = false, fading = false;
    bool loop_released = false; // a note off has let the sample leave its sustain loop, for good
    int fade = 0;               // 65536 down to 0
    int autovib_pos = 0, autovib_depth = 0;
    int cutoff = 127, resonance = 0;
    bool filtered = false;
    // Sample start requested for this tick: from offset frames.
    bool kick = false;
    int offset = 0;
    bool seek = false;        // to offset, without starting again
    bool swap_sample = false; // another sample goes on from the place the voice has reached
    bool on_sustain = false;  // playing the sample's sustain-loop view
    int loudness = 0;         // last final volume, 0-65536, for choosing a voice to give way
};

struct ItChannel {
    int voice = -1;     // the voice of the channel's current note
    int note = 0;       // last note played (after the keyboard), for Gxx and later effects
    int cell_note = 60; // the last note a cell named; a channel starts remembering C-5
    bool has_played = false;
    int instrument = 0; // last instrument number, 1-based
    int sample = -1;
    int volume = 0;
    int channel_volume = 64;
    int pan = 32;
    bool surround = false;
    bool muted = false;
    int frequency = 0;
    int porta_target = 0; // Hz
    int cutoff = 127, resonance = 0;
    // Effect memories.
    int vol_slide = 0, vol_column_slide = 0, pitch_slide = 0, porta_speed = 0, channel_vol_slide = 0;
    int pan_slide = 0, offset = 0, offset_high = 0, retrig = 0, tremor = 0, arpeggio = 0, special = 0;
    int global_vol_slide = 0, tempo_slide = 0;
    int vibrato_speed = 0, vibrato_depth = 0, vibrato_type = 0, vibrato_pos = 0;
    int tremolo_speed = 0, tremolo_depth = 0, tremolo_type = 0, tremolo_pos = 0;
    int panbrello_speed = 0, panbrello_depth = 0, panbrello_type = 0, panbrello_pos = 0;
    int macro = 0; // SFx: the macro that Z00-Z7F runs
    // This row's effect, and its per-tick state.
    int effect = 0, param = 0, volume_command = -1;
    bool vibrato_on = false, tremolo_on = false, panbrello_on = false, porta_on = false, vol_porta_on = false;
    int vol_porta_speed = 0;
    int vibrato_delta = 0, tremolo_delta = 0, panbrello_delta = 0, arpeggio_step = 0;
    int tremor_count = 0;
    bool tremor_off = false;
    int retrig_count = 0;
    int note_cut_tick = -1, note_delay_tick = -1;
    ItCell pending; // the cell a note delay holds back
    int loop_row = 0, loop_count = 0;
};

struct ItPlayState {
    const ItSong *song = nullptr;
    ItChannel channels[IT_CHANNELS];
    ItVoice voices[TRMOD_MAX_CHANNELS];
    int global_volume = 128;
    int row_repeats = 0;        // SEx: passes of the row still to play
    bool repeating = false;     // this pass repeats the row
    bool row_delay_set = false; // an SEx of this row has been seen
    int extra_ticks = 0;        // S6x: ticks added to this row
    bool break_pending = false;
    int break_row = 0, jump_track = -1;
    unsigned random = 1;
};

extern ItPlayState it;

/* it_tick: the tick routine's IT path and the start of a song. */
void it_reset(const ItSong *song);
void it_interrupt();

/* it_notes: notes, instruments, new-note actions and the voices they take. */
// What a cell's note did: nothing to play, a new note, or a portamento towards it.
enum class ItNoteOutcome { none, started, slides };
ItNoteOutcome it_read_note(int ch, const ItCell &cell);
void it_note_cut(ItVoice &v);
void it_note_off(ItVoice &v);
void it_note_fade(ItVoice &v);
// S70-S72: the channel's background notes.
void it_past_notes(int ch, int action);
int it_note_frequency(const ItVoice &v, int note);
int it_random(int range); // -range..range

/* it_effects: the volume column and the effect column. */
void it_first_tick_effects(int ch, const ItCell &cell);
void it_later_tick_effects(int ch);
// Pitch change in 1/768 octave units (linear slides) or periods (amiga slides).
int it_slide_frequency(int frequency, int units);
int it_waveform(int type, int pos);

/* it_voices: the voices' envelopes, fade and auto-vibrato, and their hand-over to the backend. */
void it_update_voices();
// The values a voice plays with, taken from the channel whose note it is.
void it_follow_channel(ItVoice &v, const ItChannel &c);
void it_silence_voices();

#endif
