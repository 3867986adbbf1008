// XM effects (player4): XM note handling, the envelope engine and the XM effects.
#include "engine.h"

#include "effect_codes.h"
#include "rule_book.h"
#include "xm_auto_vibrato.h"
#include "xm_envelope.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int FULL_FADE = 32768;
// XM portamento up stops at this period (the highest pitch it reaches).
constexpr int XM_LOWEST_PERIOD = 40;
// The highest note the period formulas know: an arpeggio above it stays on it.
constexpr int HIGHEST_ARPEGGIO_NOTE = 118;
// C-8: FastTracker 2's arpeggio plays no higher.
constexpr int FT2_ARPEGGIO_TOP_NOTE = 96;
// XM finetune is kept as finetune + 128 in c2spd.
constexpr int FINETUNE_ZERO_C2SPD = 128;

void clear_envelope(ENVELOPE_INFO &env, int value) {
    env.flag = env.points = env.index = env.next = env.pos = 0;
    env.value = value;
}

// A span whose points lie outside the envelope (a damaged file) plays as if it were off.
bool span_fits(int start, int end, int points) {
    return start >= 0 && start <= end && end < points;
}

// High nibble upwards, else low nibble downwards.
int nibble_slide(int p) {
    return (p >> 4) != 0 ? (p >> 4) : -(p & 0x0F);
}

void restart_envelopes(CHANNEL_INFO &c) {
    const INSTRUMENT_INFO &ii = of->ii[c.instrument];
    c.fadeout = ii.volume_fadeout;
    start_envelope(&c.volenv, ii.volenv_y, ii.volenv_x, ii.volenv_flag, ii.volenv_points,
                   ii.volenv_loop_start, ii.volenv_loop_end, ii.volenv_sustain_start, ii.volenv_sustain_end);
    start_envelope(&c.panenv, ii.panenv_y, ii.panenv_x, ii.panenv_flag, ii.panenv_points,
                   ii.panenv_loop_start, ii.panenv_loop_end, ii.panenv_sustain_start, ii.panenv_sustain_end);
}

// Moves the envelope to the start of a sustain or loop span, or holds it on a one-point span.
void jump_to(ENVELOPE_INFO &env, int start, int end) {
    env.index = start;
    env.pos = env.x[start];
    env.next = start == end ? start : start + 1;
}

// The note nearest the channel's pitch at its finetune (FastTracker 2 rounds a sliding pitch so):
// the lowest one whose pitch lies at most half a semitone below it.
int nearest_note(const CHANNEL_INFO &c) {
    const auto midway_above = [&](int n) {
        return (note2period(n, c.c2spd) + note2period(n + 1, c.c2spd)) / 2;
    };
    int n = 0;
    while (n < HIGHEST_ARPEGGIO_NOTE && midway_above(n) > c.period) ++n;
    return n;
}

} // namespace

void parse_new_note(int ch, int note, int smp) {
    CHANNEL_INFO &c = ci[ch];
    c.keyoff = 0;
    c.fade_volume = FULL_FADE;
    c.fadeout = 0;
    clear_envelope(c.volenv, 64);
    clear_envelope(c.panenv, 32);

    if (note >= 1) {
        const int n = note - 1;
        c.note = n;
        if (smp >= 0) c.instrument = smp;
        c.sample = get_trmod_sample_no(c.instrument, n);
        if (c.sample >= 0 && c.sample < of->no_sample) {
            const SAMPLE_INFO &s = of->si[c.sample];
            // A note without an instrument keeps the channel's volume and pan.
            if (smp >= 0) {
                c.volume = s.volume;
                c.pan = s.pan;
            }
            c.transpose = s.transpose;
            c.c2spd = s.c2spd;
            c.period = note2period(n + c.transpose, c.c2spd);
            c.kick = -1;
        }
    }
    if (c.instrument >= 0 && c.instrument < of->no_instrument) restart_envelopes(c);
}

