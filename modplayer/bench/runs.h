// One timed run of a song through one engine: the song once, no looping, at most `limit` seconds of
// audio (a song that jumps backwards never ends).
#ifndef TRMOD_BENCH_RUNS_H
#define TRMOD_BENCH_RUNS_H

#include <string>

constexpr int RENDER_RATE = 44100;

struct Run {
    bool ok = false;
    std::string error;        // why the engine could not run the file
    double audio_seconds = 0; // song time covered
    double wall_seconds = 0;  // time the play loop took, loading excluded
    long ticks = 0;           // tick routine calls (tick runs only)
    bool ended = false;       // the song ended before the limit
};

// The player's tick routine alone, with voice calls that do nothing.
Run run_ticks(const std::string &path, double limit);
// The player through the software mixer, 44100 Hz 16-bit stereo.
Run run_trmod(const std::string &path, double limit);
// The mixer alone: `voices` looping 8-bit voices sounding all the time, as a song whose every
// channel always plays would keep them, driven by a tick routine that does nothing.
Run run_mixer_only(int voices, double seconds);
// The peers at the same job: 44100 Hz, 16-bit stereo, linear interpolation.
Run run_libxmp(const std::string &path, double limit);
Run run_libmikmod(const std::string &path, double limit);

#endif
