#include "it_song.h"

#include <mutex>
#include <new>
#include <unordered_map>

namespace {

// Loads, releases and play_mod may run on different threads; the tick reads the song through the
// pointer play_mod looked up, not through this table.
std::mutex registry_lock;

std::unordered_map<const TRMOD *, std::unique_ptr<ItSong>> &registry() {
    static std::unordered_map<const TRMOD *, std::unique_ptr<ItSong>> songs;
    return songs;
}

} // namespace

const ItSong *it_song_of(const TRMOD *j) {
    const std::lock_guard<std::mutex> hold(registry_lock);
    const auto found = registry().find(j);
    return found == registry().end() ? nullptr : found->second.get();
}

bool attach_it_song(const TRMOD *j, std::unique_ptr<ItSong> song) {
    const std::lock_guard<std::mutex> hold(registry_lock);
    try {
        registry()[j] = std::move(song);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

void release_it_song(const TRMOD *j) {
    const std::lock_guard<std::mutex> hold(registry_lock);
    registry().erase(j);
}
