// Hand-made samples, a tick procedure of the tests' own and signal measurements for the renderer tests.
#ifndef TRMOD_TESTS_RENDER_FIXTURES_H
#define TRMOD_TESTS_RENDER_FIXTURES_H

#include "renderer.h"

#include <cstdint>
#include <functional>
#include <vector>

// A mono Allegro sample that owns its data: `values` are signed 16-bit levels, stored unsigned at
// `bits` (8-bit keeps the high byte). The loop covers the whole sample unless set otherwise.
class TestSample {
  public:
    TestSample(int bits, const std::vector<int> &values, int freq);
    TestSample(const TestSample &) = delete;
    TestSample &operator=(const TestSample &) = delete;
    void set_loop(unsigned long start, unsigned long end);
    const SAMPLE *get() const { return &sample_; }

  private:
    std::vector<unsigned char> bytes_;
    SAMPLE sample_{};
};

// One cycle of a sine of `period` frames at `amplitude`, rounded to multiples of `quantum`.
std::vector<int> sine_cycle(int period, int amplitude, int quantum = 1);
// Frames 0..n-1 rising by `slope` from `first`.
std::vector<int> ramp(int n, int first, int slope);

// The tests' tick procedure, installed through the backend: it counts its calls and runs
// `on_tick` (when set) with the number of the call, from 0.
extern std::function<void(int)> on_tick;
extern int ticks_run;
void test_tick(void);
void install_test_tick(long count); // resets the count and forgets on_tick

// The Allegro timer units in a tick of the given length.
constexpr long TIMER_HZ = 1193181;
// A 50 Hz tick: the player's default tempo.
constexpr long TICK_50HZ = 71590860 / (24 * 125);

// Runs `ticks` ticks and returns the audio.
std::vector<std::int16_t> render_ticks(trmod_render::Renderer &r, int ticks);
// One channel of interleaved stereo (0 left, 1 right).
std::vector<int> channel(const std::vector<std::int16_t> &stereo, int which);
// Largest absolute level.
int peak(const std::vector<int> &signal);
// Root mean square level.
double rms(const std::vector<int> &signal);
// Frequency in Hz from the rising zero crossings; 0 with fewer than two.
double zero_crossing_frequency(const std::vector<int> &signal, int rate);

#endif
