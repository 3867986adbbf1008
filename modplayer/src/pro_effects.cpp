// The Protracker effects 0 to F, which the S3M and XM effect sets reuse where they coincide.
#include "engine.h"

#include "effect_codes.h"
#include "load_mod.h"
#include "pro_periods.h"
#include "rule_book.h"

#include <algorithm>
#include <cstdlib>

namespace {

int high_nibble(int p) {
    return (p >> 4) & 0x0F;
}
int low_nibble(int p) {
    return p & 0x0F;
}

// Shared by vibrato and tremolo: the offset of this tick's phase, and the phase step after it. The
// offset is a whole multiple of 2^coarse. The ramp turns over in the half cycle where `turn` is
// negative.
int oscillate(signed char &pos, signed char turn, int waveform, int speed, int depth, int shift,
              int coarse = 0) {
    const int q = pos;
    const int k = (q >> 2) & 31;
    int v;
    switch (waveform & 3) {
    case 0:
        v = vib_table[k];
        break;
    case 1:
        v = turn < 0 ? 255 - 8 * k : 8 * k;
        break; // ramp down
    case 2:
        v = 255;
        break; // square
    default:   // random
        v = rules.ft2_square_for_random ? 255 : std::rand() % 255;
        break;
    }
    const int delta = ((v * depth) >> (shift + coarse)) << coarse;
    // The phase holds on the row's first tick and wraps at 8 bits.
    if (mi.tick != 0) pos = static_cast<signed char>(static_cast<unsigned char>(q + speed));
    return q >= 0 ? delta : -delta;
}

// The highest reference note the arpeggio scan looks at: past it the XM periods stop changing.
constexpr int HIGHEST_REFERENCE_NOTE = 118;

int reference_period(int i) {
    if (mi.flag & TRMOD_FLAG_XM) return note2period(i, 0);
    return noteperiod[i % 12] >> (i / 12);
}

// The period x semitones above the reference note at or below `period`; `period` itself when the
// scan finds none (a period of 0 or less, or one above every reference note).
int arpeggio_period(int period, int x) {
    if (period <= 0) return period;
    int i = (mi.flag & TRMOD_FLAG_XM) ? 1 : 0;
    while (i <= HIGHEST_REFERENCE_NOTE) {
        if (reference_period(i) > period) {
            ++i;
            continue;
        }
        const int result = reference_period(i + x);
        if (result < period) return result;
        i += x + 1;
    }
    return period;
}

// ProTracker's bounds of a sliding period (113 and 856 Amiga), in the player's units of a quarter.
constexpr int HIGHEST_SLIDE_PERIOD = 4 * 113;
constexpr int LOWEST_SLIDE_PERIOD = 4 * 856;

// The loader's note of an Amiga period: the rate at which a sample of 8363 Hz at C-2 plays it.
constexpr long NOTE_CLOCK = 3579546;

// The player's period of note i (0 = C-0) for a sample of C-2 rate c2spd: ProTracker's whole period
// under pro_finetune_periods, otherwise as a note read from a cell gets it.
int table_period(int i, int c2spd) {
    const int whole = rules.pro_finetune_periods ? pro_note_period(i, c2spd) : 0;
    return whole > 0 ? whole : note2period(static_cast<int>(NOTE_CLOCK / pro_amiga_period(i, 0)), c2spd);
}

// ProTracker reads an arpeggio past its B-3 on into memory: the word after the table is a zero, that
// holds the voice still (a period of about 1 Hz here), and the words after it play as the notes of
// the channel's finetune from C-1 on.
constexpr int STANDSTILL_PERIOD = 1 << 23;

// The period x semitones above the first table entry at or below `period`; `period` itself for a pitch
// above the table's highest note. From a note of ProTracker's table, an arpeggio past B-3 wraps as
// ProTracker's does; from the other octaves it stops at the table's highest note.
int table_arpeggio_period(int period, int c2spd, int x) {
    for (int i = 0; i < PRO_NOTE_COUNT; ++i) {
        if (table_period(i, c2spd) > period) continue;
        const bool in_pro_table = i >= PRO_TABLE_FIRST && i < PRO_TABLE_FIRST + PRO_TABLE_SIZE;
        const int past = i + x - (PRO_TABLE_FIRST + PRO_TABLE_SIZE);
        if (in_pro_table && past == 0) return STANDSTILL_PERIOD;
        if (in_pro_table && past > 0) return table_period(PRO_TABLE_FIRST + past - 1, c2spd);
        return table_period(std::min(i + x, PRO_NOTE_COUNT - 1), c2spd);
    }
    return period;
}

} // namespace

