#include "engine_fixture.h"

#include "trm_round_trip.h"
#include "trmod.h"

#include <cstdlib>

ModSpec song_with_one_sample(int volume) {
    ModSpec spec;
    spec.samples = {{"tone", 16, 0, volume, 0, 16, ramp(32)}};
    return spec;
}

void put(ModSpec &spec, int pattern, int row, int channel, int sample, int period, int effect, int param) {
    spec.cells.push_back({pattern, row, channel, {sample, period, effect, param}});
}

int voice_volume(int note_volume) {
    // (v x 64 x 32768) >> 19, then x 255 x 64 >> 14
    return ((note_volume * 64 * 32768 >> 19) * 255 * 64) >> 14;
}

void Engine::play(const ModSpec &spec, int loop, int voices) {
    TempFile file(spec.bytes());
    module.reset(load_m(file.path(), 31));
    ASSERT_NE(module, nullptr) << trmod_error;
    start(loop, voices);
}

void Engine::play(const XmSpec &spec, int loop, int voices) {
    load_and_start(spec.bytes(), ".xm", loop, voices);
}

void Engine::play(const S3mSpec &spec, int loop, int voices) {
    load_and_start(spec.bytes(), ".s3m", loop, voices);
}

void Engine::load_and_start(const std::vector<std::uint8_t> &bytes, const char *suffix, int loop,
                            int voices) {
    TempFile file(bytes, suffix);
    module.reset(load_mod(file.path()));
    ASSERT_NE(module, nullptr) << trmod_error;
    start(loop, voices);
}

void Engine::start(int loop, int voices) {
    // Every module that the player's tests build plays alike after a trip through TRM.
    constexpr int ROUND_TRIP_TICKS = 600;
    expect_plays_alike_through_trm(module.get(), loop, voices, ROUND_TRIP_TICKS, "the test's module");
    // A fresh recorder hands out voices from 0 again after a remove_mod.
    recorder = Recorder{};
    ASSERT_EQ(install_mod(voices), 1);
    // play_mod leaves a pending track request alone; an earlier test may have left one.
    mi.skip_pos = mi.skip_trk = 0;
    play_mod(module.get(), loop);
    recorder.clear();
}

std::vector<std::string> Engine::tick() {
    recorder.clear();
    mod_interrupt();
    return recorder.calls;
}

std::vector<int> Engine::series(int ticks, const std::string &call) {
    std::vector<int> out;
    for (int n = 0; n < ticks; ++n) {
        int value = -1;
        for (const std::string &c : tick()) {
            if (c.compare(0, call.size(), call) == 0 && c.size() > call.size() && c[call.size()] == ' ') {
                value = std::atoi(c.c_str() + call.size() + 1);
            }
        }
        out.push_back(value);
    }
    return out;
}

std::vector<int> Engine::positions(int ticks) {
    std::vector<int> out;
    for (int n = 0; n < ticks; ++n) {
        tick();
        out.push_back(mi.trk * 100 + mi.pos);
    }
    return out;
}
