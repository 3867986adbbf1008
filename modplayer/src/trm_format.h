// The layout of the library's own module format, shared by its reader and its writer. All values
// are little-endian; a pattern is stored as five run-length coded planes.
#ifndef TRMOD_TRM_FORMAT_H
#define TRMOD_TRM_FORMAT_H

#include "trmod.h"

namespace trm {

constexpr char MAGIC[] = "TRMOD 01 module : ";
constexpr int MAGIC_SIZE = 18;
constexpr int TITLE_SIZE = 28;
constexpr int INFO_TITLE_SIZE = 29; // the title and the byte after it
constexpr int RESERVED_SIZE = 2;
constexpr int ENVELOPE_POINTS = 12;
constexpr int NOTES = 96;
constexpr int ORDER_COUNT = 256;
// The header's counts as the tables of the in-memory module bound them.
constexpr int MAX_CHANNELS = 64;

// A run's control byte: bit 7 set, its count of values follows; clear, that many cells stay 0.
constexpr int RUN_HAS_VALUES = 0x80;
constexpr int RUN_COUNT_MASK = 0x7F;

// The clock over which a period gives the note value of a module that does not use note numbers.
constexpr long AMIGA_CLOCK = 3579546;

enum Plane { NOTE, SAMPLE_NO, VOLUME, COMMAND, PARAMETER, PLANES };

// The field of a cell that a plane holds.
inline int &cell_field(NOTE_INFO &cell, int plane) {
    switch (plane) {
    case NOTE:
        return cell.note;
    case SAMPLE_NO:
        return cell.sample_no;
    case VOLUME:
        return cell.volume;
    case COMMAND:
        return cell.command;
    default:
        return cell.extra;
    }
}

inline int cell_field(const NOTE_INFO &cell, int plane) {
    return cell_field(const_cast<NOTE_INFO &>(cell), plane);
}

} // namespace trm

#endif
