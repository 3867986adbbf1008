// IT voices on each tick: envelopes, fade-out, auto-vibrato and the filter, then the final volume,
// pan and pitch handed to the backend.
#include "it_engine.h"

#include "engine.h"
#include "trmod_backend.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int ENVELOPE_CENTRE = 32; // pan and pitch envelopes run -32..32 around it
constexpr int FILTER_OPEN = 254;    // a cutoff this high without resonance does not switch the filter on

// What the backend's extras last heard for a voice.
struct VoiceOut {
    int last_cutoff = -1, last_resonance = -1;
    bool surround = false;
};
VoiceOut sent[TRMOD_MAX_CHANNELS];

int envelope_value(const ItEnvelope &e, int tick) {
    const auto &p = e.points;
    if (p.empty()) return 0;
    if (tick <= p.front().tick) return p.front().value;
    for (std::size_t k = 1; k < p.size(); ++k) {
        if (tick >= p[k].tick) continue;
        const int span = p[k].tick - p[k - 1].tick;
        if (span <= 0) return p[k].value;
        return p[k - 1].value + (p[k].value - p[k - 1].value) * (tick - p[k - 1].tick) / span;
    }
    return p.back().value;
}

int point_tick(const ItEnvelope &e, int index) {
    return e.points[std::clamp<std::size_t>(index, 0, e.points.size() - 1)].tick;
}

// Moves the envelope a tick on, after the tick has read it: round its sustain loop while the note is
// held, round its loop, or to just past its end, where it stays.
void advance(ItEnvelopeRun &run, const ItEnvelope &e, bool key_off) {
    if (e.points.empty()) return;
    ++run.tick;
    if (e.sustain && !key_off) {
        if (run.tick > point_tick(e, e.sustain_end)) run.tick = point_tick(e, e.sustain_start);
    } else if (e.loop) {
        if (run.tick > point_tick(e, e.loop_end)) run.tick = point_tick(e, e.loop_start);
    }
    run.tick = std::min(run.tick, e.points.back().tick + 1);
}

// The envelope's value for this tick, then a tick on; a paused one keeps the value it last had.
// Sets ended when the tick found it past its last point.
int run_envelope(ItEnvelopeRun &run, const ItEnvelope &e, bool key_off, bool &ended) {
    ended = false;
    if (run.paused) return run.value;
    ended = e.points.empty() || run.tick > e.points.back().tick;
    run.value = envelope_value(e, run.tick);
    advance(run, e, key_off);
    return run.value;
}

const SAMPLE &view(const ItVoice &v) {
    const SAMPLE &held = it.song->sustain[v.sample];
    return v.on_sustain ? held : of->s[v.sample];
}

int playmode(const ItVoice &v) {
    const ItSample &s = it.song->module.samples[v.sample];
    const SAMPLE &spl = view(v);
    if (spl.loop_end <= spl.loop_start || (!v.on_sustain && of->si[v.sample].loop == 0)) return PLAYMODE_PLAY;
    const bool ping_pong =
        v.on_sustain ? s.flags & IT_SAMPLE_PING_PONG_SUSTAIN : s.flags & IT_SAMPLE_PING_PONG_LOOP;
    return PLAYMODE_LOOP | (ping_pong ? PLAYMODE_BIDIR : 0);
}

// Puts the voice's sample view on its backend voice at position. Reallocating takes the filter off: a
// new note starts without it, a note going on (into another loop or sample) gets its filter back.
void start_sample(ItVoice &v, int voice, int position) {
    trmod_backend->reallocate(voice, &view(v));
    trmod_backend->set_playmode(voice, playmode(v));
    trmod_backend->set_position(voice, position);
    VoiceOut &out = sent[&v - it.voices];
    out.surround = false;
    if (!v.kick && out.last_cutoff >= 0 && trmod_backend_extras) {
        trmod_backend_extras->set_filter(voice, out.last_cutoff, out.last_resonance);
        return;
    }
    out.last_cutoff = -1;
    out.last_resonance = -1;
}

// A note let go leaves its sustain loop where it stands and plays on into the sample's own loop.
void release_sustain(ItVoice &v, int voice) {
    const int position = trmod_backend->get_position(voice);
    v.on_sustain = false;
    if (position < 0) return;
    start_sample(v, voice, position);
    trmod_backend->start(voice);
}

