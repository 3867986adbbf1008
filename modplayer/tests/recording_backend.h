// A voice and timer backend that records every call, for tests that watch what the player does.
#ifndef TRMOD_TESTS_RECORDING_BACKEND_H
#define TRMOD_TESTS_RECORDING_BACKEND_H

#include "trmod_backend.h"

#include <map>
#include <string>
#include <vector>

struct Recorder {
    // One line per call, e.g. "set_volume 3 0" or "install_timer 28636".
    std::vector<std::string> calls;
    // The play state's forbid flag at each of those calls.
    std::vector<int> forbid;
    // allocate gives voices 0, 1, 2 ... and -1 from this many allocations on (-1: never fails).
    int fail_allocation_from = -1;
    int allocations = 0;
    // What get_position answers for a voice (0 unless set).
    std::map<int, int> positions;
    // Voices handed out and not yet given back.
    std::vector<int> live_voices;
    // The sample that each voice was last given (allocate, reallocate).
    std::map<int, const SAMPLE *> voice_samples;

    void clear() {
        calls.clear();
        forbid.clear();
    }
    std::vector<std::string> calls_starting(const std::string &prefix) const;
};

extern Recorder recorder;
extern const TRMOD_BACKEND recording_backend;
// The extras, recorded the same way: "set_filter 0 200 16", "set_whole_frame_ticks 1".
extern const TRMOD_BACKEND_EXTRAS recording_extras;

// Installs the recording backend with a fresh recorder; uninstalls and restores Allegro's on leave.
// Without record_extras the player sees no extras table, as under Allegro's voices.
class RecordingSession {
  public:
    RecordingSession();
    ~RecordingSession();
    // Installs recording_extras too; call it before install_mod, as the backend rules ask.
    void record_extras();
    RecordingSession(const RecordingSession &) = delete;
    RecordingSession &operator=(const RecordingSession &) = delete;
};

#endif
