// IT effects: the volume column and the effect column A-Z, with the memories Impulse Tracker keeps
// for each channel.
#include "it_effects_codes.h"
#include "it_engine.h"
#include "sine_wave.h"

#include "song_control.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

namespace {

// Slides in 1/768 octave (linear) or in the period units of a C-5 at 1712 (amiga).
constexpr long long AMIGA_CLOCK = 1712LL * 8363;
// Volume-column portamento speeds, indexed by the column value minus 193. For example, value 195
// picks index 2, which is speed 4. Index 0 (g0) gives 0, which makes the portamento fall back to
// the channel's memory.
constexpr int PORTA_SPEEDS[10] = {0, 1, 4, 8, 16, 32, 64, 96, 128, 255}; // the volume column's g
constexpr int MIN_TEMPO = 32, MAX_TEMPO = 255;

// The old-effects flag changes several rules below: the vibrato's direction and depth, tremor's on
// and off lengths, and what an Oxx past the sample's end does.
bool old_effects() {
    return it.song->module.flags & IT_OLD_EFFECTS;
}

// When the compatible-Gxx flag is clear, Gxx and the volume column's g share the E/F pitch-slide
// memory; otherwise Gxx keeps its own.
bool shared_porta_memory() {
    return !(it.song->module.flags & IT_COMPATIBLE_GXX);
}

// The parameter, or the memory when it is 0; a non-zero parameter becomes the memory.
int remember(int &memory, int p) {
    // For example, with a memory of 0x12, a parameter of 0 returns 0x12, while 0x34 stores and
    // returns 0x34.
    if (p != 0) memory = p;
    return memory;
}

// Dxy-style slides: fine ones act on the first tick, the others on each later tick.
int fine_slide(int p) {
    // 0x3F gives +3 and 0xF2 gives -2. Any other value gives 0, so is_fine is true exactly when
    // this is non-zero.
    if ((p & 0x0F) == 0x0F && (p & 0xF0) != 0) return p >> 4;
    if ((p & 0xF0) == 0xF0 && (p & 0x0F) != 0) return -(p & 0x0F);
    return 0;
}

int tick_slide(int p) {
    // 0x30 gives +3 and 0x04 gives -4. 0x34 gives 0, and so do 0x00 and the fine forms, which act
    // only on the first tick.
    if ((p & 0x0F) == 0) return p >> 4;
    if ((p & 0xF0) == 0) return -(p & 0x0F);
    return 0;
}

bool is_fine(int p) {
    return ((p & 0x0F) == 0x0F && (p & 0xF0) != 0) || ((p & 0xF0) == 0xF0 && (p & 0x0F) != 0);
}

// Keeps the result within 0..top, so a slide stops at the bounds instead of wrapping.
void slide_value(int &value, int by, int top) {
    value = std::clamp(value + by, 0, top);
}

ItVoice *voice_of(ItChannel &c) {
    // Null when the channel has no voice or its voice has stopped. Callers then change only the
    // channel.
    return c.voice >= 0 && it.voices[c.voice].active ? &it.voices[c.voice] : nullptr;
}

void slide_pitch(ItChannel &c, int units) {
    c.frequency = it_slide_frequency(c.frequency, units);
}

void porta_step(ItChannel &c, int speed) {
    // Each speed step is 4 slide units. The result is clamped to the target, so the slide lands on
    // it without overshooting. Nothing happens without a frequency, a target or a speed.
    if (c.frequency <= 0 || c.porta_target <= 0 || speed == 0) return;
    const int units = speed * 4;
    if (c.frequency < c.porta_target) {
        c.frequency = std::min(it_slide_frequency(c.frequency, units), c.porta_target);
    } else if (c.frequency > c.porta_target) {
        c.frequency = std::max(it_slide_frequency(c.frequency, -units), c.porta_target);
    }
}

int &porta_memory(ItChannel &c) {
    // Returns a reference, so callers can write the memory as well as read it.
    return shared_porta_memory() ? c.pitch_slide : c.porta_speed;
}

void set_porta(ItChannel &c, int speed) {
    // A speed of 0 takes the memory, so L and G00 go on at the last speed.
    c.porta_speed = remember(porta_memory(c), speed);
    c.porta_on = true;
}

// The position moves before it is read, but on a row's first tick with old effects, where the
// vibrato also goes down first at twice the depth. The pitch moves in steps of 1/192 octave.
void vibrato_step(ItChannel &c, bool first_tick) {
    // The position advances speed×4 per tick, wrapping at 256. With old effects the row's first
    // tick reads the position without moving it.
    if (!(first_tick && old_effects())) c.vibrato_pos = (c.vibrato_pos + c.vibrato_speed * 4) & 0xFF;
    const int delta = it_waveform(c.vibrato_type, c.vibrato_pos) * c.vibrato_depth;
    // The result is rounded toward 0 to a multiple of 4. For example, a square-wave value of 64
    // with depth 16 gives 1024: that is 16 normally, or -32 with old effects.
    c.vibrato_delta = old_effects() ? -(delta / 32 / 4 * 4) : delta / 64 / 4 * 4;
}

void tremolo_step(ItChannel &c) {
    // Unlike vibrato, the position is read before it advances. For example, R28 gives depth 32, so
    // a square value of 64 yields a delta of 16.
    c.tremolo_delta = it_waveform(c.tremolo_type, c.tremolo_pos) * c.tremolo_depth / 128;
    c.tremolo_pos = (c.tremolo_pos + c.tremolo_speed * 4) & 0xFF;
}

void panbrello_step(ItChannel &c) {
    c.panbrello_delta = it_waveform(c.panbrello_type, c.panbrello_pos) * c.panbrello_depth / 64;
    // The position advances by the speed alone, not speed×4, and the depth is not scaled ×4 when
    // set.
    c.panbrello_pos = (c.panbrello_pos + c.panbrello_speed) & 0xFF;
}

void retrigger(ItChannel &c) {
    const int p = c.retrig;
    // A low nibble of 0 fires on every tick. retrig_count survives clear_row, so the count carries
    // across rows.
    const int interval = std::max(p & 0x0F, 1);
    // The count is bumped before the compare: with an interval of 3, the retrigger fires on every
    // third later tick.
    if (++c.retrig_count < interval) return;
    c.retrig_count = 0;
    static const int ADD[16] = {0, -1, -2, -4, -8, -16, 0, 0, 0, 1, 2, 4, 8, 16, 0, 0};
    switch (p >> 4) {
    case 6:
        c.volume = c.volume * 2 / 3;
        break;
    case 7:
        c.volume /= 2;
        break;
    case 14:
        c.volume = c.volume * 3 / 2;
        break;
    case 15:
        c.volume *= 2;
        break;
    default:
        // The table covers the high nibbles not handled above. For example, Q43 takes 8 from the
        // volume every third tick, and nibbles 0 and 8 leave it as it is.
        c.volume += ADD[p >> 4];
        break;
    }
    c.volume = std::clamp(c.volume, 0, 64);
    if (ItVoice *v = voice_of(c)) {
        // The voice's sample starts again from frame 0 at the new volume.
        v->kick = true;
        v->offset = 0;
    }
}

void tremor_step(ItChannel &c) {
    const int extra = old_effects() ? 1 : 0;
    // Normally a nibble of 0 counts as 1. With old effects each nibble counts one more, so I23
    // gives 3 ticks on and 4 off.
    const int on = std::max(c.tremor >> 4, 1 - extra) + extra;
    const int off = std::max(c.tremor & 0x0F, 1 - extra) + extra;
    // The test uses the count from before the step. For example, I23 normally plays ticks 0-1 of
    // each 5 and mutes ticks 2-4. The count is not reset per row.
    c.tremor_off = c.tremor_count >= on;
    c.tremor_count = (c.tremor_count + 1) % (on + off);
}

void arpeggio_step(ItChannel &c) {
    const int step = mi.tick % 3;
    // Ticks 0, 1, 2 of each group of three take 0, then the high nibble, then the low nibble of
    // the remembered Jxy.
    c.arpeggio_step = step == 0 ? 0 : step == 1 ? c.arpeggio >> 4 : c.arpeggio & 0x0F;
}

void set_tempo(int bpm) {
    // Clamped to 32..255, then the tick timer is re-armed for the new bpm.
    mi.bpm = std::clamp(bpm, MIN_TEMPO, MAX_TEMPO);
    arm_tick_timer();
}

// Z sends a MIDI macro: Z00-Z7F the one SFx chose, with the parameter for its z, Z80-ZFF a fixed one.
// A macro is a row of bytes, two hex digits each, z standing for the parameter and n for the note the
// channel plays. The player acts on the messages of Impulse Tracker's own filter among them, F0 F0 0t v:
// t 0 sets the cutoff, 1 the resonance, to v; a macro with anything it cannot read is not sent at all.
void run_macro(ItChannel &c, int p) {
    const ItMacros &macros = it.song->module.macros;
    // Z00-Z7F pick one of the parametered macros by SFx's nibble; Z80-ZFF index the fixed ones
    // from 0.
    const std::string &macro = p < 0x80 ? macros.parametered[c.macro & 0x0F] : macros.fixed[p - 0x80];
    std::vector<int> bytes;
    std::string hex;
    for (const char raw : macro) {
        const char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        if (ch == ' ') continue;
        if (std::isxdigit(static_cast<unsigned char>(ch))) {
            hex += ch;
            if (hex.size() == 2) {
                bytes.push_back(std::stoi(hex, nullptr, 16));
                hex.clear();
            }
        } else if (hex.empty() && (ch == 'Z' || ch == 'N')) {
            // Z and N count only at a byte boundary. Z or N after a lone hex digit, or any other
            // character, abandons the macro before anything is applied. A trailing lone digit is
            // dropped.
            bytes.push_back(ch == 'Z' ? (p & 0x7F) : std::clamp(c.cell_note, 0, 127));
        } else {
            return;
        }
    }
    // Each filter message found is applied. For example, macro "F0F000z" run by Z40 yields F0 F0
    // 00 40, which sets the cutoff to 64. A third byte above 1 is passed over.
    for (std::size_t k = 0; k + 3 < bytes.size(); ++k) {
        if (bytes[k] != 0xF0 || bytes[k + 1] != 0xF0 || bytes[k + 2] > 1) continue;
        const int value = std::min(bytes[k + 3], 127);
        (bytes[k + 2] == 0 ? c.cutoff : c.resonance) = value;
        // Together with the loop's ++k, this skips the whole four-byte message before the scan
        // goes on.
        k += 3;
    }
    // A voice that is sounding takes the channel's filter values at once.
    if (ItVoice *v = voice_of(c)) {
        v->cutoff = c.cutoff;
        v->resonance = c.resonance;
    }
}

void special(int ch, int p) {
    ItChannel &c = it.channels[ch];
    const int x = p & 0x0F;
    ItVoice *v = voice_of(c);
    switch (p >> 4) {
    case it_fx::S_VIBRATO_WAVE:
        c.vibrato_type = x & 3;
        break;
    case it_fx::S_TREMOLO_WAVE:
        c.tremolo_type = x & 3;
        break;
    case it_fx::S_PANBRELLO_WAVE:
        c.panbrello_type = x & 3;
        break;
    case it_fx::S_FINE_PATTERN_DELAY:
        // S6x adds up: two on a row add both.
        it.extra_ticks += x;
        break;
    case it_fx::S_INSTRUMENT_CONTROL:
        if (x <= 2) {
            it_past_notes(ch, x);
        } else if (x <= 6) {
            if (v) v->nna = x - 3;
        } else if (v && x <= 12) {
            // Off holds the envelope where it stands; on lets it run, or starts it.
            ItEnvelopeRun *const runs[] = {&v->vol_env, &v->pan_env, &v->pitch_env};
            // (x-7)/2 picks the volume, pan or pitch envelope, and the parity picks off or on. For
            // example, S7A gives 3/2 = 1, the pan envelope, and an odd offset, so it turns the
            // envelope on.
            ItEnvelopeRun &run = *runs[(x - 7) / 2];
            run.paused = (x - 7) % 2 == 0;
            if (!run.paused) run.on = true;
        }
        break;
    case it_fx::S_SET_PAN:
        // Maps 0..15 onto 0..64: S80 gives 0, S88 gives 34 and S8F gives 64.
        c.pan = (x * 64 + 7) / 15;
        c.surround = false;
        break;
    case it_fx::S_SURROUND:
        // Only S91 is acted on; other S9x values change nothing.
        if (x == 1) c.surround = true;
        break;
    case it_fx::S_HIGH_OFFSET:
        // Held for the next Oxx, which adds this ×65536 to its offset.
        c.offset_high = x;
        break;
    case it_fx::S_PATTERN_LOOP:
        // SBx loops back to the row SB0 marked. For example, SB2 plays the loop body three times:
        // first a jump sets the count to 2, then 1 jumps again, then 0 ends the loop.
        if (x == 0) {
            c.loop_row = mi.pos;
        } else if (c.loop_count == 0) {
            c.loop_count = x;
            it.break_pending = true;
            it.jump_track = mi.trk;
            it.break_row = c.loop_row;
        } else if (--c.loop_count > 0) {
            it.break_pending = true;
            it.jump_track = mi.trk;
            it.break_row = c.loop_row;
        } else {
            // Once the loop ends, the mark moves past this row, so a later SBx cannot return to
            // the finished loop.
            c.loop_row = mi.pos + 1;
        }
        break;
    case it_fx::S_NOTE_CUT:
        // SC0 cuts on tick 1, as tick 0 cannot be reached here.
        c.note_cut_tick = std::max(x, 1);
        break;
    case it_fx::S_PATTERN_DELAY: // the first on a row counts, SE0 too
        // Repeated passes ignore SEx, so the delay cannot extend itself.
        if (!it.repeating && !it.row_delay_set) {
            it.row_delay_set = true;
            it.row_repeats = x;
        }
        break;
    case it_fx::S_SET_MACRO:
        c.macro = x;
        break;
    default:
        break;
    }
}

void volume_column_first_tick(ItChannel &c, int vol) {
    c.volume_command = -1;
    // The column value picks the command by range. For example, 70 is a fine slide of (70-65)%10 =
    // +5, and 80 is (80-65)%10 = 5 downwards.
    if (vol <= 64) {
        c.volume = vol;
    } else if (vol <= 84) {
        const int x = remember(c.vol_column_slide, (vol - 65) % 10);
        slide_value(c.volume, vol <= 74 ? x : -x, 64);
    } else if (vol <= 124) {
        c.volume_command = vol;
        if (vol <= 104)
            remember(c.vol_column_slide, (vol - 85) % 10);
        else
            remember(c.pitch_slide, ((vol - 105) % 10) * 4);
    } else if (vol >= 128 && vol <= 192) {
        c.pan = vol - 128;
        c.surround = false;
    } else if (vol >= 193 && vol <= 202) {
        // The volume column's portamento runs beside the effect column's; g0 takes the memory as the
        // row leaves it.
        c.vol_porta_speed = PORTA_SPEEDS[vol - 193];
        // g0 leaves the memory alone; any other speed overwrites it.
        if (c.vol_porta_speed != 0) porta_memory(c) = c.vol_porta_speed;
        c.vol_porta_on = true;
    } else if (vol >= 203 && vol <= 212) {
        // Value 203 keeps the current depth and only turns the vibrato on.
        if (vol > 203) c.vibrato_depth = (vol - 203) * 4;
        c.vibrato_on = true;
    }
}

void volume_column_later_tick(ItChannel &c) {
    const int vol = c.volume_command;
    // The -1 that clear_row sets and the first-tick-only commands stop here.
    if (vol < 85) return;
    if (vol <= 94) {
        slide_value(c.volume, c.vol_column_slide, 64);
    } else if (vol <= 104) {
        slide_value(c.volume, -c.vol_column_slide, 64);
    } else if (vol <= 114) {
        // For example, column value 107 stores 8 and slides down 32 units per later tick.
        slide_pitch(c, -c.pitch_slide * 4);
    } else {
        slide_pitch(c, c.pitch_slide * 4);
    }
}

void set_volume_slide(ItChannel &c, int p) {
    p = remember(c.vol_slide, p);
    // Fine slides act now; coarse ones run on later ticks in effect_later_tick.
    if (is_fine(p)) slide_value(c.volume, fine_slide(p), 64);
}

void effect_first_tick(int ch, int effect, int p) {
    ItChannel &c = it.channels[ch];
    switch (effect) {
    case it_fx::SET_SPEED:
        // A00 leaves the speed unchanged.
        if (p != 0) mi.tempo = p;
        break;
    case it_fx::JUMP: // the row a break on the same row asked for stays
        it.break_pending = true;
        it.jump_track =
            p < static_cast<int>(it.song->track_of_order.size()) ? it.song->track_of_order[p] : of->no_trk;
        break;
    case it_fx::BREAK:
        it.break_pending = true;
        // The parameter is used as the row number directly.
        it.break_row = p;
        break;
    case it_fx::VOLUME_SLIDE:
        set_volume_slide(c, p);
        break;
    case it_fx::PITCH_DOWN:
    case it_fx::PITCH_UP: {
        p = remember(c.pitch_slide, p);
        const int sign = effect == it_fx::PITCH_UP ? 1 : -1;
        // FFx and EFx act once, by x×4 units; FEx and EEx by x units. For example, FF2 raises the
        // pitch by 8 units. Lower values slide on later ticks instead.
        if (p >= 0xF0)
            slide_pitch(c, sign * (p & 0x0F) * 4);
        else if (p >= 0xE0)
            slide_pitch(c, sign * (p & 0x0F));
        break;
    }
    case it_fx::PORTA:
        set_porta(c, p);
        break;
    case it_fx::VIBRATO:
    case it_fx::FINE_VIBRATO:
        // Speed and depth are remembered separately: a zero nibble keeps the old one. Depth is ×4
        // for H but ×1 for U.
        if (p >> 4) c.vibrato_speed = p >> 4;
        if (p & 0x0F) c.vibrato_depth = (p & 0x0F) * (effect == it_fx::VIBRATO ? 4 : 1);
        c.vibrato_on = true;
        break;
    case it_fx::TREMOR:
        remember(c.tremor, p);
        break;
    case it_fx::ARPEGGIO:
        remember(c.arpeggio, p);
        break;
    case it_fx::VIBRATO_VOLUME_SLIDE:
        c.vibrato_on = true;
        set_volume_slide(c, p);
        break;
    case it_fx::PORTA_VOLUME_SLIDE:
        set_porta(c, 0);
        set_volume_slide(c, p);
        break;
    case it_fx::CHANNEL_VOLUME:
        // Values above 64 are ignored.
        if (p <= 64) c.channel_volume = p;
        break;
    case it_fx::CHANNEL_VOLUME_SLIDE:
        p = remember(c.channel_vol_slide, p);
        if (is_fine(p)) slide_value(c.channel_volume, fine_slide(p), 64);
        break;
    case it_fx::OFFSET:
        remember(c.offset, p);
        break;
    case it_fx::PAN_SLIDE:
        p = remember(c.pan_slide, p);
        // The sign is flipped, so a high-nibble slide such as P20 moves pan toward 0.
        if (is_fine(p)) slide_value(c.pan, -fine_slide(p), 64);
        break;
    case it_fx::RETRIGGER:
        // Each non-zero nibble replaces only its own half of the memory.
        if (p & 0xF0) c.retrig = (c.retrig & 0x0F) | (p & 0xF0);
        if (p & 0x0F) c.retrig = (c.retrig & 0xF0) | (p & 0x0F);
        break;
    case it_fx::TREMOLO:
        if (p >> 4) c.tremolo_speed = p >> 4;
        if (p & 0x0F) c.tremolo_depth = (p & 0x0F) * 4;
        c.tremolo_on = true;
        break;
    case it_fx::SPECIAL:
        // One memory serves every S sub-command, so S00 repeats the last one.
        special(ch, remember(c.special, p));
        break;
    case it_fx::TEMPO:
        p = remember(c.tempo_slide, p);
        // T20 and up sets the tempo; T0x and T1x are slides, run on later ticks.
        if (p >= 0x20) set_tempo(p);
        break;
    case it_fx::GLOBAL_VOLUME:
        // Values above 128 are ignored.
        if (p <= 128) it.global_volume = p;
        break;
    case it_fx::GLOBAL_VOLUME_SLIDE:
        p = remember(c.global_vol_slide, p);
        if (is_fine(p)) slide_value(it.global_volume, fine_slide(p), 128);
        break;
    case it_fx::SET_PAN:
        // For example, X80 gives 130/4 = 32 and XFF gives 64.
        c.pan = std::min((p + 2) / 4, 64);
        c.surround = false;
        break;
    case it_fx::PANBRELLO:
        if (p >> 4) c.panbrello_speed = p >> 4;
        if (p & 0x0F) c.panbrello_depth = p & 0x0F;
        c.panbrello_on = true;
        break;
    case it_fx::MACRO:
        run_macro(c, p);
        break;
    default:
        break;
    }
}

void effect_later_tick(int ch) {
    ItChannel &c = it.channels[ch];
    switch (c.effect) {
    case it_fx::VOLUME_SLIDE:
    case it_fx::VIBRATO_VOLUME_SLIDE:
    case it_fx::PORTA_VOLUME_SLIDE:
        // D, K and L share the volume-slide memory; fine values were handled on the first tick.
        if (!is_fine(c.vol_slide)) slide_value(c.volume, tick_slide(c.vol_slide), 64);
        break;
    case it_fx::PITCH_DOWN:
    case it_fx::PITCH_UP:
        // For example, E08 lowers the pitch by 32 units per later tick; values from E0 up acted
        // once on the first tick.
        if (c.pitch_slide < 0xE0) slide_pitch(c, (c.effect == it_fx::PITCH_UP ? 4 : -4) * c.pitch_slide);
        break;
    case it_fx::CHANNEL_VOLUME_SLIDE:
        if (!is_fine(c.channel_vol_slide)) slide_value(c.channel_volume, tick_slide(c.channel_vol_slide), 64);
        break;
    case it_fx::PAN_SLIDE:
        if (!is_fine(c.pan_slide)) slide_value(c.pan, -tick_slide(c.pan_slide), 64);
        break;
    case it_fx::RETRIGGER:
        retrigger(c);
        break;
    case it_fx::TEMPO:
        // T0x lowers the tempo by x each later tick and T1x raises it; set_tempo keeps the result
        // within range.
        if (c.tempo_slide < 0x10)
            set_tempo(mi.bpm - c.tempo_slide);
        else if (c.tempo_slide < 0x20)
            set_tempo(mi.bpm + (c.tempo_slide & 0x0F));
        break;
    case it_fx::GLOBAL_VOLUME_SLIDE:
        if (!is_fine(c.global_vol_slide)) slide_value(it.global_volume, tick_slide(c.global_vol_slide), 128);
        break;
    default:
        break;
    }
}

// The effects that run on every tick, the first included.
void every_tick(ItChannel &c, bool first_tick) {
    // Runs on the first tick too, so vibrato, tremolo, panbrello, tremor and arpeggio take effect
    // from tick 0.
    if (c.vibrato_on) vibrato_step(c, first_tick);
    if (c.tremolo_on) tremolo_step(c);
    if (c.panbrello_on) panbrello_step(c);
    if (c.effect == it_fx::TREMOR) tremor_step(c);
    if (c.effect == it_fx::ARPEGGIO) arpeggio_step(c);
}

void clear_row(ItChannel &c) {
    // Only this row's state is cleared. Memories, waveform positions and the tremor and retrigger
    // counters carry over.
    c.vibrato_on = c.tremolo_on = c.panbrello_on = c.porta_on = c.vol_porta_on = c.tremor_off = false;
    c.vibrato_delta = c.tremolo_delta = c.panbrello_delta = c.arpeggio_step = 0;
    c.note_cut_tick = c.note_delay_tick = -1;
    c.volume_command = -1;
    c.effect = c.param = 0;
}

// On a repeated row the volume column's slides, portamento and vibrato run again, its one-off
// changes do not.
void repeat_volume_column(ItChannel &c, int vol) {
    if (vol >= 85 && vol <= 124) c.volume_command = vol;
    if (vol >= 193 && vol <= 202) c.vol_porta_on = true;
    if (vol >= 203 && vol <= 212) c.vibrato_on = true;
}

void read_cell(int ch, const ItCell &cell) {
    ItChannel &c = it.channels[ch];
    // A repeated row (SEx) plays its note and volume column once; its effects start again each time.
    ItNoteOutcome note = ItNoteOutcome::none;
    // On a repeated pass the note is not read again; the effect below restarts anyway.
    if (!it.repeating) {
        note = it_read_note(ch, cell);
        if (cell.fields & IT_CELL_VOLUME) volume_column_first_tick(c, cell.volume);
    } else if (cell.fields & IT_CELL_VOLUME) {
        repeat_volume_column(c, cell.volume);
    }
    if (c.effect != 0) effect_first_tick(ch, c.effect, c.param);
    // With a note, the offset moves the sample: a new one, or the one a portamento slides on.
    if (c.effect == it_fx::OFFSET && note != ItNoteOutcome::none) {
        if (ItVoice *v = voice_of(c)) {
            // Oxx counts 256 frames per step and SAx adds 65536 per step. For example, O10 with
            // SA1 gives 4096 + 65536 = 69632.
            const long long at = c.offset * 256LL + c.offset_high * 65536LL;
            const ItSample &s = it.song->module.samples[v->sample];
            if (at < static_cast<long long>(s.frames)) {
                v->offset = static_cast<int>(at);
            } else if (old_effects()) {
                v->offset = static_cast<int>(s.frames);
            }
            // A portamento note does not start again, so the playing sample jumps to the offset
            // instead.
            if (!v->kick) v->seek = true;
        }
    }
}

} // namespace

