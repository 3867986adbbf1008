// The level curve of a render and how two curves are judged to agree: on hand-made stereo signals
// and curves.
#include "level_curve.h"

#include "render_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A period-100 sine whose RMS over a 50 ms window is within 0.05 dB of amplitude / sqrt(2).
const std::vector<int> SINE = sine_cycle(100, 16384);

// Indexing modulo the table size lets any frame count read one unbroken wave.
int sine(std::size_t i) {
    return SINE[i % SINE.size()];
}
int inverse_sine(std::size_t i) {
    return -sine(i);
}
int sine_then_silence(std::size_t i) {
    // Only the first window carries sound, so that window reads about -9.0 dB and every later
    // window reads LEVEL_FLOOR.
    return i < LEVEL_WINDOW_FRAMES ? sine(i) : 0;
}
int silence(std::size_t) {
    return 0;
}
// Paired with a silent right channel this gives a mono sum of 0.5, and 200 * log10(0.5 / 32768) is
// about -963, which is under the floor.
int one_step(std::size_t) {
    return 1;
}
// 32767 / 32768 is about -0.003 tenths of a dB, which rounds to 0.
int full_scale(std::size_t) {
    return 32767;
}

// `frames` stereo frames whose left and right samples at frame i are left(i) and right(i).
std::vector<std::int16_t> stereo(std::size_t frames, int (*left)(std::size_t), int (*right)(std::size_t)) {
    // Frames are interleaved left then right, the layout level_curve reads.
    std::vector<std::int16_t> v;
    for (std::size_t i = 0; i < frames; ++i) {
        v.push_back(static_cast<std::int16_t>(left(i)));
        v.push_back(static_cast<std::int16_t>(right(i)));
    }
    return v;
}

struct Signal {
    const char *what;
    std::vector<std::int16_t> frames;
    std::vector<int> curve;
};

const std::size_t W = LEVEL_WINDOW_FRAMES;

// The left-only sine halves the amplitude, taking off about 6.02 dB: about -15.05 dB, which is
// -150 or -151 in tenths; either passes, because window levels are checked within one tenth.
const Signal SIGNALS[] = {
    {"a sine at half of full scale on both sides: -9.0 dB", stereo(2 * W, sine, sine), {-90, -90}},
    {"the sine on the left only: half of it in the mono sum, -15.05 dB",
     stereo(2 * W, sine, silence),
     {-150, -150}},
    {"the right the left's inverse: the mono sum is silent", stereo(W, sine, inverse_sine), {LEVEL_FLOOR}},
    {"full scale, constant: 0 dB", stereo(W, full_scale, full_scale), {0}},
    {"half a step in the mono sum, under the floor", stereo(W, one_step, silence), {LEVEL_FLOOR}},
    {"the sine, then silence from the second window on, the partial last window left out",
     stereo(3 * W + W / 2, sine_then_silence, sine_then_silence),
     {-90, LEVEL_FLOOR, LEVEL_FLOOR}},
    {"less than a window", stereo(W - 1, sine, sine), {}},
};

TEST(LevelCurve, IsTheMonoSumsLevelPerWholeWindowInTenthsOfADecibel) {
    for (const Signal &s : SIGNALS) {
        SCOPED_TRACE(s.what);
        const std::vector<int> curve = level_curve(s.frames);
        // Sizes are asserted first so that the loop below indexes both curves within range.
        ASSERT_EQ(curve.size(), s.curve.size());
        for (std::size_t i = 0; i < curve.size(); ++i) EXPECT_NEAR(curve[i], s.curve[i], 1) << "window " << i;
    }
}

// A varying curve in tenths of a dB, reaching the floor twice and peaking at the end.
const std::vector<int> SHAPE = {-900, -200, -150, -180, -300, -600, -900, -120};

// Adding a constant leaves Pearson correlation unchanged, so a louder copy still correlates at 1.
std::vector<int> shifted(const std::vector<int> &v, int by) {
    std::vector<int> r;
    for (int x : v) r.push_back(x + by);
    return r;
}

