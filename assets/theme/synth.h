// Building blocks of the theme's instruments: a deterministic noise source, band-limited
// periodic waves that loop seamlessly, and the conversion of floating-point signals to samples.
#pragma once

#include "theme/xm_writer.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace theme {

// xorshift32: the same noise on every machine and every run.
class NoiseSource {
  public:
    explicit NoiseSource(std::uint32_t seed) : state_(seed ? seed : 1) {}
    // Uniform in [-1, 1).
    float next();

  private:
    std::uint32_t state_;
};

// One oscillator of a looped wave: `cycles` whole periods of its fundamental fit the loop, so
// oscillators with neighbouring cycle counts beat slowly against each other (a chorus) and the
// loop still joins without a seam.
struct Oscillator {
    int cycles = 1;
    float gain = 1.0f;
    // Amplitude of harmonic h (1, 2, ...); 0 leaves it out.
    std::function<float(int)> harmonic;
    int harmonics = 16;
};

// Sums the oscillators over `length` frames; every harmonic completes whole periods in it.
std::vector<float> additive_loop(int length, const std::vector<Oscillator> &oscillators);

// Scales a signal so that its peak is `peak` (0..1) and converts it to 16-bit frames.
std::vector<std::int16_t> normalised_frames(const std::vector<float> &signal, float peak);

// Linear fades over the first and last `frames` frames, so a one-shot sound starts and stops
// without a click.
void fade_edges(std::vector<float> &signal, int frames);

// Relative note and finetune that make C-4 (note 49) play the sample at `rate` frames per second.
void tune_sample(xm::Sample &sample, double rate);

// The rate at which a loop holding `cycles` periods in `length` frames sounds middle C.
double middle_c_rate(int length, int cycles);

} // namespace theme
