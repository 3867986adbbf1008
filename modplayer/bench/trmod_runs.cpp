// Our two measurements: the tick routine on its own, and the whole render through the mixer.
#include "runs.h"

#include "renderer.h"
#include "trmod.h"
#include "trmod_backend.h"

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Timer counts are in units of 1/TIMER_HZ second: TIMER_HZ / 50, which is 23863, asks for 50 ticks
// a second.
constexpr long long TIMER_HZ = 1193181;

// A backend whose voice calls do nothing: what is left is the sequencer's own work.
long null_timer_count = 0;
int null_voices = 0;

int null_allocate(const SAMPLE *) {
    return null_voices++;
}
void null_voice(int) {}
void null_reallocate(int, const SAMPLE *) {}
void null_set(int, int) {}
int null_get_position(int) {
    return 0;
}
// Keeps the count the player last asked for, which run_ticks adds after each tick as that tick's
// length.
int null_install_timer(void (*)(void), long count) {
    null_timer_count = count;
    return 0;
}
void null_remove_timer(void (*)(void)) {}

// Handler for run_mixer_only: no sequencer runs, so the voices keep the settings made at the
// start.
void idle_tick(void) {}

// Entries follow TRMOD_BACKEND's member order; the per-voice calls share null_voice and the
// two-int ones null_set.
const TRMOD_BACKEND null_backend = {
    null_allocate, null_voice, null_reallocate,   null_voice, null_voice,         null_set,          null_set,
    null_set,      null_set,   null_get_position, null_set,   null_install_timer, null_remove_timer,
};

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Loads the file and installs the player on whatever backend is in force.
TRMOD *start_song(const std::string &path, Run &run) {
    // On failure run.error takes the player's message and run.ok stays false; a failed install
    // also frees the loaded module.
    TRMOD *j = load_mod(path.c_str());
    if (!j) {
        run.error = trmod_error;
        return nullptr;
    }
    if (install_mod(TRMOD_MAX_CHANNELS) < 0) {
        run.error = trmod_error;
        destroy_mod(j);
        return nullptr;
    }
    play_mod(j, 0);
    return j;
}

void end_song(TRMOD *j, Run &run) {
    // Read before stop_mod, so it tells a song that ended by itself from one cut at the limit.
    run.ended = is_mod_playing() == 0;
    stop_mod();
    remove_mod();
    destroy_mod(j);
    run.ok = true;
}

} // namespace

Run run_ticks(const std::string &path, double limit) {
    Run run;
    // Set before start_song so install_mod takes the null backend; reset below even when loading
    // fails.
    trmod_set_backend(&null_backend);
    if (TRMOD *j = start_song(path, run)) {
        long long units = 0;
        const Clock::time_point start = Clock::now();
        // With a tick count of 23863 (50 ticks a second), the default 600 s limit is 715908600
        // units, about 30000 ticks.
        while (is_mod_playing() && units < limit * TIMER_HZ) {
            mod_interrupt();
            units += null_timer_count;
            ++run.ticks;
        }
        run.wall_seconds = since(start);
        run.audio_seconds = static_cast<double>(units) / TIMER_HZ;
        end_song(j, run);
    }
    trmod_set_backend(nullptr);
    return run;
}

Run run_trmod(const std::string &path, double limit) {
    Run run;
    // Made before start_song: the player installs on the backend in force when install_mod runs.
    trmod_render::Renderer renderer(RENDER_RATE);
    if (TRMOD *j = start_song(path, run)) {
        std::vector<std::int16_t> audio;
        const Clock::time_point start = Clock::now();
        while (is_mod_playing() && renderer.seconds() < limit) {
            audio.clear();
            // Each step's samples are dropped; only the time they cover counts.
            if (!renderer.step(&audio)) break;
            ++run.ticks;
        }
        run.wall_seconds = since(start);
        run.audio_seconds = renderer.seconds();
        end_song(j, run);
    }
    return run;
}

Run run_mixer_only(int voices, double seconds) {
    // A looped sample with a short attack before the loop, like most instrument samples.
    std::vector<unsigned char> data(8000);
    // 128 + 100·sin keeps every byte within 28..228; one cycle is about 126 samples.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(128 + 100 * std::sin(i * 0.05));
    SAMPLE sample{};
    sample.bits = 8;
    sample.freq = 8363;
    sample.len = data.size();
    // Samples 0..999 play once as the attack, then 1000..7999 repeat.
    sample.loop_start = 1000;
    sample.loop_end = data.size();
    sample.data = data.data();

    Run run;
    trmod_render::Renderer renderer(RENDER_RATE);
    trmod_backend->install_timer(idle_tick, TIMER_HZ / 50);
    for (int n = 0; n < voices; ++n) {
        const int v = trmod_backend->allocate(&sample);
        // Seven voices span an octave: voice 7 plays at 16726 Hz.
        trmod_backend->set_frequency(v, static_cast<int>(8363 * std::pow(2.0, n / 7.0)));
        trmod_backend->set_volume(v, 200);
        trmod_backend->set_pan(v, n % 4 == 0 || n % 4 == 3 ? 64 : 192);
        trmod_backend->set_playmode(v, PLAYMODE_LOOP);
        trmod_backend->start(v);
    }
    std::vector<std::int16_t> audio;
    const Clock::time_point start = Clock::now();
    while (renderer.seconds() < seconds) {
        audio.clear();
        renderer.step(&audio);
        ++run.ticks;
    }
    run.wall_seconds = since(start);
    run.audio_seconds = renderer.seconds();
    run.ok = true;
    return run;
}
