// The game's waits, and the one place where a build can turn them off: with ROCKFALL_BUSY_WAIT
// defined every loop polls again at once, as the game did before it rested, which is the
// benchmark's baseline for the processor time the waits save.
#include "waiting.h"

#include "game.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

#ifdef ROCKFALL_BUSY_WAIT
constexpr bool rests = false;
#else
constexpr bool rests = true;
#endif

// Without input a screen still makes a pass this often, for what changes by itself (the close
// request, anything drawn by the retrace count).
constexpr auto longest_rest = std::chrono::milliseconds(10);

// Allegro's input and timer threads raise the flag; a waiting loop lowers it.
std::mutex input_mutex;
std::condition_variable input_changed;
bool input_pending = false;
bool waking_on_input = false;

// Allegro's input thread calls this as the mouse moves or a key goes down or up.
void on_input(int) {
    wake_waits();
}

// Allegro's timer thread calls this after each simulated retrace.
void on_retrace() {
    wake_waits();
}

} // namespace

void wake_on_input() {
    mouse_callback = on_input;
    keyboard_lowlevel_callback = on_input;
    retrace_proc = on_retrace;
    waking_on_input = true;
}

void wake_waits() {
    {
        const std::lock_guard<std::mutex> lock(input_mutex);
        input_pending = true;
    }
    input_changed.notify_one();
}

void rest_between_passes() {
    if (!rests) return;
    if (!waking_on_input) {
        rest(1);
        return;
    }
    std::unique_lock<std::mutex> lock(input_mutex);
    input_changed.wait_for(lock, longest_rest, [] { return input_pending; });
    input_pending = false;
}

void wait_for_retrace() {
    if (!rests || !waking_on_input) {
        vsync();
        return;
    }
    const int seen = retrace_count;
    std::unique_lock<std::mutex> lock(input_mutex);
    // Input may wake the wait on the way: it goes on until the retrace.
    while (retrace_count == seen) input_changed.wait_for(lock, longest_rest);
}

void wait_for_next_step() {
    if (!rests) return;
    if (!waking_on_input) {
        // Resting a millisecond at a time, the loop wakes within about a millisecond of the tick.
        while (game_time == 0) rest(1);
        return;
    }
    std::unique_lock<std::mutex> lock(input_mutex);
    // game_timer wakes the wait as it counts a step; input may wake it on the way.
    while (game_time == 0) input_changed.wait_for(lock, longest_rest);
}
