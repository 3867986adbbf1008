// The tick engine (player): the tick routine that play_mod installs on the timer, one call a tick. It
// advances the row and the order position, reads the cells of a new row on its first tick, runs the effects
// and hands every channel's state to its voice.
#include "engine.h"

#include "it_engine.h"

#include "effect_codes.h"
#include "pro_sample_start.h"
#include "pro_sample_swap.h"
#include "rule_book.h"
#include "song_control.h"
#include "tick_hold.h"
#include "trmod_backend.h"
#include "xm_auto_vibrato.h"
#include "xm_lost_instruments.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace {

// Channels that have a pattern column and a voice.
int playable_channels() {
    return std::min({of->no_chn, mi.max_chn, TRMOD_MAX_CHANNELS});
}

// Order entries at and beyond the song length are never played, nor read.
void enter_track(int trk) {
    mi.trk = trk;
    if (trk >= 0 && trk < of->no_trk) mi.pat = of->pat_table[trk];
}

int rows_of(int pat) {
    // A pattern the module lacks plays as 64 empty rows.
    return pat >= 0 && pat < of->no_pat && of->pi ? of->pi[pat].no_pos : 64;
}

void for_each_voice(void (*call)(int)) {
    for (int c = 0; c < mi.max_chn; ++c) {
        if (voice_table[c] >= 0) call(voice_table[c]);
    }
}

// Returns true when the request restarted the song and this tick is over.
bool serve_track_request() {
    mi.pos = mi.skip_pos - 1;
    enter_track(mi.skip_trk - 1);
    mi.tick = -1;
    mi.skip_pos = mi.skip_trk = mi.new_pos = mi.new_trk = 0;
    next_pattern_row = 0;
    for (int c = 0; c < mi.max_chn; ++c) {
        ci[c].slide2period = 0;
        ci[c].loop_row = 0;
        ci[c].loop_times = 0;
        ci[c].volume = 0;
        if (voice_table[c] < 0) continue;
        trmod_backend->set_volume(voice_table[c], 0);
        trmod_backend->stop(voice_table[c]);
    }
    if (mi.trk != 0) return false;
    restart_playing_song(mi.loop);
    return true;
}

void forget_loops() {
    for (int c = 0; c < mi.max_chn; ++c) {
        ci[c].loop_row = 0;
        ci[c].loop_times = 0;
    }
}

// A break or jump (not a loop) takes the song to new_pos and new_trk.
void leave_row_by_break(bool delayed) {
    next_pattern_row = 0;
    if (rules.st3_global_loop) forget_loops();
    // ProTracker reads the row after a delayed break's target as well.
    if (delayed && rules.break_in_delay_skips_row && mi.pos + 1 < rows_of(mi.pat)) ++mi.pos;
}

// The first row of the pattern the song runs into off the end of the last one.
int first_row_of_next_pattern() {
    const int row = next_pattern_row;
    next_pattern_row = 0;
    return row < rows_of(mi.pat) ? row : 0;
}

void change_row() {
    // Past the row's own ticks only when a pattern delay held it.
    const bool delayed = mi.tick > mi.tempo;
    mi.tick = 0;
    const bool broken = mi.new_pos != 0;
    bool looped = false;
    // A later channel's pattern loop overrides an earlier one's.
    for (int c = 0; c < playable_channels() && !(broken && rules.break_beats_loop); ++c) {
        if (ci[c].loop_on != 0 && ci[c].loop_times > 0) {
            mi.new_pos = ci[c].loop_row + 1;
            mi.new_trk = mi.trk + 1;
            looped = true;
        }
    }
    if (mi.new_pos != 0) {
        mi.pos = mi.new_pos - 1;
        enter_track(mi.new_trk - 1);
        mi.new_pos = mi.new_trk = 0;
        if (!looped) leave_row_by_break(delayed);
        return;
    }
    if (++mi.pos < rows_of(mi.pat)) return;
    mi.pos = 0;
    enter_track(mi.trk + 1);
    if (rules.loop_start_sets_next_row) mi.pos = first_row_of_next_pattern();
    if (!rules.loop_start_stays) forget_loops();
}

