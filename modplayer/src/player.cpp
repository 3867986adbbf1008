// The tick routine that play_mod installs on the timer: one call is one tick. It advances the row
// and the order position, reads the cells of a new row on its first tick, runs the effects and
// hands every channel's state to its voice.
#include "player.h"

#include "trmod_backend.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

std::atomic<int> tick_running{0};
std::atomic<int> callers_hold{0};
thread_local bool on_tick_thread = false;

// Marks a tick under way from its first instruction: the mark is stored before the hold is read,
// and a caller stores the hold before it reads the mark, all in one sequentially consistent order,
// so one of the two always sees the other.
struct TickUnderWay {
    TickUnderWay() {
        on_tick_thread = true;
        tick_running.store(1);
    }
    ~TickUnderWay() {
        tick_running.store(0);
        on_tick_thread = false;
    }
    TickUnderWay(const TickUnderWay &) = delete;
    TickUnderWay &operator=(const TickUnderWay &) = delete;
};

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
    play_mod(of, mi.loop);
    return true;
}

void change_row() {
    mi.tick = 0;
    // A later channel's pattern loop overrides an earlier one's.
    for (int c = 0; c < playable_channels(); ++c) {
        if (ci[c].loop_on != 0 && ci[c].loop_times > 0) {
            mi.new_pos = ci[c].loop_row + 1;
            mi.new_trk = mi.trk + 1;
        }
    }
    if (mi.new_pos != 0) {
        mi.pos = mi.new_pos - 1;
        enter_track(mi.new_trk - 1);
        mi.new_pos = mi.new_trk = 0;
        return;
    }
    if (++mi.pos < rows_of(mi.pat)) return;
    mi.pos = 0;
    enter_track(mi.trk + 1);
    for (int c = 0; c < mi.max_chn; ++c) {
        ci[c].loop_row = 0;
        ci[c].loop_times = 0;
    }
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
    TRMOD *const song = of;
    play_mod(song, -1);
    goto_mod_track(song->restart_pos);
    return true;
}

// Row effects that act on the whole song, for every channel of the pattern, voiced or not.
void global_pass() {
    for (int c = 0; c < std::min(of->no_chn, TRMOD_MAX_CHANNELS); ++c) {
        ci[c].global_volume_slide_on = 0;
        const NOTE_INFO &cell = *get_note(of, mi.pat, mi.pos, c);
        ci[c].loop_on = 0;
        switch (cell.command) {
        case 11:
            do_position_jump(cell.extra);
            break;
        case 13:
            do_pattern_break(cell.extra);
            break;
        case 15:
            do_pro_tempo_bpm(cell.extra);
            break;
        case 16:
            do_s3m_set_tempo(cell.extra);
            break;
        case 26:
            do_s3m_set_bpm(cell.extra);
            break;
        case 28:
            do_global_volume(cell.extra);
            break;
        case 35:
            parse_global_volume_slide(c, cell.extra);
            break;
        case 14:
            if (cell.extra / 16 == 6) do_pattern_loop(c, cell.extra);
            if (cell.extra / 16 == 14) mi.pattern_delay = mi.tempo * (cell.extra % 16);
            break;
        default:
            break;
        }
    }
}

void clear_row_effects(CHANNEL_INFO &c) {
    c.pan_slide = c.pro_pitch_slide_on = c.s3m_volume_slide_on = c.xm_volume_slide_on = 0;
    c.xm_porta_down_on = c.xm_porta_up_on = c.s3m_porta_on = c.sample_offset_on = 0;
    c.slide2period_on = c.s3m_retrig_on = c.arpeggio_on = c.vibrato_on = c.tremolo_on = 0;
    c.tremor_on = c.kick = c.delay_sample = c.cut_sample = c.volume_slide = c.retrig = 0;
}

bool is_tone_portamento(const NOTE_INFO &cell) {
    return cell.command == 3 || cell.command == 5 || cell.command == 32 ||
           (cell.volume >= 240 && cell.volume <= 255);
}

// Default volume of the sample a tone-portamento cell names; the note keeps playing.
void reset_volume_only(CHANNEL_INFO &c, int smp) {
    const int sample = (mi.flag & TRMOD_FLAG_XM) ? get_trmod_sample_no(smp, c.note) : smp;
    if (sample >= 0 && sample < of->no_sample) c.volume = of->si[sample].volume;
}

