/*
 * Synthesises instrument material: deterministic xorshift noise, additive sine loops whose
 * harmonics all close exactly within the loop, edge fades, and conversion to peak-normalised
 * 16-bit frames. middle_c_rate gives the playback rate at which a loop sounds middle C, and
 * tune_sample turns that rate into an XM sample's relative note and finetune.
 */
#include "theme/synth.h"

#include <algorithm>
#include <cmath>

namespace theme {

namespace {
constexpr double two_pi = 6.283185307179586;
constexpr double xm_middle_c_rate = 8363.0; // frames per second that C-4 plays with no tuning
constexpr double middle_c_hz = 261.6255653;
} // namespace

float NoiseSource::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

std::vector<float> additive_loop(int length, const std::vector<Oscillator> &oscillators) {
    std::vector<float> out(static_cast<std::size_t>(length), 0.0f);
    for (const Oscillator &osc : oscillators) {
        for (int h = 1; h <= osc.harmonics; h++) {
            const long periods = static_cast<long>(osc.cycles) * h;
            // Harmonics ascend, so the first harmonic with at least length/2 periods ends the
            // loop. For example, length 100 and cycles 10 keep harmonics 1 to 4.
            if (2 * periods >= length) break; // the loop cannot hold this harmonic
            const float amplitude = osc.gain * osc.harmonic(h);
            if (amplitude == 0.0f) continue;
            const double step = two_pi * static_cast<double>(periods) / length;
            for (int n = 0; n < length; n++) out[n] += amplitude * static_cast<float>(std::sin(step * n));
        }
    }
    return out;
}

std::vector<std::int16_t> normalised_frames(const std::vector<float> &signal, float peak) {
    float largest = 0.0f;
    for (float v : signal) largest = std::max(largest, std::fabs(v));
    // An all-zero signal gets scale 0, so every frame is 0 and nothing divides by zero.
    const float scale = largest > 0.0f ? peak * 32767.0f / largest : 0.0f;
    std::vector<std::int16_t> frames;
    frames.reserve(signal.size());
    for (float v : signal) frames.push_back(static_cast<std::int16_t>(std::lround(v * scale)));
    return frames;
}

void fade_edges(std::vector<float> &signal, int frames) {
    const int n = static_cast<int>(signal.size());
    // Capping the span at half the signal keeps the two fades from overlapping.
    const int span = std::min(frames, n / 2);
    for (int i = 0; i < span; i++) {
        const float gain = static_cast<float>(i) / span;
        signal[i] *= gain;
        signal[n - 1 - i] *= gain;
    }
}

void tune_sample(xm::Sample &sample, double rate) {
    const double semitones = 12.0 * std::log2(rate / xm_middle_c_rate);
    const long note = std::lround(semitones);
    // Rounding the note first keeps the fine fraction within ±0.5 semitone, which is ±64 steps of
    // 1/128. For example, a rate of 16726 gives 12 semitones with finetune 0.
    const long fine = std::lround((semitones - note) * 128.0);
    sample.relative_note = static_cast<std::int8_t>(std::clamp(note, -96L, 95L));
    sample.finetune = static_cast<std::int8_t>(std::clamp(fine, -128L, 127L));
}

double middle_c_rate(int length, int cycles) {
    // A loop played at rate r sounds r × cycles / length Hz. For example, length 1000 and cycles 4
    // give about 65406 frames per second.
    return middle_c_hz * length / cycles;
}

} // namespace theme
