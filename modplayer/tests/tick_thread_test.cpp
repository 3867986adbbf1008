// The tick routine on a thread of its own, as Allegro's timer runs it, while the caller's thread
// starts, stops and frees modules: a tick already under way is waited out, never left reading a
// freed module.
#include "engine_fixture.h"

#include "trmod.h"
#include "trmod_backend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

int quiet_allocate(const SAMPLE *) {
    static int next = 0;
    return next++ % 64;
}
void quiet_voice(int) {}
void quiet_sample(int, const SAMPLE *) {}
void quiet_value(int, int) {}
int quiet_position(int) {
    return 0;
}
int quiet_install(void (*)(void), long) {
    return 0;
}
void quiet_remove(void (*)(void)) {}

// Voice calls that do nothing and keep nothing, so two threads may make them at once.
const TRMOD_BACKEND quiet_backend = {quiet_allocate, quiet_voice,   quiet_sample, quiet_voice, quiet_voice,
                                     quiet_value,    quiet_value,   quiet_value,  quiet_value, quiet_position,
                                     quiet_value,    quiet_install, quiet_remove};

TEST(TickThread, StopAndDestroyWaitForATickUnderWay) {
    ModSpec spec = song_with_one_sample();
    for (int row = 0; row < 64; ++row) {
        for (int ch = 0; ch < 4; ++ch) put(spec, 0, row, ch, 1, C2 - row, 0x4, 0x48);
    }
    put(spec, 0, 0, 0, 1, C2, 0xF, 1);
    TempFile file(spec.bytes());

    trmod_set_backend(&quiet_backend);
    ASSERT_EQ(install_mod(4), 1);
    std::atomic<bool> done{false};
    std::thread timer([&] {
        while (!done) mod_interrupt();
    });
    for (int round = 0; round < 300; ++round) {
        TRMOD *j = load_m(file.path(), 31);
        ASSERT_NE(j, nullptr) << trmod_error;
        play_mod(j, 1);
        std::this_thread::yield();
        if (round % 2) pause_mod();
        destroy_mod(j);
        EXPECT_EQ(is_mod_playing(), 0);
        resume_mod();
    }
    done = true;
    timer.join();
    remove_mod();
    trmod_set_backend(nullptr);
}

} // namespace
