// S3M effects (player3): the S3M effect set, the volume column shared with XM, the note commands, global
// volume and the S3M tempo effects.
#include "engine.h"

#include "effect_codes.h"
#include "rule_book.h"
#include "trmod_backend.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int MAX_VOLUME = 64;
// A tempo slide never takes the song to a standstill (or below it).
constexpr int SLOWEST_BPM = 1;

int high_nibble(int p) {
    return (p >> 4) & 0x0F;
}
int low_nibble(int p) {
    return p & 0x0F;
}

// The S3M portamento in the direction `sign` (+1 lowers the pitch, -1 raises it). Both directions
// share the two memories; a zero parameter keeps their sizes and takes this effect's direction.
void parse_s3m_portamento(int ch, int p, int sign) {
    CHANNEL_INFO &c = ci[ch];
    if (c.period == 0) return;
    const int x = low_nibble(p);
    if (p == 0) {
        c.s3m_fine_porta = sign * std::abs(c.s3m_fine_porta);
        c.s3m_porta = sign * std::abs(c.s3m_porta);
    } else if (p >= 0xF0) { // Fx: fine, on the first tick only
        c.s3m_fine_porta = sign * 4 * x;
        c.s3m_porta = 0;
    } else if (p >= 0xE0) { // Ex: extra fine, a quarter of a fine step
        c.s3m_fine_porta = sign * x;
        c.s3m_porta = 0;
    } else {
        c.s3m_fine_porta = 0;
        c.s3m_porta = sign * 4 * p;
    }
    c.s3m_porta_on = -1;
}

// The S3M slides move a value and its value of this tick: by the fine step on the first tick of
// the row, by the normal step on the others.
void slide(int &value, int &temp_value, int first_tick_step, int later_step) {
    const int step = mi.tick == 0 || starts_row_repeat() ? first_tick_step : later_step;
    value += step;
    temp_value += step;
}

} // namespace

int retrigger_volume(int volume, int code) {
    static constexpr int STEPS[8] = {0, 1, 2, 4, 8, 16, 0, 0};
    switch (code) {
    case 6:
        return volume * 2 / 3;
    case 7:
        return volume / 2;
    case 14:
        return volume * 3 / 2;
    case 15:
        return volume * 2;
    default:
        // 1..5 lower by 1, 2, 4, 8, 16; 9..13 raise by the same; 0 and 8 change nothing.
        return code < 8 ? volume - STEPS[code] : volume + STEPS[code - 8];
    }
}

void parse_s3m_volume_slide(int ch, int p) {
    if (rules.st3_volume_slide_nibbles) {
        parse_st3_volume_slide(ch, p);
        return;
    }
    CHANNEL_INFO &c = ci[ch];
    const int x = high_nibble(p), y = low_nibble(p);
    if (p == 0) {
        // D00 repeats both parts of the last slide.
    } else if (x == 0x0F && y != 0) { // DFy: fine down (DFF too)
        c.s3m_fine_volume_slide = -y;
        c.s3m_volume_slide = 0;
    } else if (y == 0x0F && x != 0) { // DxF: fine up
        c.s3m_fine_volume_slide = x;
        c.s3m_volume_slide = 0;
    } else if (y == 0) { // Dx0 (DF0 too): up on every later tick
        c.s3m_fine_volume_slide = 0;
        c.s3m_volume_slide = x;
    } else if (x == 0) { // D0y (D0F too): down on every later tick
        c.s3m_fine_volume_slide = 0;
        c.s3m_volume_slide = -y;
    } else {
        return; // both nibbles set: no slide
    }
    c.s3m_volume_slide_on = -1;
}

void do_s3m_volume_slide(int ch) {
    CHANNEL_INFO &c = ci[ch];
    slide(c.volume, c.temp_volume, c.s3m_fine_volume_slide, c.s3m_volume_slide);
}

void parse_s3m_portamento_up(int ch, int p) {
    parse_s3m_portamento(ch, p, -1);
}

void parse_s3m_portamento_down(int ch, int p) {
    parse_s3m_portamento(ch, p, +1);
}

void do_s3m_portamento(int ch) {
    CHANNEL_INFO &c = ci[ch];
    slide(c.period, c.temp_period, c.s3m_fine_porta, c.s3m_porta);
    if (rules.st3_slide_past_top_cuts && c.period < 1) {
        c.period = c.temp_period = 1;
        // The voice stops until a note starts it again; the channel keeps its volume for that note.
        if (voice_table[ch] >= 0) trmod_backend->stop(voice_table[ch]);
    }
}