void parse_pro_arpeggio(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    if (c.period == 0 || p == 0) return;
    c.arpeggio = p;
    c.arpeggio_on = -1;
}

void parse_pro_pitch_slide_up(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    c.pro_pitch_slide_on = -1;
    // Under ProTracker's bounded slides a zero slides nothing.
    if (p != 0 || rules.bounded_pro_slides) c.pro_pitch_slide = 4 * p;
    c.pro_pitch_slide = -std::abs(c.pro_pitch_slide);
}

void parse_pro_pitch_slide_down(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    c.pro_pitch_slide_on = -1;
    // Under ProTracker's bounded slides a zero slides nothing.
    if (p != 0 || rules.bounded_pro_slides) c.pro_pitch_slide = 4 * p;
    c.pro_pitch_slide = std::abs(c.pro_pitch_slide);
}

void parse_pro_volume_slide(int ch, int p) {
    // No memory: a zero parameter leaves the slide off.
    CHANNEL_INFO &c = ci[ch];
    if (high_nibble(p) != 0) {
        c.volume_slide = high_nibble(p);
    } else if (low_nibble(p) != 0) {
        c.volume_slide = -low_nibble(p);
    }
}

void parse_vibrato(int ch, int p, int shift) {
    CHANNEL_INFO &c = ci[ch];
    if (c.period == 0) return;
    c.vibrato_on = -1;
    c.vibrato_shift = shift;
    if (high_nibble(p) != 0) c.vibrato_speed = 4 * high_nibble(p);
    if (low_nibble(p) != 0) c.vibrato_depth = low_nibble(p);
}

void parse_tremolo(int ch, int p, int shift) {
    CHANNEL_INFO &c = ci[ch];
    c.tremolo_on = -1;
    c.tremolo_shift = shift;
    if (high_nibble(p) != 0) c.tremolo_speed = 4 * high_nibble(p);
    if (low_nibble(p) != 0) c.tremolo_depth = low_nibble(p);
}

void parse_slide2period(int ch, int speed, int note) {
    CHANNEL_INFO &c = ci[ch];
    if (c.period == 0) return;
    if (speed > 0) c.slide2period_spd = 4 * speed;
    if (note > 0 && rules.pro_finetune_periods) {
        c.slide2period = old_note_period(note, c.c2spd);
    } else if (note > 0) {
        c.slide2period = note2period(note - 1, c.c2spd);
    }
    // A positive step lowers the period (the pitch rises towards a higher target).
    c.slide2period_spd = std::abs(c.slide2period_spd);
    if (c.slide2period > c.period) c.slide2period_spd = -c.slide2period_spd;
    if (c.slide2period != 0) c.slide2period_on = -1;
}

