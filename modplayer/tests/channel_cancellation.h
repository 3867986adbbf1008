// How close a render's two channels come to cancelling: the measure behind the self-checking IT
// cases, whose left channel plays the case and whose right plays a recording of Impulse Tracker
// playing it (or its inverse), so that a correct player makes the two equal.
#ifndef TRMOD_TESTS_CHANNEL_CANCELLATION_H
#define TRMOD_TESTS_CHANNEL_CANCELLATION_H

#include <cstdint>
#include <string>
#include <vector>

// Under this RMS level (in 16-bit steps) a render counts as silent: it has nothing to cancel.
constexpr double SILENT_LEVEL = 1.0;
// A render cancels when its residual is under this share of its level.
constexpr double CANCELLING_RESIDUAL = 0.10;

struct Cancellation {
    double level;    // RMS of the louder channel, in 16-bit steps
    double residual; // min(RMS(L - R), RMS(L + R)) / level; infinite for a silent render
    bool cancels() const { return residual < CANCELLING_RESIDUAL; }
};

// Measures interleaved stereo 16-bit frames.
Cancellation cancellation(const std::vector<std::int16_t> &stereo);

struct SongCancellation {
    std::string error; // the loader's message when the file did not load; then nothing else is set
    Cancellation measure;
    double seconds; // audio rendered
    bool ended;     // the song ended before the limit
};

// Loads the module file and renders it once at 44100 Hz as `trmplay --render` does, to its end or
// to `max_seconds` of audio, and measures the render.
SongCancellation song_cancellation(const std::string &path, double max_seconds);

#endif
