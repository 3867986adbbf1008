#include "engine_fixture.h"

#include "rule_book.h"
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

std::vector<int> values(const std::vector<std::vector<std::string>> &ticks, const std::string &call) {
    std::vector<int> out;
    for (const std::vector<std::string> &calls : ticks) {
        int value = -1;
        for (const std::string &c : calls) {
            if (c.compare(0, call.size(), call) == 0 && c.size() > call.size() && c[call.size()] == ' ')
                value = std::atoi(c.c_str() + call.size() + 1);
        }
        out.push_back(value);
    }
    return out;
}

RulesInForce::RulesInForce(int book) {
    set_mod_rules(book);
}

RulesInForce::~RulesInForce() {
    set_mod_rules(TRMOD_RULES_CLASSIC);
    // The song played last keeps its rules in force until another starts; tests that call the
    // engine's routines without playing a song expect the classic ones.
    rules = RuleBook{};
}

void Engine::play(const ModSpec &spec, int loop, int voices) {
    TempFile file(spec.bytes());
    module.reset(load_m(file.path(), 31));
    ASSERT_NE(module, nullptr) << trmod_error;
    start(loop, voices);
}

void Engine::play(const XmSpec &spec, int loop, int voices, bool through_trm) {
    load_and_start(spec.bytes(), ".xm", loop, voices, through_trm);
}

void Engine::play(const S3mSpec &spec, int loop, int voices, bool through_trm) {
    load_and_start(spec.bytes(), ".s3m", loop, voices, through_trm);
}

void Engine::play(const ItSpec &spec, int loop, int voices) {
    // TRM holds the module record only, not the IT records that the IT engine plays from.
    load_and_start(spec.bytes(), ".it", loop, voices, false);
}

void Engine::load_and_start(const std::vector<std::uint8_t> &bytes, const char *suffix, int loop, int voices,
                            bool through_trm) {
    TempFile file(bytes, suffix);
    module.reset(load_mod(file.path()));
    ASSERT_NE(module, nullptr) << trmod_error;
    start(loop, voices, through_trm);
}

void Engine::start(int loop, int voices, bool through_trm) {
    // Every module that the player's tests build plays alike after a trip through TRM.
    constexpr int ROUND_TRIP_TICKS = 600;
    if (through_trm)
        expect_plays_alike_through_trm(module.get(), loop, voices, ROUND_TRIP_TICKS, "the test's module");
    // Each play starts from a fresh install, whatever an earlier play in the test left.
    stop_mod();
    remove_mod();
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

std::vector<std::vector<std::string>> Engine::run(int ticks) {
    std::vector<std::vector<std::string>> out;
    for (int n = 0; n < ticks; ++n) out.push_back(tick());
    return out;
}

std::vector<int> Engine::series(int ticks, const std::string &call) {
    return values(run(ticks), call);
}

std::vector<int> Engine::positions(int ticks) {
    std::vector<int> out;
    for (int n = 0; n < ticks; ++n) {
        tick();
        out.push_back(mi.trk * 100 + mi.pos);
    }
    return out;
}