// Returns true when the song has ended (or restarted) and this tick is over.
bool song_ended() {
    if (mi.trk < of->no_trk) return false;
    for_each_voice(trmod_backend->stop);
    if (mi.loop == 0) {
        of = nullptr;
        set_play_flag(mi.is_playing, 0);
        return true;
    }
    restart_playing_song(-1);
    go_to_track(of->restart_pos);
    return true;
}

// Row effects that act on the whole song, for every channel of the pattern, voiced or not.
void global_pass() {
    for (int c = 0; c < std::min(of->no_chn, TRMOD_MAX_CHANNELS); ++c) {
        ci[c].global_volume_slide_on = 0;
        const NOTE_INFO &cell = *get_note(of, mi.pat, mi.pos, c);
        ci[c].loop_on = 0;
        switch (cell.command) {
        case fx::POSITION_JUMP:
            do_position_jump(cell.extra);
            break;
        case fx::PATTERN_BREAK:
            do_pattern_break(cell.extra);
            break;
        case fx::PRO_SPEED:
            if (do_pro_tempo_bpm(cell.extra)) arm_tick_timer();
            break;
        case fx::S3M_SPEED:
            do_s3m_set_tempo(cell.extra);
            break;
        case fx::S3M_TEMPO:
            do_s3m_set_bpm(cell.extra);
            arm_tick_timer();
            break;
        case fx::SET_GLOBAL_VOLUME:
            do_global_volume(cell.extra);
            break;
        case fx::GLOBAL_VOLUME_SLIDE:
            parse_global_volume_slide(c, cell.extra);
            break;
        case fx::EXTENDED:
            if (fx::extended_sub(cell.extra) == fx::PATTERN_LOOP) do_pattern_loop(c, cell.extra);
            if (fx::extended_sub(cell.extra) == fx::PATTERN_DELAY &&
                (!rules.st3_first_pattern_delay || (mi.pattern_delay == 0 && cell.extra % 16 != 0)))
                mi.pattern_delay = mi.tempo * (cell.extra % 16);
            break;
        default:
            break;
        }
    }
}

// The tick of the row on which FastTracker 2 reads a channel's delayed cell, and on which its Kxx
// releases the key; 0 for none.
std::array<int, TRMOD_MAX_CHANNELS> ft2_delay_tick{}, ft2_key_off_tick{};

void clear_row_effects(CHANNEL_INFO &c) {
    c.pan_slide = c.pro_pitch_slide_on = c.s3m_volume_slide_on = c.xm_volume_slide_on = 0;
    c.xm_porta_down_on = c.xm_porta_up_on = c.s3m_porta_on = c.sample_offset_on = 0;
    c.slide2period_on = c.s3m_retrig_on = c.arpeggio_on = c.vibrato_on = c.tremolo_on = 0;
    c.tremor_on = c.kick = c.delay_sample = c.cut_sample = c.volume_slide = c.retrig = 0;
}

bool is_tone_portamento(const NOTE_INFO &cell) {
    return cell.command == fx::TONE_PORTA || cell.command == fx::PRO_TONE_PORTA_SLIDE ||
           cell.command == fx::XM_TONE_PORTA_SLIDE || (cell.volume >= 240 && cell.volume <= 255);
}

// Default volume of the sample a tone-portamento cell names; the note keeps playing.
void reset_volume_only(CHANNEL_INFO &c, int smp) {
    const int sample = (mi.flag & TRMOD_FLAG_XM) ? get_trmod_sample_no(smp, c.note) : smp;
    if (sample >= 0 && sample < of->no_sample) c.volume = of->si[sample].volume;
}

