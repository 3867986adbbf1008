#include "tick_hold.h"

#include <atomic>
#include <thread>

namespace {

std::atomic<int> tick_running{0};
std::atomic<int> callers_hold{0};
thread_local bool on_tick_thread = false;

} // namespace

// The mark is stored before the hold is read, and a caller stores the hold before it reads the mark,
// all in one sequentially consistent order, so one of the two always sees the other.
TickUnderWay::TickUnderWay() {
    on_tick_thread = true;
    tick_running.store(1);
}

TickUnderWay::~TickUnderWay() {
    tick_running.store(0);
    on_tick_thread = false;
}

bool TickUnderWay::held() {
    return callers_hold.load() != 0;
}

void hold_ticks(int hold) {
    if (on_tick_thread) return;
    callers_hold.store(hold);
    if (hold) {
        while (tick_running.load() != 0) std::this_thread::yield();
    }
}