void start_envelope(ENVELOPE_INFO *env, const int *y, const int *x, int flag, int points, int loop_start,
                    int loop_end, int sustain_start, int sustain_end) {
    std::memcpy(env->y, y, sizeof env->y);
    std::memcpy(env->x, x, sizeof env->x);
    env->points = std::clamp(points, 0, MAX_ENVELOPE_POINTS);
    env->flag = flag;
    if (!span_fits(sustain_start, sustain_end, env->points)) env->flag &= ~ENV_SUSTAIN;
    if (!span_fits(loop_start, loop_end, env->points)) env->flag &= ~ENV_LOOP;
    env->env_loop_start = loop_start;
    env->env_loop_end = loop_end;
    env->env_sustain_start = sustain_start;
    env->env_sustain_end = sustain_end;
    env->index = 0;
    env->next = 1;
    env->pos = 0;
    // Holding on point 0: a sustain there, or an envelope of one point.
    if ((env->flag & ENV_SUSTAIN) && sustain_start == 0) env->next = 0;
    if ((env->flag & ENV_ON) && env->points == 1) env->next = 0;
}

void process_envelope(ENVELOPE_INFO *env, int default_value, int keyoff) {
    ENVELOPE_INFO &e = *env;
    e.value = default_value;
    if (e.flag == 0 || e.points == 0 || (e.flag & ENV_ON) == 0) return;

    const int value = e.index == e.next
                          ? e.y[e.next]
                          : interpolate(e.pos, e.x[e.index], e.x[e.next], e.y[e.index], e.y[e.next]);
    // Point values above 64 (a damaged file) would push the voice past its full volume.
    e.value = std::clamp(value, 0, 64);

    ++e.pos;
    if (e.pos < e.x[e.next]) return;
    e.index = e.next;
    ++e.next;
    // While the key is held the sustain span wins over the loop.
    if ((e.flag & ENV_SUSTAIN) && keyoff == 0 && e.next > e.env_sustain_end) {
        jump_to(e, e.env_sustain_start, e.env_sustain_end);
    } else if ((e.flag & ENV_LOOP) && e.next > e.env_loop_end) {
        jump_to(e, e.env_loop_start, e.env_loop_end);
    } else if (e.next >= e.points) {
        // The end: the envelope stays on its last point.
        --e.next;
        --e.pos;
    }
}

void parse_xm_set_envelop_position(ENVELOPE_INFO *env, int position) {
    if (env->points < 1) return;
    const int last = std::min(env->points, MAX_ENVELOPE_POINTS) - 1;
    env->pos = std::min(position, env->x[last]);
    int next = 0;
    while (next < last && env->x[next] <= env->pos) ++next;
    env->next = next;
    env->index = std::max(next - 1, 0);
}

void parse_xm_volume_slide(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    c.xm_volume_slide_on = -1;
    if (p != 0) c.xm_volume_slide = nibble_slide(p);
}

void do_xm_volume_slide(int ch) {
    CHANNEL_INFO &c = ci[ch];
    c.volume += c.xm_volume_slide;
    c.temp_volume += c.xm_volume_slide;
}

void parse_xm_pitch_slide_up(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    if (c.period == 0) return;
    c.xm_porta_up_on = -1;
    if (p != 0) c.xm_porta_up = -4 * p;
}

int ft2_signed_period(int period) {
    constexpr int BITS = 0xFFFF, FIRST_NEGATIVE = 0x8000;
    const int kept = period & BITS;
    return kept >= FIRST_NEGATIVE ? kept - (BITS + 1) : kept;
}

namespace {

// FastTracker 2 holds a linear period slid up at 1 from below, read with its sign: a period that
// wrapped around past 32767 lands on 1 too.
int ft2_linear_slide_up(int period, int by) {
    return std::max(ft2_signed_period(period + by), 1);
}

} // namespace