void trigger_note(int ch, const NOTE_INFO &cell, int smp) {
    CHANNEL_INFO &c = ci[ch];
    c.tremor_count = 0;
    if (!rules.resets_on_note_only) c.slide2period = 0;
    // Waveforms 4 and up keep their phase across notes.
    if (cell.note > 0 || !rules.resets_on_note_only) {
        if (c.vibrato_waveform >= 0 && c.vibrato_waveform <= 2) c.vibrato_pos = 0;
        if (c.tremolo_waveform >= 0 && c.tremolo_waveform <= 2) c.tremolo_pos = 0;
    }
    if (mi.flag & TRMOD_FLAG_XM) {
        parse_new_note(ch, cell.note, smp);
    } else {
        parse_old_note(ch, cell.note, smp);
    }
}

void set_up_effect(int ch, const NOTE_INFO &cell, int smp) {
    CHANNEL_INFO &c = ci[ch];
    const int p = cell.extra;
    // The cell's note moved by the sample's relative note, for the slides that aim at it.
    const int note_plus = cell.note > 0 ? cell.note + c.transpose : 0;
    switch (cell.command) {
    case fx::ARPEGGIO:
        parse_pro_arpeggio(ch, p);
        break;
    case fx::PRO_PORTA_UP:
        parse_pro_pitch_slide_up(ch, p);
        break;
    case fx::PRO_PORTA_DOWN:
        parse_pro_pitch_slide_down(ch, p);
        break;
    case fx::TONE_PORTA:
        parse_slide2period(ch, p, note_plus);
        break;
    case fx::VIBRATO:
        parse_vibrato(ch, p, 5);
        break;
    case fx::PRO_TONE_PORTA_SLIDE:
        parse_slide2period(ch, 0, cell.note);
        parse_pro_volume_slide(ch, p);
        break;
    case fx::PRO_VIBRATO_SLIDE:
        parse_vibrato(ch, 0, 5);
        parse_pro_volume_slide(ch, p);
        break;
    case fx::TREMOLO:
        parse_tremolo(ch, p, 6);
        break;
    case fx::SET_PAN:
        c.pan = p;
        break;
    case fx::SAMPLE_OFFSET:                // 0 reuses the last one
        if (rules.pro_sample_start) break; // the channel's place moves instead
        if (rules.ft2_offset_with_note_only && (cell.note <= 0 || is_tone_portamento(cell))) break;
        if (cell.note > 0 || smp >= 0) {
            c.sample_offset_on = -1;
            c.kick = -1;
            if (p != 0) c.sample_offset = p * 256;
        }
        break;
    case fx::PRO_VOLUME_SLIDE:
        parse_pro_volume_slide(ch, p);
        break;
    case fx::SET_VOLUME:
        c.volume = p;
        break;
    case fx::EXTENDED:
        parse_extended_command(ch, p);
        break;
    case fx::S3M_VOLUME_SLIDE:
        parse_s3m_volume_slide(ch, p);
        break;
    case fx::S3M_PORTA_DOWN:
        parse_s3m_portamento_down(ch, p);
        break;
    case fx::S3M_PORTA_UP:
        parse_s3m_portamento_up(ch, p);
        break;
    case fx::TREMOR:
        if (rules.ft2_tremor) {
            parse_ft2_tremor(ch, p);
            break;
        }
        parse_tremor(ch, p);
        break;
    case fx::S3M_ARPEGGIO:
        parse_s3m_arpeggio(ch, p);
        break;
    case fx::S3M_VIBRATO_SLIDE:
        parse_vibrato(ch, 0, 5);
        parse_s3m_volume_slide(ch, p);
        break;
    case fx::S3M_TONE_PORTA_SLIDE:
        parse_slide2period(ch, 0, cell.note);
        parse_s3m_volume_slide(ch, p);
        break;
    case fx::RETRIGGER:
        if (rules.ft2_retrigger) {
            parse_ft2_retrig(ch, cell);
            break;
        }
        parse_s3m_retrig(ch, p);
        break;
    case fx::S3M_TREMOLO:
        parse_tremolo(ch, p, 7);
        break;
    case fx::FINE_VIBRATO:
        parse_vibrato(ch, p, 7);
        break;
    case fx::S3M_SET_PAN:
        parse_s3m_panning(ch, p);
        break;
    case fx::XM_PORTA_UP:
        parse_xm_pitch_slide_up(ch, p);
        break;
    case fx::XM_PORTA_DOWN:
        parse_xm_pitch_slide_down(ch, p);
        break;
    case fx::XM_TONE_PORTA_SLIDE:
        parse_slide2period(ch, 0, note_plus);
        parse_xm_volume_slide(ch, p);
        break;
    case fx::XM_VIBRATO_SLIDE:
        parse_vibrato(ch, 0, 5);
        parse_xm_volume_slide(ch, p);
        break;
    case fx::XM_VOLUME_SLIDE:
        parse_xm_volume_slide(ch, p);
        break;
    case fx::KEY_OFF: // without a volume envelope the note stops at once
        if (rules.ft2_key_off_tick) {
            if (p < mi.tempo) ft2_key_off_tick[ch] = p;
            break;
        }
        c.keyoff = -1;
        if ((c.volenv.flag & 1) == 0) c.volume = 0;
        break;
    case fx::SET_ENVELOPE_POSITION:
        if (rules.ft2_envelopes) {
            set_ft2_envelope_position(c, p);
            break;
        }
        parse_xm_set_envelop_position(&c.volenv, p);
        break;
    case fx::PAN_SLIDE:
        parse_xm_pan_slide(ch, p);
        break;
    case fx::XM_EXTRA_FINE_PORTA:
        do_xm_x(ch, p);
        break;
    default:
        break; // the global row effects, and codes without an effect
    }
}

