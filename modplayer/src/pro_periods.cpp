#include "pro_periods.h"

#include "load_mod.h"

#include <algorithm>
#include <cmath>

namespace {

// The periods of finetune 0, as MOD cells hold them, highest period first.
constexpr int finetune0[PRO_NOTE_COUNT] = {
    1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 907, 856, 808, 762,
    720,  678,  640,  604,  570,  538,  508,  480,  453,  428,  404, 381, 360, 339, 320,
    302,  285,  269,  254,  240,  226,  214,  202,  190,  180,  170, 160, 151, 143, 135,
    127,  120,  113,  107,  101,  95,   90,   85,   80,   75,   71,  67,  63,  60,  56};

// The other finetunes' periods are the equal-tempered scale from C-1 = 856, moved by the finetune's
// eighths of a semitone and rounded to whole periods.
constexpr double C1_PERIOD = 856.0;
constexpr int SEMITONES_PER_OCTAVE = 12;
constexpr int FINETUNE_STEPS = 8; // per semitone

// The loader's note value of a period: the rate at which a sample of 8363 Hz at C-2 plays it.
constexpr long NOTE_CLOCK = 3579546;

} // namespace

int pro_amiga_period(int i, int finetune) {
    i = std::clamp(i, 0, PRO_NOTE_COUNT - 1);
    if (finetune == 0) return finetune0[i];
    // A finetune of -8 is a whole semitone down: the next lower note of finetune 0.
    if (finetune == -FINETUNE_STEPS && i > 0) return finetune0[i - 1];
    const double semitones = i - PRO_TABLE_FIRST + static_cast<double>(finetune) / FINETUNE_STEPS;
    return static_cast<int>(std::lround(C1_PERIOD * std::exp2(-semitones / SEMITONES_PER_OCTAVE)));
}

int pro_note_of(int note) {
    int i = 0;
    while (i < PRO_NOTE_COUNT - 1 && NOTE_CLOCK / finetune0[i] < note) ++i;
    return i;
}

int pro_finetune_of(int c2spd) {
    const int *found = std::find(mod_finetune, mod_finetune + 16, c2spd);
    if (found == mod_finetune + 16) return NOT_PRO_FINETUNE;
    const int nibble = static_cast<int>(found - mod_finetune);
    return nibble < FINETUNE_STEPS ? nibble : nibble - 2 * FINETUNE_STEPS;
}

int pro_note_period(int i, int c2spd) {
    const int finetune = pro_finetune_of(c2spd);
    return finetune == NOT_PRO_FINETUNE ? 0 : 4 * pro_amiga_period(i, finetune);
}
