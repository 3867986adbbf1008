#include "pro_sample_start.h"

#include "effect_codes.h"
#include "engine.h"
#include "trmod_backend.h"

#include <array>

namespace {

struct Place {
    int at = 0;         // frames from the sample's beginning
    int left = 0;       // frames from there to the sample's end (none before a sample number)
    bool spent = false; // an offset reached past the end: one word is left
    int memory = 0;     // the last 9xx, in frames
    int after_note = 0; // the move that waits for this tick's note to start
};

std::array<Place, TRMOD_MAX_CHANNELS> places{};

// The 9xx offset's unit, in frames of an 8-bit sample.
constexpr int OFFSET_UNIT = 256;

void move(Place &p, int offset) {
    // Nothing left of the sample: one word plays, then the loop.
    if (offset >= p.left) {
        p.spent = true;
        return;
    }
    p.at += offset;
    p.left -= offset;
}

} // namespace

void read_pro_sample_start(int ch, const NOTE_INFO &cell, int smp, bool starts) {
    Place &p = places[ch];
    if (smp >= 0 && smp < of->no_sample) {
        p.at = 0;
        p.left = static_cast<int>(of->s[smp].len);
        p.spent = false;
    }
    if (cell.command != fx::SAMPLE_OFFSET) return;
    if (cell.extra != 0) p.memory = cell.extra * OFFSET_UNIT;
    move(p, p.memory);
    if (starts) p.after_note = p.memory;
}

void place_pro_note(int ch, int voice) {
    CHANNEL_INFO &c = ci[ch];
    Place &p = places[ch];
    if (c.kick == -1) {
        if (!p.spent) {
            c.sample_offset = p.at;
            c.sample_offset_on = p.at != 0 ? -1 : 0;
        } else if (of->si[c.sample].loop & 1) {
            c.sample_offset = static_cast<int>(of->s[c.sample].loop_start);
            c.sample_offset_on = -1;
        } else {
            c.kick = 0;
            trmod_backend->stop(voice);
        }
    }
    if (p.after_note != 0) move(p, p.after_note);
    p.after_note = 0;
}

void reset_pro_sample_starts() {
    places.fill(Place{});
}