int note_delay_of(const NOTE_INFO &cell) {
    return cell.command == fx::EXTENDED && fx::extended_sub(cell.extra) == fx::NOTE_DELAY ? cell.extra % 16
                                                                                          : 0;
}

// An instrument number, a volume-column volume or Cxx.
bool sets_volume(const NOTE_INFO &cell) {
    return cell.sample_no > 0 || fx::column_sets_volume(cell.volume) || cell.command == fx::SET_VOLUME;
}

// Whether FastTracker 2 gives the voice the channel's volume on the cell's first tick.
bool ft2_cell_sets_volume(const NOTE_INFO &cell) {
    const int column = fx::column_command(cell.volume);
    const bool fine_column = column == fx::COLUMN_FINE_DOWN || column == fx::COLUMN_FINE_UP;
    const bool fine_effect =
        cell.command == fx::EXTENDED && (fx::extended_sub(cell.extra) == fx::XM_FINE_VOLUME_UP ||
                                         fx::extended_sub(cell.extra) == fx::XM_FINE_VOLUME_DOWN);
    return sets_volume(cell) || cell.note == fx::KEY_OFF_NOTE || fine_column || fine_effect;
}

// K00 under FastTracker 2's rules: a key-off in place of the note, unless the cell slides to it.
NOTE_INFO with_ft2_key_off(const NOTE_INFO &cell) {
    NOTE_INFO read = cell;
    if (cell.command != fx::KEY_OFF || cell.extra != 0) return read;
    read.command = read.extra = 0;
    if (!is_tone_portamento(cell)) read.note = fx::KEY_OFF_NOTE;
    return read;
}

// The cell with the note and instrument number the file gave it where that number lies beyond the
// song's instruments (the module record dropped both). A delayed cell without a note keeps the last
// note it was given in its place.
NOTE_INFO with_missing_instrument(int ch, const NOTE_INFO &cell) {
    NOTE_INFO read = cell;
    const XmLostInstruments *lost = rules.xm_lost_instruments;
    if (!lost) return read;
    const auto note = lost->note(mi.pat, static_cast<long long>(mi.pos) * of->no_chn + ch);
    if (!note) return read;
    if (*note != 0) read.note = *note;
    read.sample_no = of->no_instrument + 1;
    return read;
}

