// The cancellation measure of the self-checking cases: on hand-made stereo signals, and on a song
// rendered in memory, which must measure as trmplay's render of it does.
#include "channel_cancellation.h"

#include "mod_writer.h"
#include "render_fixtures.h"
#include "tool_run.h"
#include "trmplay_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Interleaves the two channels frame by frame, walking left's length, so right must be at least as
// long; each value is narrowed to 16 bits.
std::vector<std::int16_t> stereo(const std::vector<int> &left, const std::vector<int> &right) {
    std::vector<std::int16_t> frames;
    for (std::size_t i = 0; i < left.size(); ++i) {
        frames.push_back(static_cast<std::int16_t>(left[i]));
        frames.push_back(static_cast<std::int16_t>(right[i]));
    }
    return frames;
}

// Integer division truncates toward zero. SINE's even levels keep the halving exact; the other
// ratios lose less than one step per value.
std::vector<int> scaled(const std::vector<int> &signal, int numerator, int denominator) {
    std::vector<int> v;
    for (int x : signal) v.push_back(x * numerator / denominator);
    return v;
}

// A single step in `n` frames of silence: an RMS level of 1 / sqrt(n).
std::vector<int> one_step(int n) {
    std::vector<int> v(n);
    v[0] = 1;
    return v;
}

// Even levels, so that halving them is exact.
const std::vector<int> SINE = sine_cycle(100, 20000, 2);

// One hand-made pair of channels, with the residual and the verdict the measure must give for it.
struct Signal {
    const char *what;
    std::vector<int> left, right;
    double residual; // infinity for silence
    bool cancels;
};

// Worked cases: left at 11/10 leaves a difference of 1/10 over a level of 11/10, so 1/11 ≈ 0.091,
// which cancels. At 6/5 it is 1/6 ≈ 0.167, which does not. one_step(100) has a level of 0.1, under
// SILENT_LEVEL, so it measures as silent.
const Signal SIGNALS[] = {
    {"equal channels", SINE, SINE, 0.0, true},
    {"one the other's inverse", SINE, scaled(SINE, -1, 1), 0.0, true},
    {"right a twentieth quieter", SINE, scaled(SINE, 19, 20), 0.05, true},
    {"left a tenth louder", scaled(SINE, 11, 10), SINE, 1.0 / 11, true},
    {"left a fifth louder", scaled(SINE, 6, 5), SINE, 1.0 / 6, false},
    {"right at half the level", SINE, scaled(SINE, 1, 2), 0.5, false},
    {"right silent", SINE, std::vector<int>(SINE.size()), 1.0, false},
    {"silence", std::vector<int>(100), std::vector<int>(100), INFINITY, false},
    {"a level under one step", one_step(100), std::vector<int>(100), INFINITY, false},
    {"no frames", {}, {}, INFINITY, false},
};

// A finite expected residual must match within 1e-3; an infinite one must come back infinite.
TEST(ChannelCancellation, ResidualIsTheSmallerOfDifferenceAndSumOverTheLouderChannel) {
    for (const Signal &s : SIGNALS) {
        SCOPED_TRACE(s.what);
        const Cancellation c = cancellation(stereo(s.left, s.right));
        if (std::isinf(s.residual)) {
            EXPECT_TRUE(std::isinf(c.residual)) << c.residual;
        } else {
            EXPECT_NEAR(c.residual, s.residual, 1e-3);
        }
        EXPECT_EQ(c.cancels(), s.cancels);
    }
    // The louder left channel is the full sine, whose RMS is its peak over √2: 20000 / √2 ≈ 14142,
    // allowed 20 steps either way.
    EXPECT_NEAR(cancellation(stereo(SINE, scaled(SINE, 1, 2))).level, 20000 / std::sqrt(2.0), 20);
}

// One render limit, given to trmplay as text and to song_cancellation as a number, with whether
// the song should end before it.
struct Limit {
    const char *seconds;
    double max_seconds;
    bool ended;
    const char *summary; // what trmplay prints
};

// The test song ends at 7.68 seconds. A 600-second limit lets it end; a 2-second limit cuts it at
// the limit.
const Limit LIMITS[] = {{"600", 600, true, "rendered: 7.68 seconds, ended: song-end\n"},
                        {"2", 2, false, "rendered: 2.00 seconds, ended: limit\n"}};

TEST(SongCancellation, MeasuresTheRenderThatTrmplayWrites) {
    TempFile song(tone_song());
    for (const Limit &l : LIMITS) {
        SCOPED_TRACE(l.seconds);
        TempFile wav({}, ".wav");
        // The library measures by its default rules, the classic ones.
        const ToolRun r = trmplay("--rules classic --render " + quoted(wav.path()) + " --max-seconds " +
                                  l.seconds + " " + quoted(song.path()));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, l.summary);
        // The WAV that trmplay wrote, measured the same way as the in-memory render.
        const std::vector<std::int16_t> frames = wav_frames(slurp(wav.path()));
        const Cancellation expected = cancellation(frames);
        const SongCancellation c = song_cancellation(song.path(), l.max_seconds);
        EXPECT_EQ(c.error, "");
        // Equality, not nearness: both paths must render exactly the same frames.
        EXPECT_EQ(c.measure.level, expected.level);
        EXPECT_EQ(c.measure.residual, expected.residual);
        // Seconds follow from the frame count at 44100 Hz. The 2-second render is 88200 frames,
        // 176400 interleaved values.
        EXPECT_EQ(c.seconds, static_cast<double>(frames.size() / 2) / 44100);
        EXPECT_EQ(c.ended, l.ended);
    }
}

// 2000 bytes of 'x' are taken as no module, so the loader's message comes back as the error.
TEST(SongCancellation, AFileThatDoesNotLoadGivesTheLoadersMessage) {
    TempFile text(std::vector<std::uint8_t>(2000, 'x'), ".txt");
    const SongCancellation c = song_cancellation(text.path(), 60);
    EXPECT_EQ(c.error, "Unsupported MOD type or unable to open file");
}

} // namespace
