#include "samples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int rate = 22050;
constexpr double pi = 3.141592653589793;
constexpr double two_pi = 2.0 * pi;

using Wave = std::vector<double>;

int samples_for(double seconds) {
    return static_cast<int>(std::lround(seconds * rate));
}

// Deterministic white noise in [-1, 1), so a rebuild writes the same bytes.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t state_;
};

// One-pole low-pass whose cutoff may change from sample to sample.
class LowPass {
  public:
    double step(double in, double cutoff_hz) {
        const double a = 1.0 - std::exp(-two_pi * cutoff_hz / rate);
        out_ += a * (in - out_);
        return out_;
    }

  private:
    double out_ = 0.0;
};

void normalise(Wave &w) {
    double peak = 0.0;
    for (double v : w) peak = std::max(peak, std::fabs(v));
    if (peak > 0.0)
        for (double &v : w) v /= peak;
}

// Raised-cosine fades over the first and last samples, so the sound starts and ends at
// silence and the player never hears a step.
std::vector<double> fade_window(int length, int fade_in, int fade_out) {
    std::vector<double> window(length, 1.0);
    for (int i = 0; i < fade_in && i < length; i++) window[i] = 0.5 - 0.5 * std::cos(pi * i / fade_in);
    for (int i = 0; i < fade_out && i < length; i++)
        window[length - 1 - i] *= 0.5 - 0.5 * std::cos(pi * i / fade_out);
    return window;
}

// Fades the wave, removes its DC offset in the shape of the fade (so the ends stay
// silent), scales it to `peak` of full scale and stores it as a 16-bit unsigned
// sample centred on 0x8000, the layout Allegro mixes.
SAMPLE *finish(Wave w, double fade_in_s, double fade_out_s, double peak) {
    const int length = static_cast<int>(w.size());
    const std::vector<double> window = fade_window(length, samples_for(fade_in_s), samples_for(fade_out_s));
    double sum = 0.0;
    double window_sum = 0.0;
    for (int i = 0; i < length; i++) {
        w[i] *= window[i];
        sum += w[i];
        window_sum += window[i];
    }
    const double offset = sum / window_sum;
    for (int i = 0; i < length; i++) w[i] -= offset * window[i];
    normalise(w);

    SAMPLE *spl = create_sample(16, 0, rate, length);
    if (!spl) return nullptr;
    auto *data = static_cast<std::uint16_t *>(spl->data);
    for (int i = 0; i < length; i++) {
        const long v = std::lround(w[i] * peak * 32767.0);
        data[i] = static_cast<std::uint16_t>(0x8000 + std::clamp(v, -32767L, 32767L));
    }
    return spl;
}

// A tone of roughly a trumpet's spectrum: harmonics falling off as 1/k, and faster still
// while the note is quiet, so that it opens up as it swells, like a blown horn. Harmonics
// stop below the Nyquist frequency so that nothing aliases.
double brass(double phase, double freq, double level) {
    const double brightness = 0.6 + 0.35 * level;
    double v = 0.0;
    double weight = 1.0;
    for (int k = 1; k * freq < rate * 0.45; k++) {
        v += weight * std::sin(k * phase) / k;
        weight *= brightness;
    }
    return v;
}

// Attack, short settle to a sustain level, release at the note's end.
double note_envelope(double t, double length) {
    constexpr double attack = 0.015;
    constexpr double settle = 0.08;
    constexpr double release = 0.04;
    double level = 1.0;
    if (t < attack)
        level = t / attack;
    else if (t < attack + settle)
        level = 1.0 - 0.25 * (t - attack) / settle;
    else
        level = 0.75;
    if (t > length - release) level *= std::max(0.0, (length - t) / release);
    return level;
}

} // namespace

// A square-ish tone sweeping down from 1600 Hz to 200 Hz while it dies away.
SAMPLE *make_shot_sample() {
    const int length = samples_for(0.2);
    Wave w(length);
    double phase = 0.0;
    for (int i = 0; i < length; i++) {
        const double t = static_cast<double>(i) / rate;
        const double freq = 1600.0 * std::pow(200.0 / 1600.0, t / 0.2);
        phase += two_pi * freq / rate;
        w[i] = std::tanh(3.0 * std::sin(phase)) * std::exp(-t * 14.0);
    }
    return finish(w, 0.002, 0.01, 0.9);
}

