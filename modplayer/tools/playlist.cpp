#include "playlist.h"

#include "live_play.h"
#include "reported_load.h"

#include <cstdio>

namespace {

// Where a move from `at` lands: past either end of the list it wraps around with `loop`; without,
// it stays out of the list, and the caller decides.
int step(int at, int direction, int count, bool loop) {
    const int to = at + direction;
    return loop ? (to + count) % count : to;
}

} // namespace

int play_list(const std::vector<const char *> &files, bool loop) {
    const int count = static_cast<int>(files.size());
    const bool in_list = count > 1;
    std::printf("%s\n", LIVE_KEYS);
    int status = 0;
    int at = 0, direction = 1;
    // Failures one after another; a whole round of them leaves nothing to play.
    int failed_in_a_row = 0;
    while (at >= 0 && at < count && failed_in_a_row < count) {
        TRMOD *module = load_reported(files[at], in_list);
        if (!module) {
            status = 1;
            ++failed_in_a_row;
            at = step(at, direction, count, loop);
            // Skipping back past the first file turns forward again.
            if (at < 0) {
                direction = 1;
                at = 1;
            }
            continue;
        }
        failed_in_a_row = 0;
        if (in_list || loop) std::printf("file %d/%d: %s\n", at + 1, count, files[at]);
        const LiveEnd end = play_live(module);
        destroy_mod(module);
        switch (end) {
        case LiveEnd::song_end:
        case LiveEnd::next_file:
            direction = 1;
            at = step(at, direction, count, loop);
            break;
        case LiveEnd::previous_file:
            direction = -1;
            // Backspace on the first file, with nowhere to go back to, plays it again.
            at = at == 0 && !loop ? 0 : step(at, direction, count, loop);
            break;
        case LiveEnd::quit:
            return status;
        case LiveEnd::no_sound:
            return 1;
        }
    }
    return status;
}