int it_waveform(int type, int pos) {
    // Any position wraps into 0..255, so callers need not mask it.
    pos &= 0xFF;
    switch (type) {
    case 1: // ramp down
        // Falls from 64 at position 0 to -64 at position 255.
        return 64 - (pos + 1) / 2;
    case 2: // square
        return pos < 128 ? 64 : 0;
    case 3: { // random: a fixed table of our own, so a waveform that does not move holds its value
        // Built once from a fixed seed: the same values every run, within -64..64, read by
        // position.
        static const std::array<signed char, 256> noise = [] {
            std::array<signed char, 256> t{};
            unsigned seed = 0x1234567u;
            for (signed char &v : t) {
                seed = seed * 1103515245u + 12345u;
                v = static_cast<signed char>(static_cast<int>((seed >> 16) % 129u) - 64);
            }
            return t;
        }();
        return noise[pos];
    }
    default:
        return sine_wave[pos];
    }
}

int it_slide_frequency(int frequency, int units) {
    // A missing frequency or a zero slide returns the frequency unchanged.
    if (frequency <= 0 || units == 0) return frequency;
    double f;
    if (it.song->module.flags & IT_LINEAR_SLIDES) {
        // 768 units make one octave: 8363 Hz slid by +768 gives 16726 Hz.
        f = frequency * std::exp2(units / 768.0);
    } else {
        // Periods are 1712 at 8363 Hz. Positive units shorten the period and so raise the pitch:
        // +4 gives 1708, which is about 8383 Hz.
        const double period = static_cast<double>(AMIGA_CLOCK) / frequency - units;
        if (period <= 1) return frequency;
        f = static_cast<double>(AMIGA_CLOCK) / period;
    }
    // Rounded, and kept within 1 Hz to 1e9 Hz.
    return static_cast<int>(std::lround(std::clamp(f, 1.0, 1e9)));
}

