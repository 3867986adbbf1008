/*
 * Fills the player's backend tables with functions that append one text line per call to the
 * global recorder, along with the forbid flag at that moment. They also keep a small model of the
 * voices: allocation numbers, which voices are live, the sample each holds and what get_position
 * answers. RecordingSession resets the recorder and installs the base table when built, and
 * record_extras adds the extras table. On leave it stops and removes the module before taking both
 * tables down, the extras first.
 */
#include "recording_backend.h"

#include "trmod.h"

#include <algorithm>

Recorder recorder;

namespace {

// calls and forbid grow together, so forbid[i] is the flag at calls[i]; clear empties both.
void record(const std::string &call) {
    recorder.calls.push_back(call);
    recorder.forbid.push_back(mi.forbid);
}

// The numbers follow the name with single spaces between them, as in "set_frequency 0 8363".
void record(const std::string &what, long a) {
    record(what + " " + std::to_string(a));
}

void record(const std::string &what, long a, long b) {
    record(what + " " + std::to_string(a) + " " + std::to_string(b));
}

// n counts every call, failed ones included, and is never lowered, so freed voice numbers are not
// handed out again. With fail_allocation_from 2, the first two calls get voices 0 and 1 and every
// later one gets -1, recorded as "allocate -> -1".
int rec_allocate(const SAMPLE *sample) {
    const int n = recorder.allocations++;
    const bool fails = recorder.fail_allocation_from >= 0 && n >= recorder.fail_allocation_from;
    const int voice = fails ? -1 : n;
    if (voice >= 0) {
        recorder.live_voices.push_back(voice);
        recorder.voice_samples[voice] = sample;
    }
    record("allocate -> " + std::to_string(voice));
    return voice;
}

// Removes every copy of the voice from live_voices; its voice_samples entry stays. An unknown
// voice is only recorded.
void rec_deallocate(int voice) {
    auto &live = recorder.live_voices;
    live.erase(std::remove(live.begin(), live.end(), voice), live.end());
    record("deallocate", voice);
}

// Does not check that the voice is live.
void rec_reallocate(int voice, const SAMPLE *sample) {
    recorder.voice_samples[voice] = sample;
    record("reallocate", voice);
}
void rec_start(int voice) {
    record("start", voice);
}
void rec_stop(int voice) {
    record("stop", voice);
}
void rec_set_frequency(int voice, int frequency) {
    record("set_frequency", voice, frequency);
}
void rec_set_volume(int voice, int volume) {
    record("set_volume", voice, volume);
}
void rec_set_pan(int voice, int pan) {
    record("set_pan", voice, pan);
}
void rec_set_position(int voice, int position) {
    record("set_position", voice, position);
}
// The call is recorded before the answer is looked up. A voice with no entry in positions reads as
// 0.
int rec_get_position(int voice) {
    record("get_position", voice);
    const auto it = recorder.positions.find(voice);
    return it == recorder.positions.end() ? 0 : it->second;
}
void rec_set_playmode(int voice, int mode) {
    record("set_playmode", voice, mode);
}
// The procedure is never kept or called, and the install always reports success.
int rec_install_timer(void (*)(void), long count) {
    record("install_timer", count);
    return 0;
}
void rec_remove_timer(void (*)(void)) {
    record("remove_timer");
}
// The voice is part of the name, which gives lines like "set_filter 0 200 16".
void rec_set_filter(int voice, int cutoff, int resonance) {
    record("set_filter " + std::to_string(voice), cutoff, resonance);
}
void rec_set_whole_frame_ticks(int on) {
    record("set_whole_frame_ticks", on);
}
void rec_set_surround(int voice, int on) {
    record("set_surround " + std::to_string(voice), on);
}

} // namespace

// Aggregate initialization is by position, so these entries must follow TRMOD_BACKEND's field
// order.
const TRMOD_BACKEND recording_backend = {
    rec_allocate,      rec_deallocate,    rec_reallocate,   rec_start,        rec_stop,
    rec_set_frequency, rec_set_volume,    rec_set_pan,      rec_set_position, rec_get_position,
    rec_set_playmode,  rec_install_timer, rec_remove_timer,
};

const TRMOD_BACKEND_EXTRAS recording_extras = {rec_set_filter, rec_set_whole_frame_ticks, rec_set_surround};

// This is a plain prefix match, so "start 1" also picks up "start 10".
std::vector<std::string> Recorder::calls_starting(const std::string &prefix) const {
    std::vector<std::string> out;
    for (const std::string &c : calls) {
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    }
    return out;
}

RecordingSession::RecordingSession() {
    recorder = Recorder{};
    trmod_set_backend(&recording_backend);
}

RecordingSession::~RecordingSession() {
    // Leave no module, voice or install behind for the next test or for the exit handler.
    stop_mod();
    remove_mod();
    trmod_set_backend_extras(nullptr);
    trmod_set_backend(nullptr);
}

void RecordingSession::record_extras() {
    trmod_set_backend_extras(&recording_extras);
}
