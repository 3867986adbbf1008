// The timer half of the seam: one tick per step, then the audio up to the next tick at the rate in
// force, with the fraction of a frame carried so that no time is lost or gained.
#include "render_fixtures.h"

#include <gtest/gtest.h>

using trmod_render::Renderer;

namespace {

// Frames between two points of a run, given in timer units since its start: the renderer carries
// the fraction of a frame from tick to tick, so no tick loses or gains time.
long frames_between(long long units_before, long long units_after, int rate) {
    return static_cast<long>(units_after * rate / TIMER_HZ - units_before * rate / TIMER_HZ);
}

TEST(RenderTimer, StepsOnlyWhileATickProcedureIsInstalled) {
    Renderer r;
    std::vector<std::int16_t> out;
    EXPECT_FALSE(r.step(&out));
    install_test_tick(TICK_50HZ);
    EXPECT_TRUE(r.step(&out));
    EXPECT_EQ(ticks_run, 1);
    // Removing another procedure leaves ours in place.
    trmod_backend->remove_timer(+[]() {});
    EXPECT_TRUE(r.step(&out));
    trmod_backend->remove_timer(test_tick);
    const std::size_t before = out.size();
    EXPECT_FALSE(r.step(&out));
    EXPECT_FALSE(r.step(nullptr));
    EXPECT_EQ(ticks_run, 2);
    EXPECT_EQ(out.size(), before);
    EXPECT_EQ(r.frames() * 2, static_cast<long>(before));
}

struct Rate {
    int rate;
    long count;
    int ticks;
};

const Rate RATES[] = {
    {44100, TICK_50HZ, 100},                 // 882.0... frames a tick
    {44100, 71590860 / (24 * 33), 20},       // a slow tempo
    {8000, TIMER_HZ, 3},                     // exactly one second a tick
    {22050, 1, 3000},                        // most ticks bring no frame at all
    {48000, 71590860 / (24 * 255 * 4), 500}, // the fastest tempo at four times the speed
};

class FramesPerTick : public ::testing::TestWithParam<Rate> {};

TEST_P(FramesPerTick, CarryTheFractionFromTickToTick) {
    const Rate &c = GetParam();
    Renderer r(c.rate);
    install_test_tick(c.count);
    std::vector<std::int16_t> out;
    for (int i = 0; i < c.ticks; ++i) {
        const std::size_t before = out.size();
        ASSERT_TRUE(r.step(&out));
        ASSERT_EQ(static_cast<long>(out.size() - before),
                  2 * frames_between(1LL * i * c.count, (i + 1LL) * c.count, c.rate))
            << "tick " << i;
    }
    EXPECT_EQ(r.frames(), static_cast<long>(static_cast<long long>(c.ticks) * c.count * c.rate / TIMER_HZ));
}

INSTANTIATE_TEST_SUITE_P(Table, FramesPerTick, ::testing::ValuesIn(RATES));

TEST(RenderTimer, ReArmingFromInsideTheTickChangesTheFramesFromThatTickOn) {
    constexpr long SLOW = 40000, FAST = 9000;
    Renderer r(44100);
    install_test_tick(SLOW);
    on_tick = [](int n) {
        if (n == 3) trmod_backend->install_timer(test_tick, FAST);
    };
    std::vector<std::int16_t> out;
    long long units = 0;
    for (int i = 0; i < 8; ++i) {
        const std::size_t before = out.size();
        r.step(&out);
        // The tick that re-arms already runs at the new rate.
        const long long after = units + (i < 3 ? SLOW : FAST);
        ASSERT_EQ(static_cast<long>(out.size() - before) / 2, frames_between(units, after, 44100))
            << "tick " << i;
        units = after;
    }
    EXPECT_EQ(ticks_run, 8);
    on_tick = nullptr;
}

// Impulse Tracker times each tick in whole frames, the fraction dropped: 2.5 s / tempo at 44100 Hz,
// so 551 frames at tempo 200 (551.25) and exactly 882 at 125, whose timer count is itself rounded down
// (881.98 frames' worth). Turned off again, the fraction is carried as before.
TEST(RenderTimer, WholeFrameTicksDropTheFractionOfEachTick) {
    struct Case {
        int tempo;
        long frames;
    };
    const Case cases[] = {{200, 551}, {125, 882}, {33, 3340}, {32, 3445}};
    for (const Case &c : cases) {
        Renderer r(44100);
        ASSERT_NE(trmod_backend_extras, nullptr);
        trmod_backend_extras->set_whole_frame_ticks(1);
        install_test_tick(71590860 / (24 * c.tempo));
        std::vector<std::int16_t> out;
        for (int i = 0; i < 10; ++i) r.step(&out);
        EXPECT_EQ(r.frames(), 10 * c.frames) << "tempo " << c.tempo;
        trmod_backend_extras->set_whole_frame_ticks(0);
        const long before = r.frames();
        for (int i = 0; i < 4; ++i) r.step(&out);
        EXPECT_EQ(r.frames() - before, frames_between(0, 4LL * (71590860 / (24 * c.tempo)), 44100))
            << "tempo " << c.tempo;
        trmod_backend->remove_timer(test_tick);
    }
}

// A trace run advances the voices without mixing: it must leave them exactly where a render
// leaves them, loops, ping-pong turns and run-out one-shots included.
TEST(RenderTimer, AdvancingWithoutAudioMovesVoicesAsRenderingDoes) {
    TestSample looped(8, sine_cycle(300, 20000), 8363);
    looped.set_loop(120, 300);
    TestSample once(16, sine_cycle(5000, 20000), 8363);
    std::vector<std::vector<long>> positions[2];
    for (int audio = 0; audio < 2; ++audio) {
        Renderer r;
        install_test_tick(TICK_50HZ);
        const int voices[] = {trmod_backend->allocate(looped.get()), trmod_backend->allocate(looped.get()),
                              trmod_backend->allocate(once.get())};
        trmod_backend->set_playmode(voices[0], PLAYMODE_LOOP);
        trmod_backend->set_playmode(voices[1], PLAYMODE_LOOP | PLAYMODE_BIDIR);
        trmod_backend->set_frequency(voices[0], 23456);
        trmod_backend->set_frequency(voices[1], 31111);
        trmod_backend->set_frequency(voices[2], 20000);
        // A silent voice is still moved on.
        trmod_backend->set_volume(voices[1], 0);
        for (int v : voices) trmod_backend->start(v);
        std::vector<std::int16_t> out;
        for (int tick = 0; tick < 40; ++tick) {
            r.step(audio ? &out : nullptr);
            std::vector<long> at;
            for (int v : voices) at.push_back(r.voice(v).position);
            positions[audio].push_back(at);
        }
    }
    EXPECT_EQ(positions[0], positions[1]);
    EXPECT_EQ(positions[0].back()[2], -1);
}

} // namespace
