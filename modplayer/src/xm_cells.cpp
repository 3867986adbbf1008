// XM pattern cells: the packed cell form and the conversion of XM effects to the player's codes.
#include "load_xm.h"

#include "effect_codes.h"
#include "module_reader.h"

#include <array>

namespace {

constexpr int NO_EFFECT = -1;

// The player's code of each XM effect number (0..9, then A = 10 up to Z = 35).
constexpr std::array<int, 36> XM_EFFECTS = {
    fx::ARPEGGIO,              // 0, only with a parameter
    fx::XM_PORTA_UP,           // 1
    fx::XM_PORTA_DOWN,         // 2
    fx::TONE_PORTA,            // 3
    fx::VIBRATO,               // 4
    fx::XM_TONE_PORTA_SLIDE,   // 5
    fx::XM_VIBRATO_SLIDE,      // 6
    fx::TREMOLO,               // 7
    fx::SET_PAN,               // 8
    fx::SAMPLE_OFFSET,         // 9
    fx::XM_VOLUME_SLIDE,       // A
    fx::POSITION_JUMP,         // B
    fx::SET_VOLUME,            // C
    fx::PATTERN_BREAK,         // D
    fx::EXTENDED,              // E, by sub-command below
    fx::PRO_SPEED,             // F speed or BPM
    fx::SET_GLOBAL_VOLUME,     // G
    fx::GLOBAL_VOLUME_SLIDE,   // H
    NO_EFFECT,                 // I
    NO_EFFECT,                 // J
    fx::KEY_OFF,               // K
    fx::SET_ENVELOPE_POSITION, // L
    NO_EFFECT,                 // M
    NO_EFFECT,                 // N
    NO_EFFECT,                 // O
    fx::PAN_SLIDE,             // P
    NO_EFFECT,                 // Q
    fx::RETRIGGER,             // R multi retrigger
    NO_EFFECT,                 // S
    fx::TREMOR,                // T
    NO_EFFECT,                 // U
    NO_EFFECT,                 // V
    NO_EFFECT,                 // W
    fx::XM_EXTRA_FINE_PORTA,   // X
    NO_EFFECT,                 // Y
    NO_EFFECT,                 // Z
};

constexpr int KEEP = 0; // the parameter stays as it is

// The parameter of each E sub-command: KEEP, NO_EFFECT, or the base of an XM-only form to which
// the sub-command's value is added.
constexpr std::array<int, 16> XM_EXTENDED = {
    NO_EFFECT,                                // E0x filter
    fx::extended(fx::XM_FINE_PORTA_UP, 0),    // E1x
    fx::extended(fx::XM_FINE_PORTA_DOWN, 0),  // E2x
    KEEP,                                     // E3x glissando
    KEEP,                                     // E4x vibrato waveform
    KEEP,                                     // E5x finetune: the tracker rules play it
    KEEP,                                     // E6x pattern loop
    KEEP,                                     // E7x tremolo waveform
    NO_EFFECT,                                // E8x panning
    KEEP,                                     // E9x retrigger
    fx::extended(fx::XM_FINE_VOLUME_UP, 0),   // EAx
    fx::extended(fx::XM_FINE_VOLUME_DOWN, 0), // EBx
    KEEP,                                     // ECx note cut
    KEEP,                                     // EDx note delay
    KEEP,                                     // EEx pattern delay
    NO_EFFECT,                                // EFx
};

// The file's note of a key-off.
constexpr int FILE_KEY_OFF = 97;

} // namespace

void convert_xm_command(int *command, int *extra) {
    int code =
        *command >= 0 && *command < static_cast<int>(XM_EFFECTS.size()) ? XM_EFFECTS[*command] : NO_EFFECT;
    int p = *extra;
    if (code == fx::ARPEGGIO && p == 0) code = NO_EFFECT;
    if (code == fx::EXTENDED) {
        const int form = XM_EXTENDED[(p >> 4) & 0x0F];
        if (form == NO_EFFECT) code = NO_EFFECT;
        if (form > 0) p = form + (p & 0x0F);
    }
    *command = code == NO_EFFECT ? 0 : code;
    *extra = code == NO_EFFECT ? 0 : p;
}

std::optional<int> load_note(const TRMOD *j, ModuleReader &in, NOTE_INFO *cell) {
    // note, instrument, volume column, effect, parameter; a file that ends within a cell leaves the
    // rest of it empty.
    std::array<int, 5> field{};
    const int first = in.byte();
    if (first & 0x80) {
        for (int k = 0; k < 5; ++k) {
            if (first & (1 << k)) field[k] = in.byte();
        }
    } else {
        field[0] = first;
        for (int k = 1; k < 5; ++k) field[k] = in.byte();
    }
    cell->note = field[0];
    cell->sample_no = field[1];
    cell->volume = field[2];
    cell->command = field[3];
    cell->extra = field[4];
    std::optional<int> lost_note;
    if (cell->sample_no > j->no_instrument) {
        if (cell->note < FILE_KEY_OFF)
            lost_note = cell->note;
        else if (cell->note == FILE_KEY_OFF)
            lost_note = fx::KEY_OFF_NOTE;
        cell->sample_no = cell->note = 0;
    }
    if (cell->note == FILE_KEY_OFF) {
        cell->note = fx::KEY_OFF_NOTE;
    } else if (cell->note > FILE_KEY_OFF) {
        cell->note = cell->sample_no = 0;
    }
    convert_xm_command(&cell->command, &cell->extra);
    return lost_note;
}