void do_xm_pitch_slide_up(int ch) {
    CHANNEL_INFO &c = ci[ch];
    if (rules.ft2_linear_wraparound) {
        c.period = ft2_linear_slide_up(c.period, c.xm_porta_up);
        c.temp_period = ft2_linear_slide_up(c.temp_period, c.xm_porta_up);
    } else {
        c.period = std::max(c.period + c.xm_porta_up, XM_LOWEST_PERIOD);
        c.temp_period = std::max(c.temp_period + c.xm_porta_up, XM_LOWEST_PERIOD);
    }
}

void parse_xm_pitch_slide_down(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    if (c.period == 0) return;
    c.xm_porta_down_on = -1;
    if (p != 0) c.xm_porta_down = 4 * p;
}

void do_xm_pitch_slide_down(int ch) {
    CHANNEL_INFO &c = ci[ch];
    c.period += c.xm_porta_down;
    c.temp_period += c.xm_porta_down;
}

void parse_xm_pan_slide(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    if (p != 0) c.pan_slide_mem = nibble_slide(p);
    c.pan_slide = c.pan_slide_mem;
}

void do_xm_pan_slide(int ch) {
    CHANNEL_INFO &c = ci[ch];
    c.pan += c.pan_slide;
    c.temp_pan += c.pan_slide;
}

void parse_global_volume_slide(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    c.global_volume_slide_on = -1;
    if (p != 0) c.global_volume_slide = nibble_slide(p);
}

void do_global_volume_slide(int ch) {
    mi.global_volume = std::clamp(mi.global_volume + ci[ch].global_volume_slide, 0, 64);
}

void do_xm_x(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    if (c.period == 0) return;
    const int x = p & 0x0F;
    // A quarter of a fine portamento step: the value is not multiplied by 4.
    switch (p >> 4) {
    case 1:
        if (x != 0) c.xm_extra_fine_up_mem = -x;
        c.period += c.xm_extra_fine_up_mem;
        break;
    case 2:
        if (x != 0) c.xm_extra_fine_down_mem = x;
        c.period += c.xm_extra_fine_down_mem;
        break;
    default:
        break;
    }
}

void do_ft2_arpeggio(int ch) {
    CHANNEL_INFO &c = ci[ch];
    if (c.period <= 0) return;
    // The ticks left in the row pick the note: 0 the base, 1 the high nibble, 2 the low one. Past 15
    // ticks FastTracker 2 reads beyond its table of three, where only the 16th entry is the base.
    // A pattern delay runs the tick count on past the row's speed.
    const int left = mi.tempo - mi.tick % mi.tempo;
    const int step = left < 16 ? left % 3 : (left == 16 ? 0 : 2);
    if (step == 0) {
        c.temp_period = c.period;
        return;
    }
    const int base = nearest_note(c);
    const int note = base + (step == 1 ? c.arpeggio >> 4 : c.arpeggio & 0x0F);
    const int period = note2period(std::min(note, HIGHEST_ARPEGGIO_NOTE), c.c2spd);
    // Past its highest note FastTracker 2 holds the arpeggio at that note's pitch without finetune.
    c.temp_period = note < FT2_ARPEGGIO_TOP_NOTE
                        ? period
                        : std::max(period, note2period(FT2_ARPEGGIO_TOP_NOTE, FINETUNE_ZERO_C2SPD));
}

bool is_ft2_double_tone_porta(const NOTE_INFO &cell) {
    const bool volume_column = fx::column_command(cell.volume) == fx::COLUMN_TONE_PORTA;
    return volume_column && (cell.command == fx::TONE_PORTA || cell.command == fx::XM_TONE_PORTA_SLIDE);
}

bool is_ft2_double_vibrato(const NOTE_INFO &cell) {
    return fx::column_command(cell.volume) == fx::COLUMN_VIBRATO &&
           (cell.command == fx::VIBRATO || cell.command == fx::XM_VIBRATO_SLIDE);
}

