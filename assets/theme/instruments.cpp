#include "theme/instruments.h"

#include "theme/synth.h"

#include <cmath>

namespace theme {

namespace {

constexpr double two_pi = 6.283185307179586;
constexpr double drum_rate = 44100.0;
constexpr int click_guard = 44; // 1 ms of fade at each end of a one-shot drum

// Sample peaks leave headroom: eight channels add up.
constexpr float drum_peak = 0.95f;
constexpr float tone_peak = 0.9f;

int frames_for(double seconds) {
    return static_cast<int>(seconds * drum_rate);
}

xm::Sample drum_sample(const char *name, std::vector<float> signal, std::uint8_t volume,
                       std::uint8_t panning) {
    fade_edges(signal, click_guard);
    xm::Sample s;
    s.name = name;
    s.frames = normalised_frames(signal, drum_peak);
    s.volume = volume;
    s.panning = panning;
    tune_sample(s, drum_rate);
    return s;
}

// A wave that loops over its whole length; it sounds middle C at C-4.
xm::Sample looped_sample(const char *name, int length, int cycles, const std::vector<Oscillator> &oscillators,
                         std::uint8_t volume, std::uint8_t panning) {
    xm::Sample s;
    s.name = name;
    s.frames = normalised_frames(additive_loop(length, oscillators), tone_peak);
    s.loop = xm::Loop::forward;
    s.loop_start = 0;
    s.loop_length = static_cast<std::uint32_t>(length);
    s.volume = volume;
    s.panning = panning;
    tune_sample(s, middle_c_rate(length, cycles));
    return s;
}

xm::Envelope envelope(std::vector<xm::EnvelopePoint> points, int sustain = -1) {
    xm::Envelope e;
    e.points = std::move(points);
    e.sustain = sustain;
    return e;
}

xm::Instrument instrument(const char *name, xm::Sample sample, xm::Envelope volume, std::uint16_t fadeout) {
    xm::Instrument in;
    in.name = name;
    in.samples.push_back(std::move(sample));
    in.volume_envelope = std::move(volume);
    in.fadeout = fadeout;
    return in;
}

// A sine that falls from a thump to a low boom, with a short noise click on top.
std::vector<float> kick_signal() {
    NoiseSource noise(0x6b1c4);
    std::vector<float> out(frames_for(0.38));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); i++) {
        const double t = i / drum_rate;
        const double hz = 46.0 + 130.0 * std::exp(-t / 0.032);
        phase += two_pi * hz / drum_rate;
        const double body = std::sin(phase) * std::exp(-t / 0.2);
        const double click = 0.35 * noise.next() * std::exp(-t / 0.0025);
        out[i] = static_cast<float>(std::tanh(1.8 * (body + click)));
    }
    return out;
}

// Two damped tones for the drum shell and a longer burst of brightened noise for the wires.
std::vector<float> snare_signal() {
    NoiseSource noise(0x5a4e);
    std::vector<float> out(frames_for(0.28));
    float previous = 0.0f;
    float smooth = 0.0f;
    for (std::size_t i = 0; i < out.size(); i++) {
        const double t = i / drum_rate;
        const double shell = 0.55 * std::sin(two_pi * 185.0 * t) * std::exp(-t / 0.045) +
                             0.3 * std::sin(two_pi * 330.0 * t) * std::exp(-t / 0.025);
        const float white = noise.next();
        const float bright = white - previous; // a first difference lifts the highs
        previous = white;
        smooth += 0.6f * (bright - smooth); // and a gentle low-pass takes the hiss off
        out[i] = static_cast<float>(shell + 0.8 * smooth * std::exp(-t / 0.085));
    }
    return out;
}

// Metallic squares at unrelated pitches plus noise, both high-passed; `decay` sets open or closed.
std::vector<float> hat_signal(double seconds, double decay, std::uint32_t seed) {
    static const double partials[] = {405.0, 608.0, 739.0, 1045.0, 1080.0, 1600.0};
    NoiseSource noise(seed);
    std::vector<float> out(frames_for(seconds));
    float x1 = 0.0f, x2 = 0.0f;
    for (std::size_t i = 0; i < out.size(); i++) {
        const double t = i / drum_rate;
        double metal = 0.0;
        for (double hz : partials) metal += std::sin(two_pi * hz * 4.0 * t) > 0.0 ? 1.0 : -1.0;
        const float x = static_cast<float>(0.08 * metal) + noise.next();
        const float high = x - 2.0f * x1 + x2; // second difference: only the top of the spectrum
        x2 = x1;
        x1 = x;
        out[i] = static_cast<float>(high * std::exp(-t / decay));
    }
    return out;
}

