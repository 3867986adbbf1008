/*
 * Turns a cutoff and resonance into the filter's coefficients, converts them to the fixed-point
 * form that filter_level reads, and switches a voice's filter on or off.
 */
#include "resonant_filter.h"

#include <cmath>

namespace trmod_render {

namespace {

constexpr double PI = 3.14159265358979323846;

// Scales by 2^FILTER_BITS and rounds to nearest: 0.5 becomes 8388608.
std::int32_t fixed(double x) {
    return static_cast<std::int32_t>(std::lround(std::ldexp(x, FILTER_BITS)));
}

} // namespace

double filter_frequency(int cutoff, int rate) {
    // Cutoff 0 gives 110 x 2^0.25, about 130.8 Hz.
    const double hz = 110.0 * std::exp2(0.25 + std::clamp(cutoff, 0, MAX_CUTOFF) / 48.0);
    return std::min(hz, std::max(rate, 1) / 2.0);
}

FilterCoefficients filter_coefficients(int cutoff, int resonance, int rate) {
    const double r = std::max(rate, 1) / (2 * PI * filter_frequency(cutoff, rate));
    const double k = std::pow(10.0, -std::clamp(resonance, 0, MAX_RESONANCE) * 24.0 / (128.0 * 20.0));
    const double d = k * r + k - 1;
    const double e = r * r;
    const double n = 1 + d + e;
    return FilterCoefficients{1 / n, (d + 2 * e) / n, -e / n};
}

void set_voice_filter(VoiceFilter &f, int cutoff, int resonance, int rate) {
    // Coefficients and memory are left as they are; the memory is cleared when the filter next
    // goes on.
    if (cutoff < 0) {
        f.on = false;
        return;
    }
    const FilterCoefficients c = filter_coefficients(cutoff, resonance, rate);
    f.b0 = fixed(c.b0);
    f.b1 = fixed(c.b1);
    f.a0 = (std::int32_t{1} << FILTER_BITS) - f.b0 - f.b1;
    // Retuning a filter that is already on keeps its last two outputs.
    if (!f.on) f.y1 = f.y2 = 0;
    f.on = true;
}

} // namespace trmod_render
