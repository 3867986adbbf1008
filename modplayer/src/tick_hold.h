// The tick routine's hand-over with the caller's thread: while a caller holds the ticks, none runs.
#ifndef TRMOD_TICK_HOLD_H
#define TRMOD_TICK_HOLD_H

extern "C" {
// Taking the hold waits out a tick already under way on another thread, which may still read what
// the caller is about to change or free. The song restart that a tick makes itself leaves the
// caller's hold alone.
void hold_ticks(int hold);
}

// Marks a tick under way from its first instruction to its last.
class TickUnderWay {
  public:
    TickUnderWay();
    ~TickUnderWay();
    TickUnderWay(const TickUnderWay &) = delete;
    TickUnderWay &operator=(const TickUnderWay &) = delete;
    // True when a caller holds the ticks: this one must do nothing.
    static bool held();
};

#endif
