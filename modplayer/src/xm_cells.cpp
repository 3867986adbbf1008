// XM pattern cells: the packed cell form and the conversion of XM effects to the player's codes.
#include "load_xm.h"

#include "file_io.h"

#include <array>

namespace {

constexpr int NO_EFFECT = -1;

// The player's code of each XM effect number (0..9, then A = 10 up to Z = 35).
constexpr std::array<int, 36> XM_EFFECTS = {
    0,         // 0 arpeggio, only with a parameter
    30,        // 1 portamento up
    31,        // 2 portamento down
    3,         // 3 tone portamento
    4,         // 4 vibrato
    32,        // 5 tone portamento and volume slide
    33,        // 6 vibrato and volume slide
    7,         // 7 tremolo
    8,         // 8 set panning
    9,         // 9 sample offset
    34,        // A volume slide
    11,        // B position jump
    12,        // C set volume
    13,        // D pattern break
    14,        // E extended, by sub-command below
    15,        // F speed or BPM
    28,        // G set global volume
    35,        // H global volume slide
    NO_EFFECT, // I
    NO_EFFECT, // J
    36,        // K key off
    37,        // L set envelope position
    NO_EFFECT, // M
    NO_EFFECT, // N
    NO_EFFECT, // O
    38,        // P panning slide
    NO_EFFECT, // Q
    24,        // R multi retrigger
    NO_EFFECT, // S
    20,        // T tremor
    NO_EFFECT, // U
    NO_EFFECT, // V
    NO_EFFECT, // W
    39,        // X extra fine portamento
    NO_EFFECT, // Y
    NO_EFFECT, // Z
};

constexpr int KEEP = 0; // the parameter stays as it is

// The parameter of each E sub-command: KEEP, NO_EFFECT, or the base of an XM-only form to which
// the sub-command's value is added.
constexpr std::array<int, 16> XM_EXTENDED = {
    NO_EFFECT, // E0x filter
    0x110,     // E1x fine portamento up
    0x120,     // E2x fine portamento down
    KEEP,      // E3x glissando
    KEEP,      // E4x vibrato waveform
    NO_EFFECT, // E5x finetune
    KEEP,      // E6x pattern loop
    KEEP,      // E7x tremolo waveform
    NO_EFFECT, // E8x panning
    KEEP,      // E9x retrigger
    0x130,     // EAx fine volume slide up
    0x140,     // EBx fine volume slide down
    KEEP,      // ECx note cut
    KEEP,      // EDx note delay
    KEEP,      // EEx pattern delay
    NO_EFFECT, // EFx
};

constexpr int KEY_OFF_NOTE = 97;

} // namespace

void convert_xm_command(int *command, int *extra) {
    int code =
        *command >= 0 && *command < static_cast<int>(XM_EFFECTS.size()) ? XM_EFFECTS[*command] : NO_EFFECT;
    int p = *extra;
    if (code == 0 && p == 0) code = NO_EFFECT;
    if (code == 14) {
        const int form = XM_EXTENDED[(p >> 4) & 0x0F];
        if (form == NO_EFFECT) code = NO_EFFECT;
        if (form > 0) p = form + (p & 0x0F);
    }
    *command = code == NO_EFFECT ? 0 : code;
    *extra = code == NO_EFFECT ? 0 : p;
}

int load_note(const TRMOD *j, PACKFILE *f, NOTE_INFO *cell) {
    int taken = 0;
    // A file that ends within a cell leaves the rest of it empty.
    const auto next_byte = [&] {
        ++taken;
        const int b = trmod_getc(f);
        return b == EOF ? 0 : b;
    };
    // note, instrument, volume column, effect, parameter
    std::array<int, 5> field{};
    const int first = next_byte();
    if (first & 0x80) {
        for (int k = 0; k < 5; ++k) {
            if (first & (1 << k)) field[k] = next_byte();
        }
    } else {
        field[0] = first;
        for (int k = 1; k < 5; ++k) field[k] = next_byte();
    }
    cell->note = field[0];
    cell->sample_no = field[1];
    cell->volume = field[2];
    cell->command = field[3];
    cell->extra = field[4];
    if (cell->sample_no > j->no_instrument) cell->sample_no = cell->note = 0;
    if (cell->note == KEY_OFF_NOTE) {
        cell->note = -2;
    } else if (cell->note > KEY_OFF_NOTE) {
        cell->note = cell->sample_no = 0;
    }
    convert_xm_command(&cell->command, &cell->extra);
    return taken;
}