void parse_tremor(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    // On length in bits 8..12, off length in bits 0..4; each nibble counts one tick more.
    c.tremor_set = (high_nibble(p) + 1) * 256 + (low_nibble(p) + 1);
    c.tremor_on = -1;
}

void do_tremor(int ch) {
    CHANNEL_INFO &c = ci[ch];
    const int on = (c.tremor_set >> 8) & 31;
    const int off = c.tremor_set & 31;
    // The count carries on across the rows that repeat the effect; a new note restarts it.
    c.tremor_count %= on + off;
    c.temp_volume = c.tremor_count < on ? c.volume : 0;
    ++c.tremor_count;
}

void parse_s3m_retrig(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    if (p != 0) {
        c.s3m_retrig = low_nibble(p);
        c.s3m_retrig_slide = high_nibble(p);
    }
    c.s3m_retrig_on = -1;
}

void do_s3m_retrig(int ch) {
    CHANNEL_INFO &c = ci[ch];
    if (c.s3m_retrig <= 0 || mi.tick % c.s3m_retrig != 0) return;
    if (rules.st3_retrig_skips_cut_notes && st3_note_is_cut(ch)) return;
    c.kick = -1;
    c.volume = retrigger_volume(c.volume, c.s3m_retrig_slide);
    c.temp_volume = retrigger_volume(c.temp_volume, c.s3m_retrig_slide);
}

void parse_s3m_arpeggio(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    if (c.period == 0) return;
    c.arpeggio_on = -1;
    if (p != 0) c.arpeggio = p;
}

void parse_s3m_panning(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    // 0..128 spread over 0..255; the values above (surround and the like) are not played.
    if (p == 0) {
        c.pan = 0;
    } else if (p <= 128) {
        c.pan = 2 * p - 1;
    }
}

void parse_volume_command(int ch, int volume, int note) {
    CHANNEL_INFO &c = ci[ch];
    const int x = volume % 16;
    switch (fx::column_command(volume)) {
    case 1:
    case 2:
    case 3:
    case 4: // set volume 0..63
        c.volume = volume - 16;
        break;
    case 5: // 80 sets 64; 81..95 do nothing
        if (volume == 80) c.volume = MAX_VOLUME;
        break;
    case fx::COLUMN_SLIDE_DOWN: // on later ticks
        c.volume_slide = -x;
        break;
    case fx::COLUMN_SLIDE_UP: // on later ticks
        c.volume_slide = x;
        break;
    case fx::COLUMN_FINE_DOWN: // once
        c.volume -= x;
        break;
    case fx::COLUMN_FINE_UP: // once
        c.volume += x;
        break;
    case fx::COLUMN_VIBRATO_SPEED: // the vibrato itself is not started
        c.vibrato_speed = 4 * x;
        break;
    case fx::COLUMN_VIBRATO: // with depth x
        parse_vibrato(ch, x, 5);
        break;
    case fx::COLUMN_PAN:
        c.pan = (rules.ft2_volume_column_pan ? 16 : 17) * x;
        break;
    case fx::COLUMN_PAN_LEFT: // a pan slide
        if (x != 0) c.vol_pan_left_mem = -x;
        c.pan_slide = c.vol_pan_left_mem;
        break;
    case fx::COLUMN_PAN_RIGHT: // a pan slide
        if (x != 0) c.vol_pan_right_mem = x;
        c.pan_slide = c.vol_pan_right_mem;
        break;
    case fx::COLUMN_TONE_PORTA: // towards the cell's note
        parse_slide2period(ch, 16 * x, note > 0 ? note + c.transpose : 0);
        break;
    default:
        break;
    }
    c.volume = std::clamp(c.volume, 0, MAX_VOLUME);
}

void parse_note_command(int ch, int note) {
    CHANNEL_INFO &c = ci[ch];
    if (note == fx::CUT_NOTE) {
        c.volume = 0;
        if (rules.st3_retrig_skips_cut_notes) cut_st3_note(ch);
    } else if (note == fx::KEY_OFF_NOTE) {
        c.keyoff = -1;
        // Without a volume envelope there is nothing to fade: the note stops at once.
        if ((c.volenv.flag & 1) == 0) c.volume = 0;
    }
}

void do_global_volume(int p) {
    mi.global_volume = std::min(p, MAX_VOLUME);
}

void do_s3m_set_tempo(int p) {
    if (p > 0) mi.tempo = p;
}

void do_s3m_set_bpm(int p) {
    if (p > 31) {
        mi.bpm = p;
    } else if (p < 16) { // T0x: faster by x
        mi.bpm += p;
    } else { // T1x: slower by x
        mi.bpm = std::max(mi.bpm - (p - 16), SLOWEST_BPM);
    }
}

void lock_trmod_player3(void) {}
