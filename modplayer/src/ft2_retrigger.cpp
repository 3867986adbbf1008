// FastTracker 2's multi-retrigger (Rxy), played under the tracker rule book: its count of ticks runs on
// across rows and restarts only with an instrument number, and it may strike on a row's first tick.
#include "engine.h"

#include "effect_codes.h"

#include <array>

namespace {

// Per channel: the ticks counted since the last retrigger, that retrigger's own tick counting as the
// first; and whether the row's volume column sets the volume, which then holds against the
// retrigger's volume change.
std::array<int, TRMOD_MAX_CHANNELS> ticks_counted{};
std::array<bool, TRMOD_MAX_CHANNELS> volume_column_holds{};

// One tick of the count: the sample starts again once the count reaches the interval, unless
// `may_strike` is false (the row's first tick beside a note, which started the sample already).
void count_tick(int ch, bool may_strike) {
    CHANNEL_INFO &c = ci[ch];
    int &counted = ticks_counted[ch];
    if (counted >= c.s3m_retrig && may_strike) {
        counted = 0;
        c.kick = -1;
        if (!volume_column_holds[ch]) {
            c.volume = retrigger_volume(c.volume, c.s3m_retrig_slide);
            c.temp_volume = retrigger_volume(c.temp_volume, c.s3m_retrig_slide);
        }
    }
    ++counted;
}

} // namespace

void parse_ft2_retrig(int ch, const NOTE_INFO &cell) {
    CHANNEL_INFO &c = ci[ch];
    // Each nibble keeps its last non-zero value on its own.
    if ((cell.extra & 0x0F) != 0) c.s3m_retrig = cell.extra & 0x0F;
    if ((cell.extra >> 4) != 0) c.s3m_retrig_slide = cell.extra >> 4;
    c.s3m_retrig_on = -1;
    const bool sets_volume = fx::column_sets_volume(cell.volume);
    volume_column_holds[ch] = sets_volume;
    // An instrument number (not beside a key-off) restarts the count.
    if (cell.sample_no > 0 && cell.note != fx::KEY_OFF_NOTE) ticks_counted[ch] = 1;
    // A volume of 1 or more in the volume column keeps the first tick out of the count.
    if (sets_volume && cell.volume > fx::COLUMN_LOWEST_VOLUME) return;
    count_tick(ch, cell.note <= 0);
}

void do_ft2_retrig(int ch) {
    count_tick(ch, true);
}

void reset_ft2_retrig() {
    ticks_counted.fill(0);
}