void parse_extended_command(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    const int x = low_nibble(p);
    if (p > fx::LAST_EXTENDED) return;
    switch (fx::extended_sub(p)) {
    case fx::FINE_PORTA_UP: // E10 after an E2x does nothing
        if (c.period == 0) break;
        if (rules.bounded_pro_slides) {
            c.period = std::max(c.period - 4 * x, std::min(c.period, HIGHEST_SLIDE_PERIOD));
            break;
        }
        if (x != 0) {
            c.fine_porta_mem = 4 * x;
        } else if (c.fine_porta_mem > 0) {
            break;
        }
        c.fine_porta_mem = -std::abs(c.fine_porta_mem);
        c.period += c.fine_porta_mem;
        break;
    case fx::FINE_PORTA_DOWN: // E20 after an E1x does nothing
        if (c.period == 0) break;
        if (rules.bounded_pro_slides) {
            c.period = std::min(c.period + 4 * x, std::max(c.period, LOWEST_SLIDE_PERIOD));
            break;
        }
        if (x != 0) {
            c.fine_porta_mem = 4 * x;
        } else if (c.fine_porta_mem < 0) {
            break;
        }
        c.fine_porta_mem = std::abs(c.fine_porta_mem);
        c.period += c.fine_porta_mem;
        break;
    case fx::GLISSANDO:
        c.glissando = x != 0 ? -1 : 0;
        break;
    case fx::VIBRATO_WAVEFORM:
        c.vibrato_waveform = x;
        break;
    case fx::TREMOLO_WAVEFORM:
        c.tremolo_waveform = x;
        break;
    case fx::FINE_PAN:
        c.pan = 17 * x;
        break;
    case fx::RETRIGGER_NOTE:
        c.retrig = x;
        if (x == 0 && rules.e90_restarts_sample) c.kick = -1;
        break;
    case fx::FINE_VOLUME_UP:
        c.volume += x;
        break;
    case fx::FINE_VOLUME_DOWN:
        c.volume -= x;
        break;
    case fx::NOTE_CUT: // cut on tick x, at once for x = 0
        c.cut_sample = x;
        if (x == 0) c.volume = 0;
        if (x == 0 && rules.st3_retrig_skips_cut_notes) cut_st3_note(ch);
        break;
    case fx::NOTE_DELAY:
        c.delay_sample = x;
        break;
    case fx::S3M_OLD_STEREO:
        // the old stereo control swaps the halves
        c.pan = 17 * (x < 8 ? x + 8 : x - 8);
        break;
    case fx::XM_FINE_PORTA_UP:
        if (c.period == 0) break;
        if (x != 0) c.xm_fine_porta_up_mem = -4 * x;
        c.period += c.xm_fine_porta_up_mem;
        break;
    case fx::XM_FINE_PORTA_DOWN:
        if (c.period == 0) break;
        if (x != 0) c.xm_fine_porta_down_mem = 4 * x;
        c.period += c.xm_fine_porta_down_mem;
        break;
    case fx::XM_FINE_VOLUME_UP:
        if (x != 0) c.xm_fine_volume_up_mem = x;
        c.volume += c.xm_fine_volume_up_mem;
        c.temp_volume += c.xm_fine_volume_up_mem;
        break;
    case fx::XM_FINE_VOLUME_DOWN:
        if (x != 0) c.xm_fine_volume_down_mem = -x;
        c.volume += c.xm_fine_volume_down_mem;
        c.temp_volume += c.xm_fine_volume_down_mem;
        break;
    default:
        break; // E0x, E5x, EFx are ignored; E6x and EEx act in the global pass
    }
}

void repeat_extended_command(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    const int x = low_nibble(p);
    switch (fx::extended_sub(p)) {
    case fx::FINE_PORTA_UP:
    case fx::FINE_PORTA_DOWN:
    case fx::FINE_VOLUME_UP:
    case fx::FINE_VOLUME_DOWN:
        parse_extended_command(ch, p);
        c.temp_period = c.period;
        c.temp_volume = c.volume;
        break;
    case fx::NOTE_CUT:
        c.cut_sample = mi.tick + x;
        if (x == 0) c.volume = c.temp_volume = 0;
        if (x == 0 && rules.st3_retrig_skips_cut_notes) cut_st3_note(ch);
        break;
    case fx::NOTE_DELAY: // the note starts again
        if (x != 0) c.delay_sample = mi.tick + x;
        break;
    default:
        break;
    }
}

void set_pro_finetune(int ch, int note, int p) {
    CHANNEL_INFO &c = ci[ch];
    c.c2spd = mod_finetune[low_nibble(p)];
    if (note > 0) c.period = old_note_period(note, c.c2spd);
}

void do_position_jump(int p) {
    if (enable_lasttrk_loop == -1) {
        mi.new_trk = p + 1;
        if (mi.loop == -1 && mi.new_trk > of->no_trk) mi.new_trk = 1;
    } else {
        // On the last order position the jump is ignored, so the song ends there.
        if (mi.trk >= of->no_trk - 1) return;
        mi.new_trk = p + 1;
    }
    if (mi.new_pos == 0 || rules.jump_clears_break_row) mi.new_pos = 1;
}

void do_pattern_break(int p) {
    if (mi.new_trk == 0) mi.new_trk = mi.trk + 2;
    // The parameter is read as two decimal digits.
    mi.new_pos = 10 * high_nibble(p) + low_nibble(p) + 1;
    if (mi.loop == -1 && mi.new_trk > of->no_trk) mi.new_trk = 1;
    const int target = mi.new_trk - 1;
    if (target >= 0 && target < of->no_trk) {
        const int pat = of->pat_table[target];
        if (pat >= 0 && pat < of->no_pat && of->pi && mi.new_pos - 1 >= of->pi[pat].no_pos)
            mi.new_pos = of->pi[pat].no_pos;
    }
}

