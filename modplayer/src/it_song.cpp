/*
 * Owns each IT module's ItSong in one table keyed by the module record's address.
 */
#include "it_song.h"

#include "module_side_table.h"

namespace {

ModuleSideTable<std::unique_ptr<ItSong>> &songs() {
    // A function-local static, so the table is built on first use by any caller.
    static ModuleSideTable<std::unique_ptr<ItSong>> table;
    return table;
}

} // namespace

const ItSong *it_song_of(const TRMOD *j) {
    const std::unique_ptr<ItSong> *song = songs().find(j);
    return song ? song->get() : nullptr;
}

bool attach_it_song(const TRMOD *j, std::unique_ptr<ItSong> song) {
    return songs().keep(j, std::move(song));
}

void release_it_song(const TRMOD *j) {
    songs().forget(j);
}
