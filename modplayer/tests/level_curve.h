// How a render's loudness follows another player's render of the same file over time: the check
// of the self-checking IT cases that play in the middle, whose channels cancel in any player. The
// curve and the rules are those of scripts/it_reference_list, which keeps openmpt123's curves.
#ifndef TRMOD_TESTS_LEVEL_CURVE_H
#define TRMOD_TESTS_LEVEL_CURVE_H

#include <cstdint>
#include <vector>

// 50 ms at 44100 Hz.
constexpr int LEVEL_WINDOW_FRAMES = 2205;
// The lowest level of a curve, in dB x 10: silence, and anything under one 16-bit step (-90.3 dB).
constexpr int LEVEL_FLOOR = -900;
// A curve whose standard deviation is under this many dB is constant: its wiggles are the windows
// cutting a steady sound at different places, and correlating them tells nothing.
constexpr double CONSTANT_SPREAD_DB = 0.5;
// Constant curves agree when their mean levels are this many dB apart at most.
constexpr double LEVEL_TOLERANCE_DB = 3;
// Varying curves agree from this Pearson correlation up.
constexpr double FOLLOWING_CORRELATION = 0.90;

// The RMS of the mono sum (L + R) / 2 of interleaved stereo 16-bit frames over each whole window
// (a last partial window left out), in dB of full scale x 10, rounded, at least LEVEL_FLOOR.
std::vector<int> level_curve(const std::vector<std::int16_t> &stereo);

// Two curves compared over their common length.
struct LevelAgreement {
    double correlation;                // Pearson; 0 unless both curves vary
    double ours_level, theirs_level;   // means, in dB
    double ours_spread, theirs_spread; // standard deviations, in dB
    bool both_constant;
    // Both constant with their levels within LEVEL_TOLERANCE_DB, or both varying with a correlation
    // of at least FOLLOWING_CORRELATION. A constant curve against a varying one does not agree, nor
    // do curves with fewer than two windows in common.
    bool agrees() const;
};

LevelAgreement level_agreement(const std::vector<int> &ours, const std::vector<int> &theirs);

// Render lengths agree within 10 % of theirs or one second, whichever is more.
bool lengths_agree(double ours_seconds, double theirs_seconds);

#endif
