/*
 * Measures how loud a 16-bit stereo render is over time, then judges whether two such loudness
 * curves agree. level_curve turns interleaved frames into one level per whole window, in tenths of
 * a dB of full scale. level_agreement takes two curves, compares only their common length, and
 * fills a LevelAgreement record. That record's agrees() then applies one of two rules: if both
 * curves are steady it compares their levels, and if both vary it compares their shape.
 * lengths_agree is a separate check on the two render lengths in seconds.
 */
#include "level_curve.h"

#include <algorithm>
#include <cmath>

std::vector<int> level_curve(const std::vector<std::int16_t> &stereo) {
    // The frame count is half the sample count, and integer division drops any last partial
    // window: 3.5 windows of frames give 3 levels, and under one window gives an empty curve.
    const std::size_t windows = stereo.size() / 2 / LEVEL_WINDOW_FRAMES;
    std::vector<int> curve;
    for (std::size_t w = 0; w < windows; ++w) {
        double energy = 0;
        for (std::size_t i = w * LEVEL_WINDOW_FRAMES; i < (w + 1) * LEVEL_WINDOW_FRAMES; ++i) {
            // Averaging in double keeps half steps: a right channel that is the left's inverse
            // sums to exactly 0.
            const double mono = (stereo[2 * i] + stereo[2 * i + 1]) / 2.0;
            energy += mono * mono;
        }
        // Scaling by 200 instead of 20 gives tenths of a dB: a sine of amplitude 16384 has RMS
        // near 11585, and 200 * log10(11585 / 32768) is about -90.3, so -9.0 dB.
        const double level = 200 * std::log10(std::sqrt(energy / LEVEL_WINDOW_FRAMES) / 32768);
        // Silence gives log10(0), which is minus infinity, and the max lifts it to LEVEL_FLOOR;
        // floor(x + 0.5) rounds halves upward.
        curve.push_back(static_cast<int>(std::floor(std::max(level, double{LEVEL_FLOOR}) + 0.5)));
    }
    return curve;
}

namespace {

// Only called with n of at least 2, so the division never meets zero.
double mean(const std::vector<int> &v, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += v[i];
    return sum / n;
}

// The sum of (a - a's mean) (b - b's mean) over the first n values.
double co_deviation(const std::vector<int> &a, double mean_a, const std::vector<int> &b, double mean_b,
                    std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += (a[i] - mean_a) * (b[i] - mean_b);
    return sum;
}

} // namespace

LevelAgreement level_agreement(const std::vector<int> &ours, const std::vector<int> &theirs) {
    const std::size_t n = std::min(ours.size(), theirs.size());
    // With under two common windows every field is 0 and both_constant is false, so agrees() tests
    // 0 against FOLLOWING_CORRELATION and fails.
    if (n < 2) return {0, 0, 0, 0, 0, false};
    const double mean_ours = mean(ours, n), mean_theirs = mean(theirs, n);
    const double var_ours = co_deviation(ours, mean_ours, ours, mean_ours, n);
    const double var_theirs = co_deviation(theirs, mean_theirs, theirs, mean_theirs, n);
    // Dividing by n gives the population deviation, and dividing by 10 turns tenths into dB:
    // values alternating 2 above and below -200 give sqrt(4) / 10 = 0.2 dB.
    const double spread_ours = std::sqrt(var_ours / n) / 10, spread_theirs = std::sqrt(var_theirs / n) / 10;
    const bool ours_varies = spread_ours >= CONSTANT_SPREAD_DB,
               theirs_varies = spread_theirs >= CONSTANT_SPREAD_DB;
    // Pearson is computed only when both curves vary, which keeps a near-zero variance out of the
    // denominator.
    const double correlation =
        ours_varies && theirs_varies
            ? co_deviation(ours, mean_ours, theirs, mean_theirs, n) / std::sqrt(var_ours * var_theirs)
            : 0;
    return {correlation, mean_ours / 10, mean_theirs / 10,
            spread_ours, spread_theirs,  !ours_varies && !theirs_varies};
}

bool LevelAgreement::agrees() const {
    // Steady curves are judged by mean level alone: means of -20 and -22.5 dB are 2.5 apart, so
    // they agree.
    if (both_constant) return std::fabs(ours_level - theirs_level) <= LEVEL_TOLERANCE_DB;
    return correlation >= FOLLOWING_CORRELATION;
}

bool lengths_agree(double ours_seconds, double theirs_seconds) {
    // The tolerance is a tenth of their length but never under one second: against 20 s it is 2 s,
    // against 1.5 s it is 1 s.
    return std::fabs(ours_seconds - theirs_seconds) <= std::max(1.0, 0.1 * theirs_seconds);
}