void ft2_vibrato_step(int ch) {
    CHANNEL_INFO &c = ci[ch];
    c.vibrato_pos = static_cast<signed char>(static_cast<unsigned char>(c.vibrato_pos + c.vibrato_speed));
}

void set_ft2_finetune(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    // x * 16 - 128, kept as finetune + 128.
    c.c2spd = (p & 0x0F) * 16;
    if (c.period > 0) c.period = note2period(c.note + c.transpose, c.c2spd);
}

void do_ft2_glissando(int ch) {
    CHANNEL_INFO &c = ci[ch];
    if (c.period > 0) c.temp_period = note2period(nearest_note(c), c.c2spd);
}

namespace {

// FastTracker 2's empty sample sits in the middle.
constexpr int EMPTY_SAMPLE_PAN = 128;

// The loader's blank sample, which notes of missing instruments and of holes in a keymap play, stands
// for FastTracker 2's empty sample under its rules.
bool is_ft2_empty_sample(int sample) {
    return sample == of->no_sample - 1 && rules.ft2_missing_instruments;
}

// A sample's own pan; FastTracker 2's empty sample sits in the middle.
int ft2_sample_pan(int sample) {
    return is_ft2_empty_sample(sample) ? EMPTY_SAMPLE_PAN : of->si[sample].pan;
}

// Per channel, the instrument a number without a note named, which the next note plays with that
// instrument's envelopes (the note playing keeps its own); -1 for none.
std::array<int, TRMOD_MAX_CHANNELS> lone_instrument;
// Per channel, whether that number restarts the envelopes for the note that plays the instrument.
// FastTracker 2 restarts none for a number beside a key-off, nor for one given while the channel
// plays an instrument the song lacks: that instrument has no envelopes to restart.
std::array<bool, TRMOD_MAX_CHANNELS> lone_restarts_envelopes;

} // namespace

void reset_lone_instruments() {
    lone_instrument.fill(-1);
    lone_restarts_envelopes.fill(false);
}

void start_ft2_note(int ch, int note, int smp, bool tone_portamento, bool delayed) {
    CHANNEL_INFO &c = ci[ch];
    if (note > 0 && !tone_portamento) {
        const int n = note - 1;
        c.note = n;
        if (smp >= 0) c.instrument = smp;
        const bool takes_lone_instrument = smp < 0 && lone_instrument[ch] >= 0;
        if (takes_lone_instrument) c.instrument = lone_instrument[ch];
        lone_instrument[ch] = -1;
        if (takes_lone_instrument && lone_restarts_envelopes[ch] && c.instrument < of->no_instrument) {
            // The number's own row restarted the envelopes: the note gives them its instrument's points
            // at the positions they reached since. The fade-out speed stays: only a number beside the
            // note sets it.
            const int fadeout = c.fadeout;
            const int volume_position = c.volenv.pos, pan_position = c.panenv.pos;
            restart_envelopes(c);
            c.fadeout = fadeout;
            c.volenv.pos = volume_position;
            c.panenv.pos = pan_position;
        }
        c.sample = get_trmod_sample_no(c.instrument, n);
        if (c.sample >= 0 && c.sample < of->no_sample) {
            const SAMPLE_INFO &s = of->si[c.sample];
            c.transpose = s.transpose;
            // The empty sample has no finetune: a tone portamento's target set while it plays is the
            // note's own.
            c.c2spd = is_ft2_empty_sample(c.sample) ? FINETUNE_ZERO_C2SPD : s.c2spd;
            const int moved = n + c.transpose;
            const bool keeps_pitch = ft2_note_keeps_pitch(moved);
            if (!keeps_pitch) c.period = note2period(moved, c.c2spd);
            // Kept where the channel has no pitch yet, the sample stands still: nothing sounds.
            if (!keeps_pitch || c.period > 0) c.kick = -1;
        }
        if (smp >= 0 && c.instrument < of->no_instrument) c.fadeout = of->ii[c.instrument].volume_fadeout;
        if (smp >= 0 && c.instrument >= of->no_instrument && rules.ft2_note_range)
            c.fadeout = ft2_fadeout_of_missing_instrument();
        if (c.vibrato_waveform >= 0 && c.vibrato_waveform <= 2) c.vibrato_pos = 0;
        if (c.tremolo_waveform >= 0 && c.tremolo_waveform <= 2) c.tremolo_pos = 0;
    }
    if (note == fx::KEY_OFF_NOTE) parse_note_command(ch, note);
    if ((smp >= 0 && note != fx::KEY_OFF_NOTE) || delayed) {
        c.keyoff = 0;
        c.fade_volume = FULL_FADE;
        c.tremor_count = 0;
        if (c.instrument >= 0 && c.instrument < of->no_instrument) {
            const int fadeout = c.fadeout;
            restart_envelopes(c);
            // Only an instrument number beside a note takes the instrument's fade-out speed.
            c.fadeout = fadeout;
        }
        if (rules.ft2_auto_vibrato) start_ft2_auto_vibrato(ch);
    }
    // The playing sample gives its volume and pan, whatever instrument the number names.
    if (smp >= 0 && c.sample >= 0 && c.sample < of->no_sample) {
        c.volume = of->si[c.sample].volume;
        c.pan = ft2_sample_pan(c.sample);
    }
    if (smp >= 0 && note <= 0 && rules.ft2_lone_instrument) {
        lone_instrument[ch] = smp;
        lone_restarts_envelopes[ch] = note != fx::KEY_OFF_NOTE && c.instrument < of->no_instrument;
    }
}

