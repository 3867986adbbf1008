// IT notes: the cell's note and instrument, the keyboard of the instrument, new-note actions and
// duplicate checks, and the voices that notes take.
#include "it_engine.h"

#include "engine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int FADE_FULL = 65536;
constexpr int MIDDLE_C = 60; // C-5, the note a sample's C-5 speed is given for
constexpr int NNA_CUT = 0, NNA_CONTINUE = 1, NNA_OFF = 2;
constexpr int DCT_NOTE = 1, DCT_SAMPLE = 2, DCT_INSTRUMENT = 3;
constexpr int DCA_CUT = 0, DCA_OFF = 1;

bool old_effects() {
    return it.song->module.flags & IT_OLD_EFFECTS;
}

bool instrument_mode() {
    return it.song->module.flags & IT_INSTRUMENT_MODE;
}

const ItInstrument *instrument_of(int number) {
    const auto &list = it.song->module.instruments;
    return number >= 1 && number <= static_cast<int>(list.size()) ? &list[number - 1] : nullptr;
}

const ItSample *sample_of(int index) {
    const auto &list = it.song->module.samples;
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[index] : nullptr;
}

// The note and sample a cell's note plays on the channel's instrument; false when it names none.
bool map_note(const ItChannel &c, int note, int &played, int &sample) {
    if (!instrument_mode()) {
        played = note;
        sample = c.instrument - 1;
    } else {
        const ItInstrument *ins = instrument_of(c.instrument);
        if (!ins) return false;
        played = ins->keyboard_note[note];
        sample = ins->keyboard_sample[note] - 1;
        if (played > IT_NOTE_LAST) return false;
    }
    const ItSample *s = sample_of(sample);
    return s && s->frames > 0;
}

bool duplicate(const ItVoice &v, const ItVoice &fresh, int type) {
    if (!v.active || v.instrument != fresh.instrument) return false;
    switch (type) {
    case DCT_NOTE:
        return v.cell_note == fresh.cell_note;
    case DCT_SAMPLE:
        return v.sample == fresh.sample;
    case DCT_INSTRUMENT:
        return true;
    default:
        return false;
    }
}

void act_on(ItVoice &v, int action) {
    if (action == DCA_CUT) {
        it_note_cut(v);
    } else if (action == DCA_OFF) {
        it_note_off(v);
    } else {
        it_note_fade(v);
    }
}

// A free voice, else the quietest background one; -1 when every voice is some channel's note.
int find_voice() {
    int quietest = -1;
    for (int n = 0; n < mi.max_chn; ++n) {
        const ItVoice &v = it.voices[n];
        if (!v.active) return n;
        if (v.background && (quietest < 0 || v.loudness < it.voices[quietest].loudness)) quietest = n;
    }
    return quietest;
}

// What the channel's current note does when a new one starts; returns the voice the new note may take.
int replace_note(int ch, const ItVoice &fresh) {
    ItChannel &c = it.channels[ch];
    const ItInstrument *ins = instrument_of(fresh.instrument);
    if (instrument_mode() && ins && ins->duplicate_check_type != 0) {
        for (int n = 0; n < mi.max_chn; ++n) {
            ItVoice &v = it.voices[n];
            if (v.channel == ch && duplicate(v, fresh, ins->duplicate_check_type))
                act_on(v, ins->duplicate_check_action);
        }
    }
    const int old = c.voice;
    if (old < 0 || !it.voices[old].active) return old >= 0 ? old : find_voice();
    ItVoice &v = it.voices[old];
    const int nna = instrument_mode() ? v.nna : NNA_CUT;
    if (nna == NNA_CUT || v.volume == 0) {
        it_note_cut(v);
        return old;
    }
    // The old note goes to the background first: when no voice is free, it may itself be the
    // quietest background note and give way.
    v.background = true;
    if (nna == NNA_OFF) {
        it_note_off(v);
    } else if (nna != NNA_CONTINUE) {
        it_note_fade(v);
    }
    const int taken = find_voice();
    if (taken < 0 || taken == old) {
        it_note_cut(v);
        return old;
    }
    it_note_cut(it.voices[taken]);
    return taken;
}

