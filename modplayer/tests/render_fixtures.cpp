/*
 * Builds the renderer tests' inputs and measurements. TestSample turns signed levels into an
 * Allegro SAMPLE that owns its data, and sine_cycle and ramp make the level lists. A global tick
 * procedure counts timer calls and hands each to on_tick. The remaining functions turn rendered
 * stereo into channels, peaks, RMS levels and frequencies. install_test_tick goes through
 * trmod_backend, so a backend must be set before it is called.
 */
#include "render_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TestSample::TestSample(int bits, const std::vector<int> &values, int freq) {
    const std::size_t width = bits == 16 ? 2 : 1;
    // Never empty, so that a zero-length sample still has a real address, as the player's own has.
    bytes_.resize(std::max<std::size_t>(1, values.size() * width));
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The offset maps -32768 to 0, 0 to 32768 and 32767 to 65535. At 8 bits only the high byte
        // is kept, so 0 is stored as 128.
        const unsigned level = static_cast<unsigned>(values[i] + 32768);
        if (width == 2) {
            const std::uint16_t v = static_cast<std::uint16_t>(level);
            // The bytes are copied in the host's byte order.
            std::copy_n(reinterpret_cast<const unsigned char *>(&v), 2, &bytes_[2 * i]);
        } else {
            bytes_[i] = static_cast<unsigned char>(level >> 8);
        }
    }
    sample_.bits = bits;
    sample_.stereo = 0;
    sample_.freq = freq;
    sample_.priority = 128;
    // An empty list gives len 0, while the data pointer still points at the one reserved byte.
    sample_.len = values.size();
    sample_.loop_start = 0;
    sample_.loop_end = values.size();
    sample_.data = bytes_.data();
}

void TestSample::set_loop(unsigned long start, unsigned long end) {
    sample_.loop_start = start;
    sample_.loop_end = end;
}

std::vector<int> sine_cycle(int period, int amplitude, int quantum) {
    std::vector<int> v(period);
    for (int i = 0; i < period; ++i) {
        const double x = amplitude * std::sin(2 * M_PI * i / period);
        // Rounds to a multiple of quantum. With amplitude 100 and quantum 8, a value of 50 becomes
        // 6.25, then 6, then 48.
        v[i] = static_cast<int>(std::lround(x / quantum)) * quantum;
    }
    return v;
}

std::vector<int> ramp(int n, int first, int slope) {
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i) v[i] = first + i * slope;
    return v;
}

std::function<void(int)> on_tick;
int ticks_run = 0;

// The first call passes 0 to on_tick, and afterwards ticks_run holds the number of calls.
void test_tick(void) {
    const int n = ticks_run++;
    if (on_tick) on_tick(n);
}

void install_test_tick(long count) {
    ticks_run = 0;
    // Forgetting on_tick keeps a callback set by an earlier render from firing on this one.
    on_tick = nullptr;
    trmod_backend->install_timer(test_tick, count);
}

std::vector<std::int16_t> render_ticks(trmod_render::Renderer &r, int ticks) {
    std::vector<std::int16_t> out;
    // Each step appends one tick's interleaved frames to out.
    for (int i = 0; i < ticks; ++i) r.step(&out);
    return out;
}

std::vector<int> channel(const std::vector<std::int16_t> &stereo, int which) {
    std::vector<int> v;
    for (std::size_t i = which; i < stereo.size(); i += 2) v.push_back(stereo[i]);
    return v;
}

int peak(const std::vector<int> &signal) {
    int p = 0;
    for (int x : signal) p = std::max(p, std::abs(x));
    return p;
}

double rms(const std::vector<int> &signal) {
    double sum = 0;
    for (int x : signal) sum += static_cast<double>(x) * x;
    // An empty signal gives 0 rather than dividing by zero.
    return signal.empty() ? 0.0 : std::sqrt(sum / signal.size());
}

double zero_crossing_frequency(const std::vector<int> &signal, int rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < signal.size(); ++i) {
        // Only rising crossings count: the previous frame negative and this one at or above 0.
        if (signal[i - 1] >= 0 || signal[i] < 0) continue;
        // Where the line between the two frames meets zero.
        const double at = (i - 1) + static_cast<double>(-signal[i - 1]) / (signal[i] - signal[i - 1]);
        if (crossings++ == 0) first = at;
        last = at;
    }
    // There are crossings - 1 whole cycles between the first and last crossing. For example, 3
    // crossings 200 frames apart at 44100 Hz give 2 x 44100 / 200 = 441 Hz.
    return crossings < 2 ? 0.0 : (crossings - 1) * static_cast<double>(rate) / (last - first);
}
