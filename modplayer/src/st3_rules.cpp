// Scream Tracker 3's own rules, played under the tracker rule book: its single effect memory per
// channel, its period range, its reading of volume slides and the first ticks of delayed rows.
#include "engine.h"

#include "effect_codes.h"
#include "load_s3m.h"
#include "rule_book.h"

#include <algorithm>
#include <array>

namespace {

// The last non-zero parameter of any effect, per channel.
std::array<int, TRMOD_MAX_CHANNELS> shared_memory{};
// The sample offset the channel's last note started at, per channel.
std::array<int, TRMOD_MAX_CHANNELS> note_offset{};
// Whether a note cut silenced the channel since its voice last started, per channel.
std::array<bool, TRMOD_MAX_CHANNELS> note_cut{};

// The S3M effect letter S, as the file numbers it.
constexpr int S3M_S_LETTER = 19;

// The effects whose zero parameter reads the shared memory; the others keep their own memories (or
// none). S00 is one too, below: it becomes the S command of the memory.
bool reads_shared_memory(int command) {
    switch (command) {
    case fx::S3M_VOLUME_SLIDE:     // D
    case fx::S3M_PORTA_DOWN:       // E
    case fx::S3M_PORTA_UP:         // F
    case fx::TREMOR:               // I
    case fx::S3M_ARPEGGIO:         // J
    case fx::S3M_VIBRATO_SLIDE:    // K
    case fx::S3M_TONE_PORTA_SLIDE: // L
    case fx::RETRIGGER:            // Q
    case fx::S3M_TREMOLO:          // R
        return true;
    default:
        return false;
    }
}

} // namespace

NOTE_INFO with_st3_memory(int ch, const NOTE_INFO &cell) {
    NOTE_INFO shared = cell;
    if (cell.command == fx::EXTENDED && fx::extended_sub(cell.extra) == fx::S3M_REPEAT) {
        shared.command = S3M_S_LETTER;
        shared.extra = shared_memory[ch];
        convert_s3m_command(&shared.command, &shared.extra);
        return shared;
    }
    // An S3M cell without an effect has command 0 and parameter 0.
    const int parameter = s3m_parameter_of(cell.command, cell.extra);
    if (parameter != 0) {
        shared_memory[ch] = parameter;
    } else if (reads_shared_memory(cell.command)) {
        shared.extra = shared_memory[ch];
    }
    return shared;
}

void reset_st3_memory() {
    shared_memory.fill(0);
    note_offset.fill(0);
    note_cut.fill(false);
}

void cut_st3_note(int ch) {
    note_cut[ch] = true;
}

bool st3_note_is_cut(int ch) {
    return note_cut[ch];
}

void start_st3_voice(int ch) {
    note_cut[ch] = false;
}

void recall_st3_note_offset(int ch, const NOTE_INFO &cell) {
    CHANNEL_INFO &c = ci[ch];
    if (cell.note <= 0 || c.kick != -1) return; // no note, or one that slides
    if (cell.command == fx::SAMPLE_OFFSET) {
        note_offset[ch] = c.sample_offset;
    } else if (cell.sample_no > 0) {
        note_offset[ch] = 0;
    } else if (note_offset[ch] != 0) {
        c.sample_offset = note_offset[ch];
        c.sample_offset_on = -1;
    }
}

void limit_st3_period(int ch) {
    CHANNEL_INFO &c = ci[ch];
    // The channel's own period stops at the lowest pitch, and this tick's moves with it; the highest
    // pitch limits only what the voice plays, so a slide back down starts from where the period went.
    if (c.period > rules.st3_highest_period) {
        c.temp_period -= c.period - rules.st3_highest_period;
        c.period = rules.st3_highest_period;
    }
    // A note or a slide past the highest pitch plays at the top.
    c.temp_period = std::clamp(c.temp_period, rules.st3_lowest_period, rules.st3_highest_period);
}

bool starts_row_repeat() {
    return rules.st3_delay_repeats_first_tick && mi.tick > 0 && mi.tick % mi.tempo == 0;
}

void parse_st3_volume_slide(int ch, int p) {
    CHANNEL_INFO &c = ci[ch];
    constexpr int ALL = 0x0F;
    const int x = (p >> 4) & ALL, y = p & ALL;
    if (p == 0) {
        // D00 with nothing in memory repeats the last slide.
    } else if (y == ALL && x != 0) { // DxF, DFF too: fine up
        c.s3m_fine_volume_slide = x;
        c.s3m_volume_slide = 0;
    } else if (x == ALL && y != 0) { // DFy: fine down
        c.s3m_fine_volume_slide = -y;
        c.s3m_volume_slide = 0;
    } else {
        // Down by y whenever y is set; D0F and DF0 act on the first tick as well.
        c.s3m_volume_slide = y != 0 ? -y : x;
        const bool first_tick_too = y == ALL || x == ALL || rules.st3_fast_volume_slides;
        c.s3m_fine_volume_slide = first_tick_too ? c.s3m_volume_slide : 0;
    }
    c.s3m_volume_slide_on = -1;
}