void read_cell(int ch, const NOTE_INFO &raw, bool delayed) {
    CHANNEL_INFO &c = ci[ch];
    const NOTE_INFO found = rules.ft2_missing_instruments ? with_missing_instrument(ch, raw) : raw;
    const NOTE_INFO keyed = rules.ft2_key_off_tick ? with_ft2_key_off(found) : found;
    const bool tone_portamento = is_tone_portamento(keyed);
    const NOTE_INFO cell = rules.ft2_note_range ? with_ft2_note_range(ch, keyed, tone_portamento) : keyed;
    const int smp = cell.sample_no - 1;
    if (rules.ft2_instrument_events) {
        start_ft2_note(ch, cell.note, smp, tone_portamento, delayed);
    } else {
        if (smp >= 0 && tone_portamento && rules.pro_sample_swap) {
            swap_sample_later(ch, smp);
        } else if (smp >= 0 && tone_portamento) {
            reset_volume_only(c, smp);
        }
        if ((cell.note > 0 || smp >= 0) && !tone_portamento) trigger_note(ch, cell, smp);
        if (rules.set_finetune && cell.command == fx::EXTENDED &&
            fx::extended_sub(cell.extra) == fx::FINETUNE)
            set_pro_finetune(ch, cell.note, cell.extra);
        if (cell.note < 0) parse_note_command(ch, cell.note);
    }
    if (rules.ft2_set_finetune && cell.note > 0 && cell.command == fx::EXTENDED &&
        fx::extended_sub(cell.extra) == fx::FINETUNE)
        set_ft2_finetune(ch, cell.extra);
    if (rules.ft2_tremor && sets_volume(cell)) end_ft2_tremor_silence(ch);
    if (cell.volume > 15) parse_volume_command(ch, cell.volume, cell.note);
    NOTE_INFO effect = rules.st3_shared_memory ? with_st3_memory(ch, cell) : cell;
    // Beside Mx a 3xx slides at the volume column's speed; a 5xy's parameter is its volume slide.
    if (rules.ft2_double_tone_porta && is_ft2_double_tone_porta(cell) && cell.command == fx::TONE_PORTA)
        effect.extra = 0;
    set_up_effect(ch, effect, smp);
    if (rules.st3_note_recalls_offset) recall_st3_note_offset(ch, cell);
    if (rules.pro_sample_start) read_pro_sample_start(ch, cell, smp, cell.note > 0 && !tone_portamento);
    if (rules.retrigger_on_first_tick && c.retrig != 0 && cell.note == 0) c.kick = -1;
    c.temp_pan = c.pan;
    // FastTracker 2 leaves the voice at the volume the tremolo's last tick gave it.
    const bool tremolo_holds =
        rules.ft2_tremolo_holds_first_tick && !delayed && c.tremolo_on == -1 && !ft2_cell_sets_volume(cell);
    if (!tremolo_holds) c.temp_volume = c.volume;
    c.temp_period = c.period;
}

// The cell FastTracker 2 reads on the tick of its note delay: the last note stands in for none, and a
// key-off without an instrument number loses a volume-column pan.
NOTE_INFO delayed_ft2_cell(int ch, const NOTE_INFO &cell) {
    NOTE_INFO read = cell;
    read.command = read.extra = 0;
    if (read.note == 0) read.note = ci[ch].note + 1;
    if (read.note == fx::KEY_OFF_NOTE && read.sample_no == 0 &&
        fx::column_command(read.volume) == fx::COLUMN_PAN)
        read.volume = 0;
    // The rest of the column ran from the row's first tick on, or not at all.
    if (rules.ft2_delay_runs_volume_column && !fx::column_sets_volume(read.volume) &&
        fx::column_command(read.volume) != fx::COLUMN_PAN)
        read.volume = 0;
    return read;
}