void start_note(int ch, int played, int cell_note, int sample, bool has_instrument) {
    ItChannel &c = it.channels[ch];
    const ItSample &s = it.song->module.samples[sample];
    const ItInstrument *ins = instrument_mode() ? instrument_of(c.instrument) : nullptr;

    ItVoice fresh;
    fresh.active = true;
    fresh.channel = ch;
    fresh.ins = ins;
    fresh.instrument = c.instrument;
    fresh.sample = sample;
    fresh.note = played;
    fresh.cell_note = cell_note;
    fresh.nna = ins ? ins->new_note_action : NNA_CUT;
    // Envelopes that carry take up where the channel's last note of the same instrument stands.
    ItVoice previous;
    if (c.voice >= 0 && it.voices[c.voice].active && it.voices[c.voice].instrument == c.instrument)
        previous = it.voices[c.voice];
    const int n = replace_note(ch, fresh);
    if (n < 0) return;

    c.note = played;
    c.cell_note = cell_note;
    c.sample = sample;
    c.has_played = true;
    // A note without an instrument number keeps the volume the channel had.
    if (has_instrument) c.volume = s.volume;
    if (ins && ins->default_pan_on) {
        c.pan = ins->default_pan;
        c.surround = false;
    }
    if (s.default_pan_on) {
        c.pan = s.default_pan;
        c.surround = false;
    }
    if (ins) {
        if (ins->pitch_pan_separation != 0)
            c.pan =
                std::clamp(c.pan + (played - ins->pitch_pan_centre) * ins->pitch_pan_separation / 8, 0, 64);
        if (ins->random_volume != 0)
            c.volume = std::clamp(c.volume + c.volume * it_random(ins->random_volume) / 100, 0, 64);
        if (ins->random_pan != 0) c.pan = std::clamp(c.pan + it_random(ins->random_pan), 0, 64);
        if (ins->cutoff_on) c.cutoff = ins->cutoff;
        if (ins->resonance_on) c.resonance = ins->resonance;
    }
    fresh.frequency = it_note_frequency(fresh, played);
    c.frequency = fresh.frequency;
    c.porta_target = c.frequency;
    fresh.sample_volume = s.global_volume;
    fresh.instrument_volume = ins ? ins->global_volume : 128;
    fresh.vol_env.on = ins && ins->volume.on;
    fresh.pan_env.on = ins && ins->pan.on;
    fresh.pitch_env.on = ins && ins->pitch.on;
    if (ins && previous.active) {
        if (ins->volume.carry) fresh.vol_env.tick = previous.vol_env.tick;
        if (ins->pan.carry) fresh.pan_env.tick = previous.pan_env.tick;
        if (ins->pitch.carry) fresh.pitch_env.tick = previous.pitch_env.tick;
    }
    fresh.fade = FADE_FULL;
    fresh.kick = true;
    it_follow_channel(fresh, c);
    it.voices[n] = fresh;
    c.voice = n;
    c.retrig_count = 0;
    c.tremor_count = 0;
    c.tremor_off = false;
}

// An instrument without a note: the note playing takes the volume of the sample the instrument would
// play it with; its pan stays.
void renew_volume(int ch) {
    ItChannel &c = it.channels[ch];
    int played = 0, sample = -1;
    if (!map_note(c, c.cell_note, played, sample)) return;
    const ItSample &s = it.song->module.samples[sample];
    c.volume = s.volume;
    if (c.voice >= 0 && it.voices[c.voice].active) {
        ItVoice &v = it.voices[c.voice];
        v.sample_volume = s.global_volume;
        // A new instrument number brings a note that was let go back: its envelopes and fade start again.
        if (v.key_off || v.fading) {
            v.key_off = v.fading = false;
            v.fade = FADE_FULL;
            v.vol_env.tick = v.pan_env.tick = v.pitch_env.tick = 0;
        }
    }
}

bool is_tone_portamento(const ItCell &cell) {
    if ((cell.fields & IT_CELL_EFFECT) && (cell.effect == 7 || cell.effect == 12)) return true;
    return (cell.fields & IT_CELL_VOLUME) && cell.volume >= 193 && cell.volume <= 202;
}

} // namespace

