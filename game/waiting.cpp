// The game's waits, and the one place where a build can turn them off: with ROCKFALL_BUSY_WAIT
// defined every loop polls again at once, as the game did before it rested, which is the
// benchmark's baseline for the processor time the waits save.
#include "waiting.h"

#include "game.h"

namespace {

#ifdef ROCKFALL_BUSY_WAIT
constexpr bool rests = false;
#else
constexpr bool rests = true;
#endif

} // namespace

void rest_between_passes() {
    if (rests) rest(1);
}

void wait_for_next_step() {
    // game_timer raises the count every 10 ms; resting a millisecond at a time, the loop wakes
    // within about a millisecond of the tick.
    if (rests)
        while (game_time == 0) rest(1);
}