// The delayed cell, on its tick: the note starts even beside a tone portamento, whose target stays.
void read_delayed_cell(int ch) {
    CHANNEL_INFO &c = ci[ch];
    const int target = c.slide2period;
    read_cell(ch, delayed_ft2_cell(ch, *get_note(of, mi.pat, mi.pos, ch)), true);
    if (!rules.ft2_note_delay_repeats) ft2_delay_tick[ch] = 0;
    if (rules.ft2_delay_runs_volume_column) c.slide2period = target;
}

void channel_pass() {
    for (int ch = 0; ch < playable_channels(); ++ch) {
        const NOTE_INFO &cell = *get_note(of, mi.pat, mi.pos, ch);
        clear_row_effects(ci[ch]);
        ft2_delay_tick[ch] = ft2_key_off_tick[ch] = 0;
        const int delay = rules.ft2_note_delay ? note_delay_of(cell) : 0;
        if (delay == 0) {
            read_cell(ch, cell, false);
        } else if (delay < mi.tempo) {
            ft2_delay_tick[ch] = delay;
        }
        // The row before's arpeggio or vibrato ends with it, whenever the delayed cell comes.
        if (delay != 0) ci[ch].temp_period = ci[ch].period;
        if (delay != 0 && rules.ft2_delay_runs_volume_column) run_ft2_delayed_volume_column(ch, cell.volume);
    }
}

// ProTracker plays each repeat of a delayed row from a first tick of its own, where the row's E
// commands act again.
void repeat_row_start() {
    for (int ch = 0; ch < playable_channels(); ++ch) {
        const NOTE_INFO &cell = *get_note(of, mi.pat, mi.pos, ch);
        if (cell.command == fx::EXTENDED) repeat_extended_command(ch, cell.extra);
    }
}

// E9x on a later tick. ProTracker counts its ticks from each repeat of a delayed row as from the
// row's start, a repeat's first tick restarting the sample on a row without a note.
bool retriggers_now(int ch) {
    const int t = rules.retrigger_on_first_tick ? mi.tick % mi.tempo : mi.tick;
    if (t % ci[ch].retrig != 0) return false;
    return t != 0 || get_note(of, mi.pat, mi.pos, ch)->note == 0;
}

void later_tick_effects() {
    for (int ch = 0; ch < playable_channels(); ++ch) {
        CHANNEL_INFO &c = ci[ch];
        const int tick_of_row = rules.ft2_note_delay_repeats ? mi.tick % mi.tempo : mi.tick;
        const bool delayed_cell_now = ft2_delay_tick[ch] != 0 && ft2_delay_tick[ch] == tick_of_row;
        if (delayed_cell_now && !rules.ft2_delay_runs_volume_column) {
            // The delayed cell's tick is the channel's first of the row.
            read_delayed_cell(ch);
            continue;
        }
        if (ft2_key_off_tick[ch] == mi.tick) {
            parse_note_command(ch, fx::KEY_OFF_NOTE);
            c.temp_volume = c.volume;
        }
        if (c.s3m_retrig_on == -1) {
            if (rules.ft2_retrigger) {
                do_ft2_retrig(ch);
            } else {
                do_s3m_retrig(ch);
            }
        }
        if (c.arpeggio_on == -1) do_arpeggio(ch);
        if (c.pro_pitch_slide_on == -1) {
            if (rules.bounded_pro_slides) {
                do_bounded_pro_pitch_slide(ch);
            } else {
                c.period += c.pro_pitch_slide;
                c.temp_period += c.pro_pitch_slide;
            }
        }
        if (c.volume_slide != 0) {
            c.volume += c.volume_slide;
            c.temp_volume += c.volume_slide;
        }
        if (c.retrig != 0 && retriggers_now(ch)) c.kick = -1;
        if (c.cut_sample != 0 && c.cut_sample == mi.tick) {
            c.volume = c.temp_volume = 0;
            if (rules.st3_retrig_skips_cut_notes) cut_st3_note(ch);
        }
        if (c.slide2period_on == -1) do_slide2period(ch);
        if (c.slide2period_on == -1 && rules.ft2_double_tone_porta &&
            is_ft2_double_tone_porta(*get_note(of, mi.pat, mi.pos, ch)))
            do_slide2period(ch);
        if (c.delay_sample != 0) do_delay_sample(ch);
        if (c.tremor_on == -1 && !rules.ft2_tremor) do_tremor(ch);
        if (c.xm_volume_slide_on == -1) do_xm_volume_slide(ch);
        if (c.xm_porta_up_on == -1) do_xm_pitch_slide_up(ch);
        if (c.xm_porta_down_on == -1) do_xm_pitch_slide_down(ch);
        if (c.pan_slide != 0) do_xm_pan_slide(ch);
        if (c.global_volume_slide_on == -1) do_global_volume_slide(ch);
        // The volume column ran on this tick before the delayed cell's note.
        if (delayed_cell_now) read_delayed_cell(ch);
    }
}

