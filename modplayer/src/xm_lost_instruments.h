// The cells of an XM file that name an instrument beyond the song's. The module record drops their
// note and instrument number (the classic rules play nothing there), and its layout is fixed, so what
// FastTracker 2 plays there hangs beside it, found by the record's address.
#ifndef TRMOD_XM_LOST_INSTRUMENTS_H
#define TRMOD_XM_LOST_INSTRUMENTS_H

#include "trmod.h"

#include <optional>
#include <vector>

struct XmLostInstruments {
    // A cell the record keeps as it is.
    static constexpr signed char KEPT = -128;
    // Per pattern, per cell (row x channels + channel), the note the file gave a cell that lost its
    // instrument, as the player reads notes (0 none, 1..96, or the key-off note), or KEPT; empty for a
    // pattern without such cells. A byte a cell keeps this within a twentieth of the cells' own size.
    std::vector<std::vector<signed char>> patterns;

    // The note of cell n of pattern p, if it lost its instrument.
    std::optional<int> note(int p, long long n) const {
        if (p < 0 || p >= static_cast<int>(patterns.size())) return std::nullopt;
        const std::vector<signed char> &cells = patterns[p];
        if (n < 0 || n >= static_cast<long long>(cells.size()) || cells[n] == KEPT) return std::nullopt;
        return cells[n];
    }
};

// The cells kept for j, or null for a module that has none.
const XmLostInstruments *xm_lost_instruments_of(const TRMOD *j);
// Keeps lost for j until forget_xm_lost_instruments(j); false when memory runs out.
bool keep_xm_lost_instruments(const TRMOD *j, XmLostInstruments lost);
// Forgets j's cells, if it has any (free_module calls it).
void forget_xm_lost_instruments(const TRMOD *j);

#endif