void trigger_note(int ch, const NOTE_INFO &cell, int smp) {
    CHANNEL_INFO &c = ci[ch];
    c.tremor_count = 0;
    c.slide2period = 0;
    // Waveforms 4 and up keep their phase across notes.
    if (c.vibrato_waveform >= 0 && c.vibrato_waveform <= 2) c.vibrato_pos = 0;
    if (c.tremolo_waveform >= 0 && c.tremolo_waveform <= 2) c.tremolo_pos = 0;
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
    case 0:
        parse_pro_arpeggio(ch, p);
        break;
    case 1:
        parse_pro_pitch_slide_up(ch, p);
        break;
    case 2:
        parse_pro_pitch_slide_down(ch, p);
        break;
    case 3:
        parse_slide2period(ch, p, note_plus);
        break;
    case 4:
        parse_vibrato(ch, p, 5);
        break;
    case 5:
        parse_slide2period(ch, 0, cell.note);
        parse_pro_volume_slide(ch, p);
        break;
    case 6:
        parse_vibrato(ch, 0, 5);
        parse_pro_volume_slide(ch, p);
        break;
    case 7:
        parse_tremolo(ch, p, 6);
        break;
    case 8:
        c.pan = p;
        break;
    case 9: // sample offset; 0 reuses the last one
        if (cell.note > 0 || smp >= 0) {
            c.sample_offset_on = -1;
            c.kick = -1;
            if (p != 0) c.sample_offset = p * 256;
        }
        break;
    case 10:
        parse_pro_volume_slide(ch, p);
        break;
    case 12:
        c.volume = p;
        break;
    case 14:
        parse_extended_command(ch, p);
        break;
    case 17:
        parse_s3m_volume_slide(ch, p);
        break;
    case 18:
        parse_s3m_portamento_down(ch, p);
        break;
    case 19:
        parse_s3m_portamento_up(ch, p);
        break;
    case 20:
        parse_tremor(ch, p);
        break;
    case 21:
        parse_s3m_arpeggio(ch, p);
        break;
    case 22:
        parse_vibrato(ch, 0, 5);
        parse_s3m_volume_slide(ch, p);
        break;
    case 23:
        parse_slide2period(ch, 0, cell.note);
        parse_s3m_volume_slide(ch, p);
        break;
    case 24:
        parse_s3m_retrig(ch, p);
        break;
    case 25:
        parse_tremolo(ch, p, 7);
        break;
    case 27:
        parse_vibrato(ch, p, 7);
        break;
    case 29:
        parse_s3m_panning(ch, p);
        break;
    case 30:
        parse_xm_pitch_slide_up(ch, p);
        break;
    case 31:
        parse_xm_pitch_slide_down(ch, p);
        break;
    case 32:
        parse_slide2period(ch, 0, note_plus);
        parse_xm_volume_slide(ch, p);
        break;
    case 33:
        parse_vibrato(ch, 0, 5);
        parse_xm_volume_slide(ch, p);
        break;
    case 34:
        parse_xm_volume_slide(ch, p);
        break;
    case 36: // key off; without a volume envelope the note stops at once
        c.keyoff = -1;
        if ((c.volenv.flag & 1) == 0) c.volume = 0;
        break;
    case 37:
        parse_xm_set_envelop_position(&c.volenv, p);
        break;
    case 38:
        parse_xm_pan_slide(ch, p);
        break;
    case 39:
        do_xm_x(ch, p);
        break;
    default:
        break; // the global row effects, and codes without an effect
    }
}

void channel_pass() {
    for (int ch = 0; ch < playable_channels(); ++ch) {
        CHANNEL_INFO &c = ci[ch];
        const NOTE_INFO &cell = *get_note(of, mi.pat, mi.pos, ch);
        clear_row_effects(c);
        const int smp = cell.sample_no - 1;
        const bool tone_portamento = is_tone_portamento(cell);
        if (smp >= 0 && tone_portamento) reset_volume_only(c, smp);
        if ((cell.note > 0 || smp >= 0) && !tone_portamento) trigger_note(ch, cell, smp);
        if (cell.note < 0) parse_note_command(ch, cell.note);
        if (cell.volume > 15) parse_volume_command(ch, cell.volume, cell.note);
        set_up_effect(ch, cell, smp);
        c.temp_pan = c.pan;
        c.temp_volume = c.volume;
        c.temp_period = c.period;
    }
}

