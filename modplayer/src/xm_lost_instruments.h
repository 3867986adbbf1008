// The cells of an XM file that name an instrument beyond the song's. The module record drops their
// note and instrument number (the classic rules play nothing there), and its layout is fixed, so what
// FastTracker 2 plays there hangs beside it, found by the record's address.
#ifndef TRMOD_XM_LOST_INSTRUMENTS_H
#define TRMOD_XM_LOST_INSTRUMENTS_H

#include "trmod.h"

#include <unordered_map>

struct XmLostInstruments {
    // By the cell's place (xm_cell_place), the note the file gave it: 0 none, 1..96, 97 key off.
    std::unordered_map<long long, int> notes;
};

// The place of cell n (row x channels + channel) of pattern p.
inline long long xm_cell_place(int p, long long n) {
    constexpr int CELL_BITS = 32;
    return (static_cast<long long>(p) << CELL_BITS) | n;
}

// The cells kept for j, or null for a module that has none.
const XmLostInstruments *xm_lost_instruments_of(const TRMOD *j);
// Keeps lost for j until forget_xm_lost_instruments(j); false when memory runs out.
bool keep_xm_lost_instruments(const TRMOD *j, XmLostInstruments lost);
// Forgets j's cells, if it has any (free_module calls it).
void forget_xm_lost_instruments(const TRMOD *j);

#endif
