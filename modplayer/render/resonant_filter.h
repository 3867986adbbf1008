// The resonant low-pass filter that Impulse Tracker puts on a voice: its coefficients from the cutoff
// and resonance, and one voice's levels through it.
#ifndef TRMOD_RENDER_RESONANT_FILTER_H
#define TRMOD_RENDER_RESONANT_FILTER_H

#include <algorithm>
#include <cstdint>

namespace trmod_render {

// The backend's cutoff: Impulse Tracker's 0..127 doubled and moved by the filter envelope, 1/48 octave
// a step. Resonance 0..127.
constexpr int MAX_CUTOFF = 255;
constexpr int MAX_RESONANCE = 127;

// y[n] = a0 x[n] + b0 y[n-1] + b1 y[n-2]: two poles, no zeros, a gain of 1 at 0 Hz (a0 + b0 + b1 = 1).
struct FilterCoefficients {
    double a0, b0, b1;
};

// The cutoff in Hz: 110 x 2^(0.25 + cutoff / 48), at most half of `rate`.
double filter_frequency(int cutoff, int rate);

// Impulse Tracker's coefficients for an output of `rate` Hz (the rate at which the filtered levels come
// out, which is the renderer's output rate, not the sample's). With r = rate / (2 pi frequency) and the
// damping k = 10^(-resonance * 24 / (128 * 20)) (each step of resonance takes 0.1875 dB off it):
// d = k r + k - 1, e = r^2, a0 = 1 / (1 + d + e), b0 = (d + 2e) / (1 + d + e), b1 = -e / (1 + d + e).
// Out-of-range arguments are clamped.
FilterCoefficients filter_coefficients(int cutoff, int resonance, int rate);

// A voice's filter works in integers, as the rest of the mixer does: coefficients with FILTER_BITS
// fraction bits, past outputs with FILTER_STATE_BITS below a 16-bit level. Those finer outputs keep
// the recursion from settling short of its input: at a low cutoff a0 is tiny, and outputs rounded to
// whole levels could stay hundreds of levels away from a steady input.
constexpr int FILTER_BITS = 24;
constexpr int FILTER_STATE_BITS = 16;
constexpr std::int64_t FILTER_STATE_ONE = std::int64_t{1} << FILTER_STATE_BITS;

// One voice's filter: whether it is on, its coefficients and its last two outputs.
struct VoiceFilter {
    bool on;
    std::int32_t a0, b0, b1; // FILTER_BITS fraction bits
    std::int64_t y1, y2;     // FILTER_STATE_BITS fraction bits
};

// Sets the voice's filter as the backend's set_filter asks: cutoff -1 (any negative) takes it off; else
// the coefficients for `rate`, and the memory starts at silence when the filter was off. a0 is taken
// as 1 - b0 - b1 of the rounded b0 and b1, which the formula makes equal, so that a steady level comes
// through unchanged whatever the rounding.
void set_voice_filter(VoiceFilter &f, int cutoff, int resonance, int rate);

// Past outputs are read back clipped to twice the 16-bit range, as the tracker's mixer does: near half
// the output rate a strong resonance puts a pole outside the unit circle, and the clip keeps it bounded.
constexpr std::int64_t FILTER_MEMORY_MIN = -65536 * FILTER_STATE_ONE;
constexpr std::int64_t FILTER_MEMORY_MAX = 65534 * FILTER_STATE_ONE;

// One 16-bit level through the filter, rounded to a whole level. With the clip, the result stays within
// 20 bits, and every product and sum within 60.
inline int filter_level(VoiceFilter &f, int x) {
    const std::int64_t y1 = std::clamp(f.y1, FILTER_MEMORY_MIN, FILTER_MEMORY_MAX);
    const std::int64_t y2 = std::clamp(f.y2, FILTER_MEMORY_MIN, FILTER_MEMORY_MAX);
    const std::int64_t sum = f.a0 * (x * FILTER_STATE_ONE) + f.b0 * y1 + f.b1 * y2;
    const std::int64_t y = (sum + (std::int64_t{1} << (FILTER_BITS - 1))) >> FILTER_BITS;
    f.y2 = f.y1;
    f.y1 = y;
    return static_cast<int>((y + FILTER_STATE_ONE / 2) >> FILTER_STATE_BITS);
}

} // namespace trmod_render

#endif
