// Scream Tracker 3's own rules, played under the tracker rule book: its single effect memory per
// channel and its period range.
#include "engine.h"

#include "effect_codes.h"
#include "load_s3m.h"
#include "rule_book.h"

#include <algorithm>
#include <array>

namespace {

// The last non-zero parameter of any effect, per channel.
std::array<int, TRMOD_MAX_CHANNELS> shared_memory{};

// The effects whose zero parameter reads the shared memory; the others keep their own memories (or
// none). An S command never has a zero parameter here: S00 does nothing and is dropped at load.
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
}

void limit_st3_period(int ch) {
    CHANNEL_INFO &c = ci[ch];
    // The channel's own period stops at the lowest pitch, and this tick's moves with it; the highest
    // pitch limits only what the voice plays, so a slide back down starts from where the period went.
    if (c.period > rules.st3_highest_period) {
        c.temp_period -= c.period - rules.st3_highest_period;
        c.period = rules.st3_highest_period;
    }
    // A note that starts past the highest pitch does not sound, unless the song keeps to the Amiga's
    // range; a slide there holds at the top.
    if (c.kick == -1 && c.period < rules.st3_lowest_period && rules.st3_notes_past_top_stop)
        c.volume = c.temp_volume = 0;
    c.temp_period = std::clamp(c.temp_period, rules.st3_lowest_period, rules.st3_highest_period);
}