void every_tick_effects() {
    const bool oscillate = mi.tick != 0 || !rules.oscillators_skip_first_tick;
    for (int ch = 0; ch < playable_channels(); ++ch) {
        const CHANNEL_INFO &c = ci[ch];
        if (rules.ft2_glissando && c.glissando != 0 && c.slide2period_on == -1) do_ft2_glissando(ch);
        if (c.vibrato_on == -1 && oscillate && rules.ft2_double_vibrato && mi.tick != 0 &&
            is_ft2_double_vibrato(*get_note(of, mi.pat, mi.pos, ch)))
            ft2_vibrato_step(ch);
        if (c.vibrato_on == -1 && oscillate) do_vibrato(ch);
        if (c.tremolo_on == -1 && oscillate && !(rules.ft2_tremolo_holds_first_tick && mi.tick == 0))
            do_tremolo(ch);
        if (c.s3m_volume_slide_on == -1) do_s3m_volume_slide(ch);
        if (c.s3m_porta_on == -1) do_s3m_portamento(ch);
        if (rules.ft2_tremor) do_ft2_tremor(ch);
    }
}

// FastTracker 2 checks a linear period's upper bound on the signed value: a slide down that lands
// between 32000 and 32767 stops at 31999, one that lands past 32767 reads as negative, passes, and
// runs on, wrapping around at 65536. Below 1 it is held at 1.
int ft2_hold_linear_period(int period) {
    constexpr int HIGHEST = 31999;
    if (period < 1) return 1;
    const int held = period & 0xFFFF;
    return held > HIGHEST && ft2_signed_period(held) >= 0 ? HIGHEST : held;
}

bool offset_past_end(const CHANNEL_INFO &c) {
    return c.sample >= 0 && c.sample < of->no_sample &&
           c.sample_offset >= static_cast<int>(of->s[c.sample].len);
}