float saw(int h) {
    return (h % 2 ? 1.0f : -1.0f) / h;
}

float low_pass(int h, double corner) {
    return static_cast<float>(1.0 / (1.0 + (h / corner) * (h / corner)));
}

xm::Sample bass_sample() {
    const Oscillator body{1, 1.0f, [](int h) { return saw(h) * low_pass(h, 7.0); }, 48};
    const Oscillator sub{1, 0.6f, [](int h) { return h == 1 ? 1.0f : 0.0f; }, 1};
    return looped_sample("bass", 256, 1, {body, sub}, 46, 128);
}

// Two saws 200 and 201 periods to the loop: a slow chorus that repeats every loop.
xm::Sample lead_sample(const char *name, std::uint8_t volume, std::uint8_t panning) {
    const auto bright_saw = [](int h) { return saw(h) * low_pass(h, 10.0); };
    const Oscillator a{200, 1.0f, bright_saw, 15};
    const Oscillator b{201, 0.8f, bright_saw, 15};
    return looped_sample(name, 128 * 200, 200, {a, b}, volume, panning);
}

// A pulse of a quarter duty cycle: the hollow, reedy voice of old arcade chips.
xm::Sample arp_sample() {
    const Oscillator pulse{1, 1.0f,
                           [](int h) { return static_cast<float>(std::sin(0.25 * 3.14159265 * h) / h); }, 14};
    return looped_sample("arp", 128, 1, {pulse}, 30, 170);
}

// Root, fifth and octave, each a pair of soft saws a few cents apart; it fits major and minor chords.
xm::Sample pad_sample() {
    const auto soft_saw = [](int h) { return saw(h) * low_pass(h, 3.0); };
    std::vector<Oscillator> voices;
    for (int cycles : {128, 192, 256}) {
        const float gain = cycles == 128 ? 1.0f : cycles == 192 ? 0.7f : 0.45f;
        voices.push_back({cycles, gain, soft_saw, 10});
        voices.push_back({cycles + 1, gain, soft_saw, 10});
    }
    return looped_sample("pad", 128 * 128, 128, voices, 36, 128);
}

} // namespace

std::vector<xm::Instrument> make_instruments() {
    std::vector<xm::Instrument> all;
    all.push_back(instrument("kick", drum_sample("kick", kick_signal(), 64, 128),
                             envelope({{0, 64}, {14, 64}, {22, 0}}), 4096));
    all.push_back(instrument("snare", drum_sample("snare", snare_signal(), 50, 116),
                             envelope({{0, 64}, {12, 64}, {16, 0}}), 4096));
    all.push_back(instrument("closed hat", drum_sample("closed hat", hat_signal(0.07, 0.018, 0x4a7), 30, 156),
                             envelope({{0, 64}, {3, 56}, {5, 0}}), 4096));
    all.push_back(instrument("open hat", drum_sample("open hat", hat_signal(0.45, 0.15, 0x0be), 24, 156),
                             envelope({{0, 64}, {16, 48}, {24, 0}}), 4096));
    // Plucked: a fast fall to a held level while the key is down, then a quick release.
    all.push_back(
        instrument("bass", bass_sample(), envelope({{0, 64}, {6, 50}, {24, 38}, {32, 0}}, 2), 1536));
    all.push_back(instrument("lead", lead_sample("lead", 54, 108),
                             envelope({{0, 0}, {2, 64}, {12, 52}, {36, 0}}, 2), 768));
    // No sustain: every arpeggio note dies away by itself.
    all.push_back(
        instrument("arp", arp_sample(), envelope({{0, 64}, {6, 44}, {24, 26}, {60, 10}, {96, 0}}), 2048));
    // A slow swell to the held level, and a long release after key off.
    all.push_back(instrument("pad", pad_sample(),
                             envelope({{0, 6}, {40, 36}, {100, 54}, {160, 60}, {250, 0}}, 3), 256));
    all.push_back(instrument("echo", lead_sample("echo", 26, 176),
                             envelope({{0, 0}, {4, 56}, {16, 46}, {40, 0}}, 2), 768));
    return all;
}

} // namespace theme
