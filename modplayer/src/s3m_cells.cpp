// S3M pattern cells: the packed row form, the note bytes and the conversion of S3M effects to the
// player's codes.
#include "load_s3m.h"

#include "effect_codes.h"
#include "engine.h"
#include "module_reader.h"
#include "s3m_channels.h"

#include <array>

namespace {

constexpr int NO_EFFECT = -1;
constexpr int S_COMMAND = -2; // the sub-command in the parameter's high nibble decides
constexpr int ROWS = 64;
constexpr int NOTE_CUT_BYTE = 254;
constexpr long AMIGA_CLOCK = 3579546;

// Entry byte: file channel, and which fields follow.
constexpr int ENTRY_CHANNEL = 0x1F;
constexpr int ENTRY_NOTE = 0x20;   // note and instrument
constexpr int ENTRY_VOLUME = 0x40; // volume
constexpr int ENTRY_EFFECT = 0x80; // effect and parameter

// The player's code of each S3M effect letter (A = 1 up to Z = 26); 0 has none.
constexpr std::array<int, 27> S3M_EFFECTS = {
    NO_EFFECT,                // none
    fx::S3M_SPEED,            // A
    fx::POSITION_JUMP,        // B
    fx::PATTERN_BREAK,        // C
    fx::S3M_VOLUME_SLIDE,     // D
    fx::S3M_PORTA_DOWN,       // E
    fx::S3M_PORTA_UP,         // F
    fx::TONE_PORTA,           // G
    fx::VIBRATO,              // H
    fx::TREMOR,               // I
    fx::S3M_ARPEGGIO,         // J
    fx::S3M_VIBRATO_SLIDE,    // K
    fx::S3M_TONE_PORTA_SLIDE, // L
    NO_EFFECT,                // M
    NO_EFFECT,                // N
    fx::SAMPLE_OFFSET,        // O
    NO_EFFECT,                // P
    fx::RETRIGGER,            // Q retrigger with volume change
    fx::S3M_TREMOLO,          // R
    S_COMMAND,                // S special commands, below
    fx::S3M_TEMPO,            // T tempo, or a tempo slide
    fx::FINE_VIBRATO,         // U
    fx::SET_GLOBAL_VOLUME,    // V
    NO_EFFECT,                // W
    fx::S3M_SET_PAN,          // X
    NO_EFFECT,                // Y
    NO_EFFECT,                // Z
};

// The extended sub-code that each S sub-command becomes; its value is added to it.
constexpr std::array<int, 16> S3M_SPECIAL = {
    NO_EFFECT,                             // S0x filter
    fx::extended(fx::GLISSANDO, 0),        // S1x
    fx::extended(fx::FINETUNE, 0),         // S2x
    fx::extended(fx::VIBRATO_WAVEFORM, 0), // S3x
    fx::extended(fx::TREMOLO_WAVEFORM, 0), // S4x
    NO_EFFECT,                             // S5x
    NO_EFFECT,                             // S6x
    NO_EFFECT,                             // S7x
    fx::extended(fx::FINE_PAN, 0),         // S8x
    NO_EFFECT,                             // S9x
    fx::extended(fx::S3M_OLD_STEREO, 0),   // SAx
    fx::extended(fx::PATTERN_LOOP, 0),     // SBx
    fx::extended(fx::NOTE_CUT, 0),         // SCx
    fx::extended(fx::NOTE_DELAY, 0),       // SDx
    fx::extended(fx::PATTERN_DELAY, 0),    // SEx
    NO_EFFECT,                             // SFx
};

} // namespace

void convert_s3m_pitch(int *note) {
    if (*note == NOTE_CUT_BYTE) {
        *note = -1;
        return;
    }
    const int octave = (*note >> 4) & 0x0F;
    const int semitone = *note & 0x0F;
    // Semitones 12 to 15 (255, the empty byte, among them) are no note.
    if (semitone >= 12) {
        *note = 0;
        return;
    }
    const int period = noteperiod[semitone] >> octave;
    *note = period == 0 ? 0 : static_cast<int>(AMIGA_CLOCK / period);
}

void convert_s3m_command(int *command, int *extra) {
    int code =
        *command >= 0 && *command < static_cast<int>(S3M_EFFECTS.size()) ? S3M_EFFECTS[*command] : NO_EFFECT;
    int p = *extra;
    if (code == S_COMMAND) {
        // S00 is kept apart from the empty S0x: Scream Tracker 3 reads it as its last parameter.
        const int base = p == 0 ? fx::extended(fx::S3M_REPEAT, 0) : S3M_SPECIAL[(p >> 4) & 0x0F];
        code = base == NO_EFFECT ? NO_EFFECT : fx::EXTENDED;
        p = base + (p & 0x0F);
    }
    *command = code == NO_EFFECT ? 0 : code;
    *extra = code == NO_EFFECT ? 0 : p;
}

int s3m_parameter_of(int command, int extra) {
    if (command != fx::EXTENDED) return extra;
    for (int sub = 0; sub < static_cast<int>(S3M_SPECIAL.size()); ++sub) {
        if (S3M_SPECIAL[sub] != NO_EFFECT && S3M_SPECIAL[sub] == (extra & ~0x0F))
            return sub << 4 | (extra & 0x0F);
    }
    return extra;
}

namespace {

// Reads the packed entries of one pattern, handing each to `entry` with its row and field bytes
// (-1 for a field the entry lacks); stops after 64 rows or at the end of the file.
template <typename Entry> void read_packed_pattern(ModuleReader &in, Entry entry) {
    for (int row = 0; row < ROWS;) {
        const int b = in.byte();
        if (in.past_end()) break;
        if (b == 0) {
            ++row;
            continue;
        }
        // note, instrument, volume, effect, parameter
        std::array<int, 5> field = {-1, -1, -1, -1, -1};
        if (b & ENTRY_NOTE) {
            field[0] = in.byte();
            field[1] = in.byte();
        }
        if (b & ENTRY_VOLUME) field[2] = in.byte();
        if (b & ENTRY_EFFECT) {
            field[3] = in.byte();
            field[4] = in.byte();
        }
        // An entry that the file cuts off is not used.
        if (in.past_end()) break;
        entry(row, b, field);
    }
}

} // namespace

void S3M_get_num_chn(ModuleReader &in) {
    read_packed_pattern(in, [](int, int b, const std::array<int, 5> &) {
        const int c = b & ENTRY_CHANNEL;
        if ((b & (ENTRY_NOTE | ENTRY_VOLUME | ENTRY_EFFECT)) != 0 && chn_set[c] < S3M_UNUSED_CHANNEL)
            remap[c] = S3M_MARKED;
    });
}

void S3M_load_pat(ModuleReader &in, const TRMOD *j, NOTE_INFO *cells, int channels) {
    read_packed_pattern(in, [&](int row, int b, const std::array<int, 5> &field) {
        const int target = remap[b & ENTRY_CHANNEL];
        // A dropped channel's entry is read and thrown away.
        if (target < 0) return;
        NOTE_INFO &cell = cells[row * channels + target];
        if (field[0] >= 0) {
            cell.note = field[0];
            convert_s3m_pitch(&cell.note);
            // An instrument the module lacks is dropped; the note stays.
            cell.sample_no = field[1] > j->no_sample ? 0 : field[1];
        }
        if (field[2] >= 0) cell.volume = field[2] + 16;
        if (field[3] >= 0) {
            cell.command = field[3];
            cell.extra = field[4];
            convert_s3m_command(&cell.command, &cell.extra);
        }
    });
}