void update_voice(int ch) {
    CHANNEL_INFO &c = ci[ch];
    const int voice = voice_table[ch];
    if (rules.st3_period_limits) {
        limit_st3_period(ch);
    } else if (rules.ft2_linear_wraparound) {
        // A channel that has played no note has no period to hold (a B-(-1) there keeps none).
        if (c.period != 0) {
            c.period = ft2_hold_linear_period(c.period);
            c.temp_period = ft2_hold_linear_period(c.temp_period);
        }
    } else {
        c.temp_period = std::max(c.temp_period, 4);
    }
    c.volume = std::clamp(c.volume, 0, 64);
    c.temp_volume = std::clamp(c.temp_volume, 0, 64);
    c.pan = std::clamp(c.pan, 0, 255);
    c.temp_pan = std::clamp(c.temp_pan, 0, 255);
    if (rules.pro_sample_swap) swap_sample_at_loop_end(ch, voice);
    // Only a sample the module has can start.
    if (c.kick == -1 && (c.sample < 0 || c.sample >= of->no_sample)) c.kick = 0;
    if (rules.pro_sample_start) place_pro_note(ch, voice);
    if (c.kick == -1) {
        if (rules.st3_retrig_skips_cut_notes) start_st3_voice(ch);
        trmod_backend->reallocate(voice, &of->s[c.sample]);
        const int loop = of->si[c.sample].loop;
        if (loop & 1) trmod_backend->set_playmode(voice, PLAYMODE_LOOP);
        if (loop & 2) trmod_backend->set_playmode(voice, PLAYMODE_LOOP | PLAYMODE_BIDIR);
    }
    if (c.sample_offset_on == -1) {
        if (rules.ft2_offset_past_end_stops && offset_past_end(c)) {
            c.kick = 0;
            trmod_backend->stop(voice);
        } else {
            trmod_backend->set_position(voice, c.sample_offset);
        }
        c.sample_offset_on = 0;
    }
    if (c.period > 0) {
        const int period =
            rules.ft2_auto_vibrato ? std::max(ft2_auto_vibrato_period(ch, c.temp_period), 1) : c.temp_period;
        const long long hz = static_cast<long long>(period2pitch(period)) * mi.pitch_ratio / 100;
        trmod_backend->set_frequency(voice, static_cast<int>(hz));
    }
    if (rules.ft2_envelopes) {
        process_ft2_envelopes(c);
    } else {
        process_envelope(&c.volenv, 64, c.keyoff);
        process_envelope(&c.panenv, 32, c.keyoff);
    }
    // A released note fades from the next tick on, or from its key-off's own (FastTracker 2).
    const bool fades = c.keyoff == -1;
    const auto fade = [&c] { c.fade_volume = std::max(0, c.fade_volume - c.fadeout); };
    if (fades && rules.ft2_fade_from_release_tick) fade();
    trmod_backend->set_volume(voice, calc_volume(ch));
    trmod_backend->set_pan(voice, calc_pan(ch));
    if (fades && !rules.ft2_fade_from_release_tick) fade();
    if (c.kick == -1) {
        trmod_backend->start(voice);
        c.kick = 0;
    }
}

} // namespace

void mod_interrupt(void) {
    const TickUnderWay running;
    // A hold seen released makes whatever the caller wrote under it visible here.
    if (TickUnderWay::held() || !of || mi.forbid == -1 || mi.pause == -1) return;
    if (it.song) {
        it_interrupt();
        return;
    }

    if (mi.skip_pos != 0 && serve_track_request()) return;
    ++mi.tick;
    if (mi.tick >= mi.tempo && mi.pattern_delay > 0) {
        --mi.pattern_delay;
        // The trackers play the row on through the delay, its effects running as on its later ticks.
        if (!rules.pattern_delay_repeats_row) return;
        if (rules.pattern_delay_repeats_fine_effects && mi.tick % mi.tempo == 0) repeat_row_start();
    } else if (mi.tick >= mi.tempo) {
        change_row();
    }
    if (song_ended()) return;

    if (mi.tick == 0) {
        global_pass();
        channel_pass();
    } else if (!starts_row_repeat()) {
        later_tick_effects();
    }
    every_tick_effects();
    for (int ch = 0; ch < playable_channels(); ++ch) {
        // A channel waiting for a delayed note is left alone, but for its volume under ProTracker's rules.
        if (voice_table[ch] < 0) continue;
        if (ci[ch].delay_sample == 0) {
            update_voice(ch);
        } else if (rules.delayed_note_sets_volume) {
            trmod_backend->set_volume(voice_table[ch], calc_volume(ch));
        }
    }
}

void lock_trmod_player(void) {}