// Pitch in 1/768 octave from the channel's vibrato and arpeggio, the auto-vibrato and the pitch
// envelope.
double pitch_units(ItVoice &v, const ItChannel *c, int pitch_env) {
    double units = 0;
    if (c) units += c->vibrato_delta + c->arpeggio_step * 64.0;
    const ItSample &s = it.song->module.samples[v.sample];
    // An auto-vibrato whose position never moves (speed 0) bends nothing, whatever its waveform.
    if (s.vibrato_depth != 0 && s.vibrato_speed != 0) {
        v.autovib_depth = std::min(v.autovib_depth + s.vibrato_rate, s.vibrato_depth * 256);
        v.autovib_pos = (v.autovib_pos + s.vibrato_speed) & 0xFF;
        units += it_waveform(s.vibrato_type, v.autovib_pos) * (v.autovib_depth >> 8) / 64.0;
    }
    if (v.pitch_env.on && v.ins && !v.ins->pitch.filter) units += pitch_env * 16.0;
    return units;
}

int final_frequency(const ItVoice &v, double units) {
    double f = v.frequency;
    if (units != 0) {
        if (it.song->module.flags & IT_LINEAR_SLIDES) {
            f *= std::exp2(units / 768.0);
        } else {
            f = it_slide_frequency(v.frequency, static_cast<int>(std::lround(units)));
        }
    }
    return static_cast<int>(std::clamp(f * mi.pitch_ratio / 100.0, 0.0, 1e9));
}

// A note starts unfiltered unless its cutoff or resonance asks for the filter. Once on, the filter
// stays on for the note; a fully open cutoff without resonance then changes nothing, and the filter
// keeps the setting it had, as Impulse Tracker's does.
void set_filter(ItVoice &v, int voice, int n, int cutoff, int resonance) {
    if (!trmod_backend_extras) return;
    if (v.kick) v.filtered = false;
    if (cutoff < FILTER_OPEN || resonance > 0) {
        v.filtered = true;
    } else if (v.filtered) {
        return;
    } else {
        cutoff = resonance = -1;
    }
    if (sent[n].last_cutoff == cutoff && sent[n].last_resonance == resonance) return;
    sent[n].last_cutoff = cutoff;
    sent[n].last_resonance = resonance;
    trmod_backend_extras->set_filter(voice, cutoff, std::max(resonance, 0));
}

void stop_voice(ItVoice &v, int voice) {
    v.active = false;
    trmod_backend->set_volume(voice, 0);
    trmod_backend->stop(voice);
}