// A bright noise burst over a low rumble: noise darkening from 6 kHz down to 400 Hz,
// deep filtered noise, and a sine falling from 90 Hz to 35 Hz that carries the boom.
SAMPLE *make_rock_destroyed_sample() {
    const double seconds = 0.9;
    const int length = samples_for(seconds);
    Noise noise(0x5EED0001u);
    Wave burst(length), rumble(length), boom(length);
    LowPass burst_filter, rumble_filter1, rumble_filter2;
    double phase = 0.0;
    for (int i = 0; i < length; i++) {
        const double t = static_cast<double>(i) / rate;
        const double fall = t / seconds;
        burst[i] =
            burst_filter.step(noise.next(), 6000.0 * std::pow(400.0 / 6000.0, std::min(1.0, fall * 3.0))) *
            std::exp(-t / 0.07);
        rumble[i] = rumble_filter2.step(rumble_filter1.step(noise.next(), 160.0 - 120.0 * fall), 160.0) *
                    std::min(1.0, t / 0.01) * std::exp(-t / 0.3);
        phase += two_pi * (90.0 * std::pow(35.0 / 90.0, fall)) / rate;
        boom[i] = std::sin(phase) * std::min(1.0, t / 0.005) * std::exp(-t / 0.22);
    }
    normalise(burst);
    normalise(rumble);
    normalise(boom);
    Wave mix(length);
    for (int i = 0; i < length; i++) mix[i] = 0.6 * burst[i] + 0.5 * rumble[i] + 0.45 * boom[i];
    return finish(mix, 0.001, 0.03, 0.9);
}

// A crisp 10 ms tick: a fast-decaying 3.2 kHz ring with an overtone and a noise edge.
SAMPLE *make_button_click_sample() {
    const int length = samples_for(0.01);
    Noise noise(0x5EED0002u);
    Wave w(length);
    for (int i = 0; i < length; i++) {
        const double t = static_cast<double>(i) / rate;
        const double ring = std::sin(two_pi * 3200.0 * t) + 0.4 * std::sin(two_pi * 5300.0 * t);
        const double edge = t < 0.001 ? noise.next() : 0.0;
        w[i] = (ring + 0.5 * edge) * std::exp(-t / 0.0025);
    }
    return finish(w, 0.0005, 0.002, 0.85);
}

// A rising C major triad, short, short, long: C5 and E5 of 160 ms each, then G5 held
// with a gentle vibrato. An octave below doubles the melody for body.
SAMPLE *make_fanfare_sample() {
    struct Note {
        double start, length, freq;
    };
    static const Note notes[] = {
        {0.00, 0.18, 523.25}, // C5
        {0.16, 0.18, 659.26}, // E5
        {0.32, 1.18, 783.99}, // G5, held to the end
    };
    const int length = samples_for(1.5);
    Wave w(length, 0.0);
    for (const Note &n : notes) {
        const int first = samples_for(n.start);
        const int count = std::min(samples_for(n.length), length - first);
        double phase = 0.0;
        for (int i = 0; i < count; i++) {
            const double t = static_cast<double>(i) / rate;
            const double vibrato = t > 0.3 ? 1.0 + 0.006 * std::sin(two_pi * 5.5 * (t - 0.3)) : 1.0;
            const double freq = n.freq * vibrato;
            phase += two_pi * freq / rate;
            const double level = note_envelope(t, n.length);
            const double voice = brass(phase, freq, level) + 0.5 * brass(phase / 2.0, freq / 2.0, level);
            w[first + i] += voice * level;
        }
    }
    return finish(w, 0.002, 0.25, 0.88);
}

// A soft 5 ms tick: a rounder 1.4 kHz ring with a slower onset than the button click.
SAMPLE *make_key_click_sample() {
    const int length = samples_for(0.005);
    Wave w(length);
    for (int i = 0; i < length; i++) {
        const double t = static_cast<double>(i) / rate;
        w[i] = std::sin(two_pi * 1400.0 * t) * std::exp(-t / 0.0015);
    }
    return finish(w, 0.001, 0.0015, 0.7);
}
