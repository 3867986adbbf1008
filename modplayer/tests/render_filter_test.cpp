// The software voices' resonant low-pass filter, heard through the renderer: what it takes away, what
// resonance adds, and that a voice without it sounds exactly as before.
#include "render_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using trmod_render::Renderer;

namespace {

constexpr int RATE = 44100;
// Ticks left out of a level measurement while the filter settles.
constexpr int SETTLE_TICKS = 10;
constexpr int TICKS = 50;

void set_filter(int voice, int cutoff, int resonance) {
    ASSERT_NE(trmod_backend_extras, nullptr);
    trmod_backend_extras->set_filter(voice, cutoff, resonance);
}

// One voice looping a sine of `period` frames played at `frequency` Hz, panned left, with `setup`
// run on the voice before it starts; the left channel of `ticks` ticks.
std::vector<int> render_tone(int period, int amplitude, int frequency, int ticks,
                             const std::function<void(int)> &setup) {
    Renderer r(RATE);
    install_test_tick(TICK_50HZ);
    TestSample s(16, sine_cycle(period, amplitude), RATE);
    const int v = trmod_backend->allocate(s.get());
    trmod_backend->set_frequency(v, frequency);
    trmod_backend->set_playmode(v, PLAYMODE_LOOP);
    trmod_backend->set_pan(v, 0);
    setup(v);
    trmod_backend->start(v);
    return channel(render_ticks(r, ticks), 0);
}

// The RMS level of a filtered tone over that of the same tone unfiltered, once the filter has settled.
double filter_gain(int period, int amplitude, int frequency, int cutoff, int resonance) {
    const auto settled = [](const std::vector<int> &left) {
        return rms(std::vector<int>(left.begin() + left.size() * SETTLE_TICKS / TICKS, left.end()));
    };
    const double plain = settled(render_tone(period, amplitude, frequency, TICKS, [](int) {}));
    const double filtered = settled(
        render_tone(period, amplitude, frequency, TICKS, [&](int v) { set_filter(v, cutoff, resonance); }));
    return filtered / plain;
}

struct Band {
    const char *name;
    int period; // frames of the sine played at 44100 Hz: a tone of 44100 / period Hz
    double low, high;
};

// Cutoff 48 is 110 x 2^1.25 = 261.6 Hz; without resonance the formula's response is 1.065 at 100 Hz
// and 0.0036 (-49 dB) at 4410 Hz.
const Band BANDS[] = {
    {"low_tone_passes", 441, 0.95, 1.15},
    {"high_tone_is_taken_away", 10, 0.0, 0.01},
};

class FilterBand : public ::testing::TestWithParam<Band> {};

TEST_P(FilterBand, LowCutoffKeepsOnlyTheLowTone) {
    const Band &c = GetParam();
    const double gain = filter_gain(c.period, 20000, RATE, 48, 0);
    EXPECT_GE(gain, c.low);
    EXPECT_LE(gain, c.high);
}

INSTANTIATE_TEST_SUITE_P(RenderFilter, FilterBand, ::testing::ValuesIn(BANDS),
                         [](const auto &info) { return std::string(info.param.name); });

// Cutoff 96 is 523.25 Hz. There, each 32 steps of resonance take 6 dB off the damping and double the
// level (the formula's response: 0.93, 1.86, 3.71, 7.39, 14.4); two octaves lower the level stays
// within 1.03 to 1.07 whatever the resonance.
TEST(RenderFilter, ResonanceRaisesTheLevelAtTheCutoffOnly) {
    const int at_cutoff = 33488; // Hz for a 64-frame cycle: a 523.25 Hz tone
    const int two_octaves_down = 8372;
    double previous = 0;
    for (int resonance : {0, 32, 64, 96, 127}) {
        const double gain = filter_gain(64, 2000, at_cutoff, 96, resonance);
        if (resonance == 0) {
            EXPECT_NEAR(gain, 0.93, 0.05);
        } else {
            EXPECT_NEAR(gain / previous, 2.0, 0.15) << "resonance " << resonance;
        }
        previous = gain;
        EXPECT_NEAR(filter_gain(64, 2000, two_octaves_down, 96, resonance), 1.05, 0.04)
            << "resonance " << resonance;
    }
}

struct Mode {
    const char *name;
    int playmode;
};

const Mode MODES[] = {
    {"one_shot", PLAYMODE_PLAY},
    {"forward_loop", PLAYMODE_LOOP},
    {"ping_pong", PLAYMODE_LOOP | PLAYMODE_BIDIR},
};

class FilterOff : public ::testing::TestWithParam<Mode> {};

// Cutoff -1 puts the voice back on the mixer's unfiltered path: from the tick it is taken off, and
// when it is taken off before the voice plays, the output is that of a voice never filtered, level for
// level.
TEST_P(FilterOff, GivesBackTheExactUnfilteredOutput) {
    std::vector<int> levels;
    const std::vector<int> cycle = sine_cycle(20, 20000);
    for (int i = 0; i < 4000; ++i) levels.push_back(cycle[i % cycle.size()]);
    TestSample s(16, levels, RATE);
    s.set_loop(500, 3000);
    // The sample's 4000 frames last 6.6 ticks: the one-shot still plays in the sixth.
    const auto render = [&](const std::function<void(int)> &before, const std::function<void(int)> &halfway) {
        Renderer r(RATE);
        install_test_tick(TICK_50HZ);
        const int v = trmod_backend->allocate(s.get());
        trmod_backend->set_frequency(v, 30011);
        trmod_backend->set_playmode(v, GetParam().playmode);
        trmod_backend->set_pan(v, 90);
        before(v);
        trmod_backend->start(v);
        std::vector<std::int16_t> out = render_ticks(r, 3);
        halfway(v);
        const std::vector<std::int16_t> rest = render_ticks(r, 3);
        out.insert(out.end(), rest.begin(), rest.end());
        return std::make_pair(out, out.size() - rest.size());
    };
    const auto nothing = [](int) {};
    const auto plain = render(nothing, nothing);
    const auto switched = render([](int v) { set_filter(v, 40, 100); }, [](int v) { set_filter(v, -1, 0); });
    const auto undone = render(
        [](int v) {
            set_filter(v, 40, 100);
            set_filter(v, -1, 0);
        },
        nothing);

    const std::size_t half = plain.second;
    ASSERT_EQ(switched.second, half);
    ASSERT_GT(peak(channel(plain.first, 0)), 5000);
    EXPECT_FALSE(std::equal(plain.first.begin(), plain.first.begin() + half, switched.first.begin()));
    EXPECT_TRUE(std::equal(plain.first.begin() + half, plain.first.end(), switched.first.begin() + half,
                           switched.first.end()));
    EXPECT_EQ(undone.first, plain.first);
}

INSTANTIATE_TEST_SUITE_P(RenderFilter, FilterOff, ::testing::ValuesIn(MODES),
                         [](const auto &info) { return std::string(info.param.name); });

// A voice handed out again, by reallocate or by a new allocate, starts unfiltered; turned on again, its
// filter starts from silence, as on a fresh voice.
TEST(RenderFilter, ReallocatedVoiceStartsUnfiltered) {
    const std::vector<int> tone = sine_cycle(10, 20000);
    const auto start = [](int v) {
        trmod_backend->set_playmode(v, PLAYMODE_LOOP);
        trmod_backend->start(v);
    };
    const auto fresh = [&](bool filtered) {
        Renderer r(RATE);
        install_test_tick(TICK_50HZ);
        TestSample s(16, tone, RATE);
        const int v = trmod_backend->allocate(s.get());
        if (filtered) set_filter(v, 30, 60);
        start(v);
        return render_ticks(r, 4);
    };
    const std::vector<std::int16_t> plain = fresh(false);
    const std::vector<std::int16_t> filtered = fresh(true);
    ASSERT_LT(peak(channel(filtered, 0)) * 20, peak(channel(plain, 0)));

    // Tick lengths carry fractions of a frame from tick to tick: compare what both renders cover.
    const auto same_start = [](const std::vector<std::int16_t> &a, const std::vector<std::int16_t> &b) {
        const std::size_t n = std::min(a.size(), b.size());
        return n > a.size() * 3 / 4 && std::equal(a.begin(), a.begin() + n, b.begin());
    };
    Renderer r(RATE);
    install_test_tick(TICK_50HZ);
    TestSample s(16, tone, RATE);
    const int v = trmod_backend->allocate(s.get());
    set_filter(v, 30, 60);
    start(v);
    render_ticks(r, 2);

    trmod_backend->reallocate(v, s.get());
    start(v);
    EXPECT_TRUE(same_start(plain, render_ticks(r, 4)));

    trmod_backend->reallocate(v, s.get());
    set_filter(v, 30, 60);
    start(v);
    EXPECT_TRUE(same_start(filtered, render_ticks(r, 4)));

    trmod_backend->deallocate(v);
    ASSERT_EQ(trmod_backend->allocate(s.get()), v);
    start(v);
    EXPECT_TRUE(same_start(plain, render_ticks(r, 4)));
}

TEST(RenderFilter, RendererInstallsItsFilterTableAndRestoresThePrevious) {
    static const TRMOD_BACKEND_EXTRAS other = {[](int, int, int) {}, [](int) {}};
    trmod_set_backend_extras(&other);
    {
        Renderer r;
        EXPECT_NE(trmod_backend_extras, nullptr);
        EXPECT_NE(trmod_backend_extras, &other);
    }
    EXPECT_EQ(trmod_backend_extras, &other);
    trmod_set_backend_extras(nullptr);
}

} // namespace