void later_tick_effects() {
    for (int ch = 0; ch < playable_channels(); ++ch) {
        CHANNEL_INFO &c = ci[ch];
        if (c.s3m_retrig_on == -1) do_s3m_retrig(ch);
        if (c.arpeggio_on == -1) do_arpeggio(ch);
        if (c.pro_pitch_slide_on == -1) {
            c.period += c.pro_pitch_slide;
            c.temp_period += c.pro_pitch_slide;
        }
        if (c.volume_slide != 0) {
            c.volume += c.volume_slide;
            c.temp_volume += c.volume_slide;
        }
        if (c.retrig != 0 && mi.tick % c.retrig == 0) c.kick = -1;
        if (c.cut_sample != 0 && c.cut_sample == mi.tick) c.volume = c.temp_volume = 0;
        if (c.slide2period_on == -1) do_slide2period(ch);
        if (c.delay_sample != 0) do_delay_sample(ch);
        if (c.tremor_on == -1) do_tremor(ch);
        if (c.xm_volume_slide_on == -1) do_xm_volume_slide(ch);
        if (c.xm_porta_up_on == -1) do_xm_pitch_slide_up(ch);
        if (c.xm_porta_down_on == -1) do_xm_pitch_slide_down(ch);
        if (c.pan_slide != 0) do_xm_pan_slide(ch);
        if (c.global_volume_slide_on == -1) do_global_volume_slide(ch);
    }
}

void every_tick_effects() {
    for (int ch = 0; ch < playable_channels(); ++ch) {
        const CHANNEL_INFO &c = ci[ch];
        if (c.vibrato_on == -1) do_vibrato(ch);
        if (c.tremolo_on == -1) do_tremolo(ch);
        if (c.s3m_volume_slide_on == -1) do_s3m_volume_slide(ch);
        if (c.s3m_porta_on == -1) do_s3m_portamento(ch);
    }
}

void update_voice(int ch) {
    CHANNEL_INFO &c = ci[ch];
    const int voice = voice_table[ch];
    c.temp_period = std::max(c.temp_period, 4);
    c.volume = std::clamp(c.volume, 0, 64);
    c.temp_volume = std::clamp(c.temp_volume, 0, 64);
    c.pan = std::clamp(c.pan, 0, 255);
    c.temp_pan = std::clamp(c.temp_pan, 0, 255);
    // Only a sample the module has can start.
    if (c.kick == -1 && (c.sample < 0 || c.sample >= of->no_sample)) c.kick = 0;
    if (c.kick == -1) {
        trmod_backend->reallocate(voice, &of->s[c.sample]);
        const int loop = of->si[c.sample].loop;
        if (loop & 1) trmod_backend->set_playmode(voice, PLAYMODE_LOOP);
        if (loop & 2) trmod_backend->set_playmode(voice, PLAYMODE_LOOP | PLAYMODE_BIDIR);
    }
    if (c.sample_offset_on == -1) {
        trmod_backend->set_position(voice, c.sample_offset);
        c.sample_offset_on = 0;
    }
    if (c.period > 0) {
        const long long hz = static_cast<long long>(period2pitch(c.temp_period)) * mi.pitch_ratio / 100;
        trmod_backend->set_frequency(voice, static_cast<int>(hz));
    }
    process_envelope(&c.volenv, 64, c.keyoff);
    process_envelope(&c.panenv, 32, c.keyoff);
    trmod_backend->set_volume(voice, calc_volume(ch));
    trmod_backend->set_pan(voice, calc_pan(ch));
    if (c.keyoff == -1) c.fade_volume = std::max(0, c.fade_volume - c.fadeout);
    if (c.kick == -1) {
        trmod_backend->start(voice);
        c.kick = 0;
    }
}

} // namespace

void hold_ticks(int hold) {
    if (on_tick_thread) return;
    callers_hold.store(hold);
    if (hold) {
        while (tick_running.load() != 0) std::this_thread::yield();
    }
}

void mod_interrupt(void) {
    const TickUnderWay running;
    // A hold seen released makes whatever the caller wrote under it visible here.
    if (callers_hold.load() || !of || mi.forbid == -1 || mi.pause == -1) return;

    if (mi.skip_pos != 0 && serve_track_request()) return;
    ++mi.tick;
    if (mi.tick >= mi.tempo && mi.pattern_delay > 0) {
        --mi.pattern_delay;
        return;
    }
    if (mi.tick >= mi.tempo) change_row();
    if (song_ended()) return;

    if (mi.tick == 0) {
        global_pass();
        channel_pass();
    } else {
        later_tick_effects();
    }
    every_tick_effects();
    for (int ch = 0; ch < playable_channels(); ++ch) {
        // A channel waiting for a delayed note is left alone.
        if (ci[ch].delay_sample == 0 && voice_table[ch] >= 0) update_voice(ch);
    }
}

void lock_trmod_player(void) {}
