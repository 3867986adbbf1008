// FastTracker 2's note range, played under the tracker rule book: a note that its sample's relative
// note moves outside the notes FastTracker 2 can play is read as no note at all.
#include "engine.h"

#include "rule_book.h"

namespace {

// The range FastTracker 2 plays, in notes from C-0, after the relative note: B-(-1) to A#9.
constexpr int LOWEST_NOTE = -1;
constexpr int HIGHEST_NOTE = 118;
// FastTracker 2's fade-out for an instrument number that names no instrument.
constexpr int DEFAULT_FADEOUT = 0x80;

} // namespace

NOTE_INFO with_ft2_note_range(int ch, const NOTE_INFO &cell, bool tone_portamento) {
    CHANNEL_INFO &c = ci[ch];
    if (cell.note <= 0 || tone_portamento) return cell;
    const int n = cell.note - 1;
    const int instrument = cell.sample_no > 0 ? cell.sample_no - 1 : c.instrument;
    const int sample = get_trmod_sample_no(instrument, n);
    const int moved = n + (sample >= 0 && sample < of->no_sample ? of->si[sample].transpose : 0);
    if (moved >= LOWEST_NOTE && moved <= HIGHEST_NOTE) return cell;
    // The note stays the one a later delayed cell without a note plays, and the instrument number
    // beside it still sets the fade-out speed.
    c.note = n;
    if (cell.sample_no > 0) {
        const bool exists = instrument < of->no_instrument;
        c.fadeout = exists ? of->ii[instrument].volume_fadeout : DEFAULT_FADEOUT;
    }
    NOTE_INFO read = cell;
    read.note = 0;
    return read;
}

int ft2_fadeout_of_missing_instrument() {
    return DEFAULT_FADEOUT;
}

bool ft2_note_keeps_pitch(int moved) {
    return rules.ft2_note_range && moved == LOWEST_NOTE;
}