void update_voice(int n) {
    ItVoice &v = it.voices[n];
    const int voice = voice_table[n];
    const ItChannel *c = v.background ? nullptr : &it.channels[v.channel];
    if (c) it_follow_channel(v, *c);
    if (v.kick) {
        v.on_sustain = it.song->sustain[v.sample].data != nullptr && !v.loop_released;
        start_sample(v, voice, v.offset);
    } else if (trmod_backend->get_position(voice) < 0) {
        v.active = false; // the sample ran out
        return;
    }
    if (v.swap_sample) {
        const int position = trmod_backend->get_position(voice);
        v.swap_sample = false;
        v.on_sustain = it.song->sustain[v.sample].data != nullptr && !v.loop_released;
        start_sample(v, voice, std::max(position, 0));
        trmod_backend->start(voice);
    }
    if (v.seek) {
        trmod_backend->set_position(voice, v.offset);
        v.seek = false;
        v.offset = 0;
    }
    if (v.on_sustain && v.loop_released) release_sustain(v, voice);

    const ItInstrument *ins = v.ins;
    bool vol_env_ended = false, ended = false;
    const int vol_env =
        v.vol_env.on && ins ? run_envelope(v.vol_env, ins->volume, v.key_off, vol_env_ended) : 64;
    const int pan_env = v.pan_env.on && ins ? run_envelope(v.pan_env, ins->pan, v.key_off, ended) : 0;
    const int pitch_env = v.pitch_env.on && ins ? run_envelope(v.pitch_env, ins->pitch, v.key_off, ended) : 0;
    // A volume envelope that has run out ends its note when it ends at 0, else starts its fade.
    if (vol_env_ended) {
        if (ins->volume.points.back().value == 0) {
            stop_voice(v, voice);
            return;
        }
        v.fading = true;
    }

    // Volume: note (with tremolo, silenced by tremor), channel, sample, instrument, envelope, fade and
    // global volume, then the song's mixing volume and the master volume.
    // The fade counts down from the tick it starts on. Without an instrument there is no fade-out: a
    // fading note holds its volume.
    if (v.fading) {
        v.fade = std::max(0, v.fade - (ins ? ins->fadeout * 64 : 0));
        if (v.fade == 0) {
            stop_voice(v, voice);
            return;
        }
    }
    int volume = v.volume;
    if (c) volume = c->tremor_off ? 0 : std::clamp(volume + c->tremolo_delta, 0, 64);
    const double level = volume / 64.0 * v.channel_volume / 64.0 * v.sample_volume / 64.0 *
                         v.instrument_volume / 128.0 * vol_env / 64.0 * v.fade / 65536.0 * it.global_volume /
                         128.0;
    v.loudness = static_cast<int>(level * 65536);
    // A voice at full level and a mixing volume of 64 plays at the voice's full volume. Allegro's voices
    // go no higher, so a song mixed louder is played as if at 64: quieter than it asks, but with the
    // steps between its notes kept.
    const int mixing = std::clamp(it.song->module.mixing_volume, 0, 64);
    const int out_volume = static_cast<int>(std::lround(level * mixing / 64.0 * mod_volume));

    // Pan: the envelope moves it within the room left to either side; then separation, and the centre
    // for a mono song or a surround note.
    int pan = v.pan;
    if (c) pan = std::clamp(pan + c->panbrello_delta, 0, 64);
    pan += pan_env * (ENVELOPE_CENTRE - std::abs(pan - ENVELOPE_CENTRE)) / ENVELOPE_CENTRE;
    pan = ENVELOPE_CENTRE + (pan - ENVELOPE_CENTRE) * std::min(it.song->module.pan_separation, 128) / 128;
    if (!(it.song->module.flags & IT_STEREO) || v.surround) pan = ENVELOPE_CENTRE;
    // Surround needs the extras; without them the note plays in the centre.
    if (trmod_backend_extras && sent[n].surround != v.surround) {
        trmod_backend_extras->set_surround(voice, v.surround);
        sent[n].surround = v.surround;
    }
    if (c && c->muted)
        trmod_backend->set_volume(voice, 0);
    else
        trmod_backend->set_volume(voice, out_volume);
    trmod_backend->set_pan(voice, std::clamp(pan * 4, 0, 255));

    trmod_backend->set_frequency(voice, final_frequency(v, pitch_units(v, c, pitch_env)));
    const int cutoff =
        v.pitch_env.on && ins && ins->pitch.filter ? v.cutoff * (pitch_env + 32) / 32 : v.cutoff * 2;
    set_filter(v, voice, n, cutoff, v.resonance);
    if (v.kick) {
        trmod_backend->start(voice);
        v.kick = false;
        v.offset = 0;
    }
}

} // namespace

void it_follow_channel(ItVoice &v, const ItChannel &c) {
    v.volume = c.volume;
    v.channel_volume = c.channel_volume;
    v.pan = c.pan;
    v.surround = c.surround;
    v.frequency = c.frequency;
    v.cutoff = c.cutoff;
    v.resonance = c.resonance;
}

void it_update_voices() {
    for (int n = 0; n < mi.max_chn; ++n) {
        if (voice_table[n] < 0) continue;
        ItVoice &v = it.voices[n];
        if (v.active) {
            update_voice(n);
        } else if (v.sample >= 0) {
            stop_voice(v, voice_table[n]);
            v.sample = -1;
        }
    }
}

void it_silence_voices() {
    for (int n = 0; n < mi.max_chn; ++n) {
        if (voice_table[n] >= 0) stop_voice(it.voices[n], voice_table[n]);
        it.voices[n] = ItVoice{};
    }
    for (ItChannel &c : it.channels) c.voice = -1;
}
