#include "xm_auto_vibrato.h"

#include "sine_wave.h"
#include "trmod.h"

#include <array>

namespace {

constexpr int WAVE_PEAK = 64;
constexpr int FULL_DEPTH_UNIT = 256; // depth is kept in 256ths, so that a long sweep still grows

struct AutoVibrato {
    unsigned char phase = 0; // a whole wave is 256
    int depth = 0;           // in 256ths of the sample's depth unit, while sweeping
};

std::array<AutoVibrato, TRMOD_MAX_CHANNELS> vibratos;

// The wave's value at a phase, -64..64; a positive value lowers the pitch (a longer period).
int wave(int type, unsigned char phase) {
    constexpr int SQUARE = 1, RAMP_UP = 2, RAMP_DOWN = 3;
    constexpr int HALF = 128;
    switch (type) {
    case SQUARE:
        return phase & HALF ? WAVE_PEAK : -WAVE_PEAK;
    case RAMP_UP:
        return ((WAVE_PEAK + phase / 2) & (HALF - 1)) - WAVE_PEAK;
    case RAMP_DOWN:
        return ((WAVE_PEAK - phase / 2) & (HALF - 1)) - WAVE_PEAK;
    default: // the sine, which raises the pitch first
        return -sine_wave[phase];
    }
}

} // namespace

void start_ft2_auto_vibrato(int ch) {
    vibratos[ch] = AutoVibrato{};
}

void reset_ft2_auto_vibratos() {
    vibratos.fill(AutoVibrato{});
}

int ft2_auto_vibrato_period(int ch, int period) {
    const CHANNEL_INFO &c = ci[ch];
    if (c.sample < 0 || c.sample >= of->no_sample) return period;
    const SAMPLE_INFO &s = of->si[c.sample];
    if (s.vibrato_depth == 0) return period;
    AutoVibrato &v = vibratos[ch];
    const int full = s.vibrato_depth * FULL_DEPTH_UNIT;
    int depth = full;
    if (s.vibrato_sweep != 0) {
        const int step = full / s.vibrato_sweep;
        if (c.keyoff == 0 && v.depth <= full) v.depth += step;
        depth = v.depth > full ? full : (c.keyoff != 0 ? step : v.depth);
    }
    v.phase = static_cast<unsigned char>(v.phase + s.vibrato_rate);
    // Whole periods, the fraction dropped towards zero.
    const int delta = wave(s.vibrato_type, v.phase) * depth / FULL_DEPTH_UNIT / WAVE_PEAK;
    return period + delta;
}
