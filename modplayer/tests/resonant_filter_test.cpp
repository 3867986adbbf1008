// Impulse Tracker's filter coefficients, and one voice's filter memory, without the renderer around them.
#include "resonant_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace trmod_render;

namespace {

struct Coefficients {
    const char *name;
    int cutoff, resonance, rate;
    double hz, a0, b0, b1;
};

// Worked out with a calculator from f = 110 x 2^(0.25 + cutoff / 48) (at most rate / 2),
// r = rate / (2 pi f), k = 10^(-resonance x 0.1875 / 20), d = k r + k - 1, e = r^2, then
// a0 = 1 / (1 + d + e), b0 = (d + 2e) / (1 + d + e), b1 = -e / (1 + d + e).
const Coefficients COEFFICIENTS[] = {
    // r = 53.654795, k = 1, d = 53.654795, e = 2878.836989
    {"lowest", 0, 0, 44100, 130.812783, 3.40890677e-4, 1.98102780, -0.981368691},
    // r = 14.599944, k = 0.501187 (-6 dB), d = 6.818493, e = 213.158368
    {"c5_at_48k", 96, 32, 48000, 523.251131, 4.52536069e-3, 1.96009314, -0.964618500},
    // r = 8.450101, k = 0.251189 (-12 dB), d = 1.373758, e = 71.404201
    {"middle", 128, 64, 44100, 830.609395, 1.35541836e-2, 1.95427147, -0.967825649},
    // r = 1.350165, k = 0.064473 (-23.8 dB), d = -0.848479, e = 1.822944
    {"highest", 255, 127, 44100, 5198.428034, 0.506466224, 1.41679343, -0.923259655},
    // 5198 Hz is above half of 8000 Hz: f = 4000, r = 1 / pi, k = 1, d = 0.318310, e = 0.101321
    {"half_the_rate", 255, 0, 8000, 4000.0, 0.704408364, 0.366963125, -0.0713714893},
    // Beyond the ranges: as 255 and 127.
    {"clamped", 300, 200, 44100, 5198.428034, 0.506466224, 1.41679343, -0.923259655},
};

class FilterCoefficientTable : public ::testing::TestWithParam<Coefficients> {};

TEST_P(FilterCoefficientTable, MatchTheWorkedValues) {
    const Coefficients &c = GetParam();
    EXPECT_NEAR(filter_frequency(c.cutoff, c.rate), c.hz, 1e-6 * c.hz);
    const FilterCoefficients got = filter_coefficients(c.cutoff, c.resonance, c.rate);
    EXPECT_NEAR(got.a0, c.a0, 1e-8 * std::abs(c.a0));
    EXPECT_NEAR(got.b0, c.b0, 1e-8 * std::abs(c.b0));
    EXPECT_NEAR(got.b1, c.b1, 1e-8 * std::abs(c.b1));
}

INSTANTIATE_TEST_SUITE_P(RenderFilter, FilterCoefficientTable, ::testing::ValuesIn(COEFFICIENTS),
                         [](const auto &info) { return std::string(info.param.name); });

// Every stable setting passes a steady level exactly: the gain at 0 Hz is 1 in fixed point too.
TEST(RenderFilter, SteadyLevelComesThroughUnchanged) {
    for (const Coefficients &c : COEFFICIENTS) {
        VoiceFilter f{};
        set_voice_filter(f, c.cutoff, c.resonance, c.rate);
        int y = 0;
        for (int n = 0; n < 20000; ++n) y = filter_level(f, -12345);
        EXPECT_EQ(y, -12345) << c.name;
    }
}

TEST(RenderFilter, MemoryStartsFromSilenceOnlyWhenTurnedOn) {
    VoiceFilter f{};
    set_voice_filter(f, 60, 40, 44100);
    ASSERT_TRUE(f.on);
    for (int n = 0; n < 50; ++n) filter_level(f, 20000);
    const std::int64_t y1 = f.y1, y2 = f.y2;
    ASSERT_NE(y1, 0);
    ASSERT_NE(y2, 0);

    // On to on: new coefficients, the same memory.
    const std::int32_t b0 = f.b0;
    set_voice_filter(f, 200, 0, 44100);
    EXPECT_NE(f.b0, b0);
    EXPECT_EQ(f.y1, y1);
    EXPECT_EQ(f.y2, y2);

    // Off, then on again: silence.
    set_voice_filter(f, -1, 0, 44100);
    EXPECT_FALSE(f.on);
    set_voice_filter(f, 60, 40, 44100);
    EXPECT_TRUE(f.on);
    EXPECT_EQ(f.y1, 0);
    EXPECT_EQ(f.y2, 0);
}

// At 8000 Hz the strongest resonance at the highest cutoff has a pole outside the unit circle; the
// clipped memory keeps every output within a0 x 32768 + (|b0| + |b1|) x 65536.
TEST(RenderFilter, UnstableSettingStaysBounded) {
    VoiceFilter f{};
    set_voice_filter(f, MAX_CUTOFF, MAX_RESONANCE, 8000);
    const FilterCoefficients c = filter_coefficients(MAX_CUTOFF, MAX_RESONANCE, 8000);
    ASSERT_GT(std::abs(c.b0) + std::abs(c.b1), 1.0);
    const double bound = std::abs(c.a0) * 32768 + (std::abs(c.b0) + std::abs(c.b1)) * 65536 + 1;
    int largest = 0;
    for (int n = 0; n < 10000; ++n) {
        const int y = filter_level(f, n % 2 ? 32767 : -32768);
        largest = std::max(largest, std::abs(y));
    }
    EXPECT_GT(largest, 65536);
    EXPECT_LE(largest, bound);
}

} // namespace