void it_first_tick_effects(int ch, const ItCell &cell) {
    ItChannel &c = it.channels[ch];
    // The row's per-tick state must be cleared before the new cell's effect is stored. Without an
    // effect field, the effect stays 0.
    clear_row(c);
    if (cell.fields & IT_CELL_EFFECT) {
        c.effect = cell.effect;
        c.param = cell.param;
    }
    // SDx is found before anything else is read, and goes through the S memory, so SD0 reuses the
    // last S parameter.
    if (c.effect == it_fx::SPECIAL && (remember(c.special, c.param) >> 4) == it_fx::S_NOTE_DELAY) {
        c.note_delay_tick = std::max(c.special & 0x0F, 1);
        c.pending = cell; // the cell waits for its tick
        // Nothing else runs on a delayed row's first tick, not even every_tick.
        return;
    }
    read_cell(ch, cell);
    every_tick(c, true);
}

void it_later_tick_effects(int ch) {
    ItChannel &c = it.channels[ch];
    // On the delay tick only the held cell's note and volume column are read; its effect column is
    // not run.
    if (c.note_delay_tick == mi.tick) {
        c.note_delay_tick = -1;
        const ItCell cell = c.pending;
        if (!it.repeating) it_read_note(ch, cell);
        if (cell.fields & IT_CELL_VOLUME) volume_column_first_tick(c, cell.volume);
        return;
    }
    // Before the delay tick nothing runs at all for this channel.
    if (c.note_delay_tick > mi.tick) return;
    // The volume column's g0 follows the current portamento memory.
    if (c.vol_porta_on) porta_step(c, c.vol_porta_speed != 0 ? c.vol_porta_speed : porta_memory(c));
    if (c.porta_on) porta_step(c, c.porta_speed);
    volume_column_later_tick(c);
    effect_later_tick(ch);
    every_tick(c, false);
    // The cut comes after this tick's effects, so it wins over any slide or retrigger on the same
    // tick.
    if (c.note_cut_tick == mi.tick) {
        c.volume = 0;
        if (ItVoice *v = voice_of(c)) it_note_cut(*v);
    }
}
