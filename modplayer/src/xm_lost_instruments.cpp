/*
 * Keeps each module's lost-instrument cells in one table, keyed by the module record's address;
 * the three functions find, store or drop that entry.
 */
#include "xm_lost_instruments.h"

#include "module_side_table.h"

#include <utility>

namespace {

ModuleSideTable<XmLostInstruments> &table() {
    // A function-local static, built on first use.
    static ModuleSideTable<XmLostInstruments> lost;
    return lost;
}

} // namespace

const XmLostInstruments *xm_lost_instruments_of(const TRMOD *j) {
    return table().find(j);
}

bool keep_xm_lost_instruments(const TRMOD *j, XmLostInstruments lost) {
    return table().keep(j, std::move(lost));
}

void forget_xm_lost_instruments(const TRMOD *j) {
    table().forget(j);
}