void run_ft2_delayed_volume_column(int ch, int volume) {
    switch (fx::column_command(volume)) {
    case fx::COLUMN_SLIDE_DOWN:
    case fx::COLUMN_SLIDE_UP:
    case fx::COLUMN_PAN_LEFT:
    case fx::COLUMN_PAN_RIGHT:
        parse_volume_command(ch, volume, 0);
        break;
    case fx::COLUMN_VIBRATO:
        parse_vibrato(ch, 0, 5);
        break;
    case fx::COLUMN_TONE_PORTA:
        parse_slide2period(ch, 0, 0);
        break;
    default:
        break; // volumes, fine slides, the vibrato speed and pans act on the first tick only
    }
}

// The tremor's count: in the low bits the ticks left of the phase, TREMOR_ON in the on phase, and
// TREMOR_COUNTING once it counted since the last volume set. A new count of 0 starts an on phase.
constexpr int TREMOR_ON = 0x80;
constexpr int TREMOR_COUNTING = 0x40;
constexpr int TREMOR_TICKS = 0x3F;

void parse_ft2_tremor(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    if (p != 0) c.tremor_set = p;
    c.tremor_on = -1;
}

void do_ft2_tremor(int ch) {
    CHANNEL_INFO &c = ci[ch];
    if (c.tremor_on == -1 && mi.tick != 0) {
        const int left = c.tremor_count & (TREMOR_ON | TREMOR_TICKS);
        if (left == 0) {
            c.tremor_count = (c.tremor_set >> 4) | TREMOR_ON;
        } else if (left == TREMOR_ON) {
            c.tremor_count = c.tremor_set & 0x0F;
        } else {
            c.tremor_count = left - 1;
        }
        c.tremor_count |= TREMOR_COUNTING;
        // An on phase gives the channel its volume back, after an off phase of this row or an earlier one.
        if (c.tremor_count & TREMOR_ON) c.temp_volume = c.volume;
    }
    if ((c.tremor_count & (TREMOR_ON | TREMOR_COUNTING)) == TREMOR_COUNTING) c.temp_volume = 0;
}

void end_ft2_tremor_silence(int ch) {
    ci[ch].tremor_count &= ~TREMOR_COUNTING;
}

void lock_trmod_player4(void) {}
