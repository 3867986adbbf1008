// The tick routine on a thread of its own, as Allegro's timer runs it, while the caller's thread
// starts, stops and frees modules: a tick already under way is waited out, never left reading a
// freed module.
#include "engine_fixture.h"

#include "trmod.h"
#include "trmod_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The play controls while a looping song plays on the tick thread: each finds the state whole, and
// once paused no tick moves it, so what the controls wrote reads back.
TEST(TickThread, PlayControlsMeetTheTicksWhole) {
    ModSpec spec = song_with_one_sample();
    spec.song_length = 4;
    for (int row = 0; row < 64; ++row) put(spec, 0, row, row % 4, 1, C2 - row, 0xA, 0x01);
    put(spec, 0, 0, 0, 1, C2, 0xF, 1);
    TempFile file(spec.bytes());

    trmod_set_backend(&quiet_backend);
    ASSERT_EQ(install_mod(4), 1);
    TRMOD *j = load_m(file.path(), 31);
    ASSERT_NE(j, nullptr) << trmod_error;
    play_mod(j, 1);
    std::atomic<bool> done{false};
    std::thread timer([&] {
        while (!done) mod_interrupt();
    });
    for (int round = 0; round < 300; ++round) {
        set_mod_volume(round);
        EXPECT_EQ(get_mod_volume(), std::min(round, 255));
        set_mod_speed(50 + round);
        set_mod_pitch(150 - round % 100);
        if (round % 3 == 0) next_mod_track();
        if (round % 3 == 1) prev_mod_track();
        if (round % 3 == 2) goto_mod_track(round % 4);
        std::this_thread::yield();
        pause_mod();
        EXPECT_EQ(is_mod_paused(), -1);
        EXPECT_EQ(is_mod_playing(), -1) << "a looping song never ends";
        const int trk = mi.trk;
        next_mod_track();
        EXPECT_EQ(mi.skip_trk, trk + 2) << "the request waits while paused";
        toggle_pause_mode();
        EXPECT_EQ(is_mod_paused(), 0);
    }
    done = true;
    timer.join();
    destroy_mod(j);
    EXPECT_EQ(is_mod_playing(), 0);
    remove_mod();
    trmod_set_backend(nullptr);
}

} // namespace