// Even indexes go below the level and odd ones above; over an even count the mean is the level and
// the deviation is the wiggle, so 4 gives 0.4 dB (steady) and 6 gives 0.6 dB (varying).
std::vector<int> flat(int level, std::size_t n, int wiggle) {
    std::vector<int> r;
    for (std::size_t i = 0; i < n; ++i) r.push_back(level + (i % 2 ? wiggle : -wiggle));
    return r;
}

// Appended windows lie past the common length that level_agreement compares, so they change
// nothing.
std::vector<int> followed_by(std::vector<int> v, const std::vector<int> &more) {
    v.insert(v.end(), more.begin(), more.end());
    return v;
}

// Loud where the shape is quiet and quiet where it is loud.
std::vector<int> mirrored(const std::vector<int> &v) {
    // Negating and shifting makes an exact linear inverse, so the correlation is -1.
    std::vector<int> r;
    for (int x : v) r.push_back(-1000 - x);
    return r;
}

struct Curves {
    const char *what;
    std::vector<int> ours, theirs;
    double correlation;
    bool both_constant, agrees;
};

// A steady curve against a varying one, or a single common window, reports a correlation of 0 and
// does not agree.
const Curves CURVES[] = {
    {"the same shape", SHAPE, SHAPE, 1, false, true},
    {"the same shape 6 dB louder", shifted(SHAPE, 60), SHAPE, 1, false, true},
    {"the same shape, ours running on", followed_by(SHAPE, {-100, -900, -100}), SHAPE, 1, false, true},
    {"the shape mirrored", mirrored(SHAPE), SHAPE, -1, false, false},
    {"both steady, 2.5 dB apart", flat(-200, 8, 2), flat(-225, 8, 4), 0, true, true},
    {"both steady, 3.5 dB apart", flat(-200, 8, 2), flat(-235, 8, 4), 0, true, false},
    {"ours steady, theirs wiggling by 0.6 dB", flat(-200, 8, 4), flat(-200, 8, 6), 0, false, false},
    {"ours steady, theirs the shape", flat(-200, 8, 0), SHAPE, 0, false, false},
    {"one window in common", {-200}, {-200, -300}, 0, false, false},
};

TEST(LevelAgreement, VaryingCurvesCorrelateConstantOnesCompareLevels) {
    for (const Curves &c : CURVES) {
        SCOPED_TRACE(c.what);
        const LevelAgreement a = level_agreement(c.ours, c.theirs);
        EXPECT_NEAR(a.correlation, c.correlation, 1e-9);
        EXPECT_EQ(a.both_constant, c.both_constant);
        EXPECT_EQ(a.agrees(), c.agrees);
    }
}

TEST(LevelAgreement, GivesMeanLevelsAndSpreadsInDecibels) {
    // The 0 appended to theirs lies past the eight common windows, so the means stay -20.0 and
    // -23.5 dB.
    const LevelAgreement a = level_agreement(flat(-200, 8, 2), followed_by(flat(-235, 8, 4), {0}));
    EXPECT_NEAR(a.ours_level, -20.0, 1e-9);
    EXPECT_NEAR(a.theirs_level, -23.5, 1e-9);
    EXPECT_NEAR(a.ours_spread, 0.2, 1e-9);
    EXPECT_NEAR(a.theirs_spread, 0.4, 1e-9);
}

struct Lengths {
    double ours, theirs;
    bool agree;
};

// Against 1.5 s the floor of one second rules: 0.5 s is 1.0 off and agrees, 0.4 s is 1.1 off and
// does not; against 20 s, 17.9 s is 2.1 off.
const Lengths LENGTHS[] = {{7.68, 7.78, true}, {0.5, 1.5, true},  {0.4, 1.5, false},
                           {22, 20, true},     {17.9, 20, false}, {60, 7.6, false}};

TEST(LevelAgreement, LengthsAgreeWithinATenthOrOneSecond) {
    for (const Lengths &l : LENGTHS)
        EXPECT_EQ(lengths_agree(l.ours, l.theirs), l.agree) << l.ours << " " << l.theirs;
}

} // namespace
