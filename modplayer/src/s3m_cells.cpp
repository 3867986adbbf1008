// S3M pattern cells: the packed row form, the note bytes and the conversion of S3M effects to the
// player's codes.
#include "load_s3m.h"

#include "file_io.h"
#include "player.h"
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
    NO_EFFECT, // none
    16,        // A set speed
    11,        // B position jump
    13,        // C pattern break
    17,        // D volume slide
    18,        // E portamento down
    19,        // F portamento up
    3,         // G tone portamento
    4,         // H vibrato
    20,        // I tremor
    21,        // J arpeggio
    22,        // K vibrato and volume slide
    23,        // L tone portamento and volume slide
    NO_EFFECT, // M
    NO_EFFECT, // N
    9,         // O sample offset
    NO_EFFECT, // P
    24,        // Q retrigger with volume change
    25,        // R tremolo
    S_COMMAND, // S special commands, below
    26,        // T tempo, or a tempo slide
    27,        // U fine vibrato
    28,        // V global volume
    NO_EFFECT, // W
    29,        // X set panning
    NO_EFFECT, // Y
    NO_EFFECT, // Z
};

// The extended-command parameter (code 14) of each S sub-command, to which its value is added.
constexpr std::array<int, 16> S3M_SPECIAL = {
    NO_EFFECT, // S0x filter
    0x30,      // S1x glissando
    0x50,      // S2x finetune
    0x40,      // S3x vibrato waveform
    0x70,      // S4x tremolo waveform
    NO_EFFECT, // S5x
    NO_EFFECT, // S6x
    NO_EFFECT, // S7x
    0x80,      // S8x panning
    NO_EFFECT, // S9x
    0x100,     // SAx old stereo control
    0x60,      // SBx pattern loop
    0xC0,      // SCx note cut
    0xD0,      // SDx note delay
    0xE0,      // SEx pattern delay
    NO_EFFECT, // SFx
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
        const int base = S3M_SPECIAL[(p >> 4) & 0x0F];
        code = base == NO_EFFECT ? NO_EFFECT : 14;
        p = base + (p & 0x0F);
    }
    *command = code == NO_EFFECT ? 0 : code;
    *extra = code == NO_EFFECT ? 0 : p;
}

namespace {

// Reads the packed entries of one pattern, handing each to `entry` with its row and field bytes
// (-1 for a field the entry lacks); stops after 64 rows or at the end of the file.
template <typename Entry> long read_packed_pattern(PACKFILE *f, Entry entry) {
    long taken = 0;
    bool ended = false;
    const auto next_byte = [&] {
        const int b = trmod_getc(f);
        if (b == EOF) {
            ended = true;
        } else {
            ++taken;
        }
        return b;
    };
    for (int row = 0; row < ROWS;) {
        const int b = next_byte();
        if (ended) break;
        if (b == 0) {
            ++row;
            continue;
        }
        // note, instrument, volume, effect, parameter
        std::array<int, 5> field = {-1, -1, -1, -1, -1};
        if (b & ENTRY_NOTE) {
            field[0] = next_byte();
            field[1] = next_byte();
        }
        if (b & ENTRY_VOLUME) field[2] = next_byte();
        if (b & ENTRY_EFFECT) {
            field[3] = next_byte();
            field[4] = next_byte();
        }
        // An entry that the file cuts off is not used.
        if (ended) break;
        entry(row, b, field);
    }
    return taken;
}

} // namespace

long S3M_get_num_chn(PACKFILE *f) {
    return read_packed_pattern(f, [](int, int b, const std::array<int, 5> &) {
        const int c = b & ENTRY_CHANNEL;
        if ((b & (ENTRY_NOTE | ENTRY_VOLUME | ENTRY_EFFECT)) != 0 && chn_set[c] < S3M_UNUSED_CHANNEL)
            remap[c] = S3M_MARKED;
    });
}

long S3M_load_pat(PACKFILE *f, const TRMOD *j, NOTE_INFO *cells, int channels) {
    return read_packed_pattern(f, [&](int row, int b, const std::array<int, 5> &field) {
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