bool do_pro_tempo_bpm(int p) {
    if (p == 0) return false;
    if (p < (rules.bpm_from_20h ? 0x20 : 33)) {
        mi.tempo = p;
        return false;
    }
    mi.bpm = p;
    return true;
}

int next_pattern_row = 0;

void do_pattern_loop(int ch, int p) {
    // Scream Tracker 3's one loop of the song is kept in channel 0's fields.
    CHANNEL_INFO &c = ci[rules.st3_global_loop ? 0 : ch];
    const int x = low_nibble(p);
    if (x == 0) {
        c.loop_row = mi.pos;
        if (rules.loop_start_sets_next_row) next_pattern_row = mi.pos;
        return;
    }
    c.loop_times = c.loop_times > 0 ? c.loop_times - 1 : x;
    if (c.loop_times > 0) {
        c.loop_on = -1;
        // A break earlier on the row then takes the song to the loop's start row.
        if (rules.loop_jump_sets_break_row && mi.new_pos != 0) mi.new_pos = c.loop_row + 1;
    } else if (!rules.loop_start_stays) {
        // A later E6x without an E60 loops from the row after this one.
        c.loop_row = mi.pos + 1;
    }
}

void do_vibrato(int ch) {
    CHANNEL_INFO &c = ci[ch];
    // The player's periods are four times the Amiga's: 2^2 is one whole Amiga period.
    const int coarse = rules.whole_period_vibrato ? 2 : 0;
    c.temp_period = c.period + oscillate(c.vibrato_pos, c.vibrato_pos, c.vibrato_waveform, c.vibrato_speed,
                                         c.vibrato_depth, c.vibrato_shift, coarse);
}

void do_tremolo(int ch) {
    CHANNEL_INFO &c = ci[ch];
    // The vibrato of this tick has moved its phase already.
    const signed char turn = rules.tremolo_ramp_follows_vibrato ? c.vibrato_pos : c.tremolo_pos;
    c.temp_volume = c.volume + oscillate(c.tremolo_pos, turn, c.tremolo_waveform, c.tremolo_speed,
                                         c.tremolo_depth, c.tremolo_shift);
}

void do_bounded_pro_pitch_slide(int ch) {
    CHANNEL_INFO &c = ci[ch];
    if (c.pro_pitch_slide < 0) {
        c.period = std::max(c.period + c.pro_pitch_slide, std::min(c.period, HIGHEST_SLIDE_PERIOD));
    } else {
        c.period = std::min(c.period + c.pro_pitch_slide, std::max(c.period, LOWEST_SLIDE_PERIOD));
    }
    c.temp_period = c.period;
}

void do_arpeggio(int ch) {
    if (rules.ft2_arpeggio) {
        do_ft2_arpeggio(ch);
        return;
    }
    CHANNEL_INFO &c = ci[ch];
    if (rules.table_arpeggio) {
        const int x = mi.tick % 3 == 1 ? high_nibble(c.arpeggio) : low_nibble(c.arpeggio);
        c.temp_period = mi.tick % 3 == 0 ? c.period : table_arpeggio_period(c.period, c.c2spd, x);
        return;
    }
    switch (mi.tick % 3) {
    case 0:
        c.temp_period = c.period;
        break;
    case 1:
        c.temp_period = arpeggio_period(c.period, high_nibble(c.arpeggio));
        break;
    default:
        c.temp_period = arpeggio_period(c.period, low_nibble(c.arpeggio));
        break;
    }
}

void do_slide2period(int ch) {
    CHANNEL_INFO &c = ci[ch];
    // A target once reached is forgotten: the slide stops until a note sets another.
    if (rules.resets_on_note_only && c.slide2period == 0) return;
    c.period -= c.slide2period_spd;
    const bool passed = c.slide2period_spd > 0 ? c.period < c.slide2period : c.period > c.slide2period;
    if (passed) c.period = c.slide2period;
    if (c.period == c.slide2period && rules.resets_on_note_only) c.slide2period = 0;
    c.temp_period = c.period;
}

void do_delay_sample(int ch) {
    CHANNEL_INFO &c = ci[ch];
    if (mi.tick == c.delay_sample) {
        c.kick = -1;
        c.delay_sample = 0;
    } else {
        c.kick = 0;
    }
}