int it_random(int range) {
    // A small generator of our own, so that a render is the same on every machine.
    it.random = it.random * 1103515245u + 12345u;
    const int r = static_cast<int>((it.random >> 16) % (2u * static_cast<unsigned>(range) + 1u));
    return r - range;
}

int it_note_frequency(const ItVoice &v, int note) {
    const ItSample *s = sample_of(v.sample);
    const double c5 = s ? static_cast<double>(s->c5_speed) : 8363.0;
    return static_cast<int>(std::lround(std::min(c5 * std::exp2((note - MIDDLE_C) / 12.0), 1e9)));
}

void it_note_cut(ItVoice &v) {
    v.active = false;
    v.kick = false;
}

void it_note_off(ItVoice &v) {
    v.key_off = true;
    v.loop_released = true;
    // Without a volume envelope, or with one that loops, a note let go fades out.
    if (!v.vol_env.on || !v.ins || v.ins->volume.loop) v.fading = true;
}

void it_note_fade(ItVoice &v) {
    v.fading = true;
}

void it_past_notes(int ch, int action) {
    for (int n = 0; n < mi.max_chn; ++n) {
        ItVoice &v = it.voices[n];
        if (v.active && v.background && v.channel == ch) act_on(v, action);
    }
}

ItNoteOutcome it_read_note(int ch, const ItCell &cell) {
    ItChannel &c = it.channels[ch];
    const bool has_note = cell.fields & IT_CELL_NOTE;
    const bool has_instrument = (cell.fields & IT_CELL_INSTRUMENT) && cell.instrument > 0;
    ItVoice *current = c.voice >= 0 && it.voices[c.voice].active ? &it.voices[c.voice] : nullptr;
    if (has_instrument) c.instrument = cell.instrument;

    // A cut note is forgotten: a sample number alone does not bring it back.
    if (has_note && cell.note == IT_NOTE_CUT) c.has_played = false;
    if (has_note && cell.note > IT_NOTE_LAST) {
        if (!current) return ItNoteOutcome::none;
        if (cell.note == IT_NOTE_CUT) {
            it_note_cut(*current);
        } else if (cell.note == IT_NOTE_OFF) {
            it_note_off(*current);
        } else {
            it_note_fade(*current);
        }
        // With old effects, an instrument beside the note off starts the envelopes again; the sample
        // stays out of its sustain loop.
        if (has_instrument && old_effects() && cell.note == IT_NOTE_OFF) renew_volume(ch);
        return ItNoteOutcome::none;
    }
    if (!has_note) {
        if (!has_instrument) return ItNoteOutcome::none;
        // Without instruments, a sample number alone plays the channel's last note again on it, unless
        // that sample still sounds.
        if (!instrument_mode() && c.has_played && (!current || current->sample != cell.instrument - 1)) {
            int played = 0, sample = -1;
            if (!map_note(c, c.cell_note, played, sample)) return ItNoteOutcome::none;
            start_note(ch, played, c.cell_note, sample, true);
            return ItNoteOutcome::started;
        }
        renew_volume(ch);
        return ItNoteOutcome::none;
    }
    int played = 0, sample = -1;
    if (!map_note(c, cell.note, played, sample)) return ItNoteOutcome::none;
    if (is_tone_portamento(cell) && current) {
        // An instrument naming another sample swaps it in under the sliding note, at the place it
        // has reached; the slide then aims at the note on the new sample.
        if (has_instrument && sample != current->sample) {
            current->sample = sample;
            current->sample_volume = it.song->module.samples[sample].global_volume;
            current->swap_sample = true;
            c.sample = sample;
        }
        c.porta_target = it_note_frequency(*current, played);
        c.note = played;
        c.cell_note = cell.note;
        if (has_instrument) {
            // The sliding note goes on with its sample, but under the new instrument: its new-note
            // action and volume are the new one's.
            if (const ItInstrument *ins = instrument_mode() ? instrument_of(c.instrument) : nullptr) {
                current->ins = ins;
                current->instrument = c.instrument;
                current->nna = ins->new_note_action;
                current->instrument_volume = ins->global_volume;
            }
            renew_volume(ch);
        }
        return ItNoteOutcome::slides;
    }
    start_note(ch, played, cell.note, sample, has_instrument);
    return ItNoteOutcome::started;
}
