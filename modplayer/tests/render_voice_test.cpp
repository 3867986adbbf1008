// The software voices behave as Allegro's: fresh state on (re)allocation, one-shots that run out,
// loops that keep going inside their bounds, whatever the loop points and the step.
#include "render_fixtures.h"

#include <gtest/gtest.h>

#include <string>

using trmod_render::Renderer;

namespace {

void expect_fresh(const Renderer &r, int voice, const SAMPLE *spl) {
    const Renderer::Voice &v = r.voice(voice);
    EXPECT_EQ(v.sample, spl);
    EXPECT_FALSE(v.playing);
    EXPECT_EQ(v.frequency, spl->freq);
    EXPECT_EQ(v.volume, 255);
    EXPECT_EQ(v.pan, 128);
    EXPECT_EQ(v.playmode, PLAYMODE_PLAY);
    EXPECT_EQ(trmod_backend->get_position(voice), 0);
}

TEST(RenderVoice, AllocationAndReallocationStartFresh) {
    Renderer r;
    install_test_tick(TICK_50HZ);
    TestSample first(8, ramp(50, 0, 256), 11025);
    TestSample second(16, ramp(80, 0, 100), 22050);
    const int v = trmod_backend->allocate(first.get());
    ASSERT_GE(v, 0);
    expect_fresh(r, v, first.get());

    trmod_backend->set_frequency(v, 30000);
    trmod_backend->set_volume(v, 10);
    trmod_backend->set_pan(v, 3);
    trmod_backend->set_playmode(v, PLAYMODE_LOOP | PLAYMODE_BIDIR);
    trmod_backend->set_position(v, 20);
    trmod_backend->start(v);
    render_ticks(r, 1);
    ASSERT_TRUE(r.voice(v).playing);
    ASSERT_NE(trmod_backend->get_position(v), 0);

    trmod_backend->reallocate(v, second.get());
    expect_fresh(r, v, second.get());
}

TEST(RenderVoice, HandsOutEveryVoiceOnceAndReusesFreedOnes) {
    Renderer r;
    TestSample s(8, ramp(4, 0, 256), 8000);
    for (int n = 0; n < Renderer::MAX_VOICES; ++n) ASSERT_EQ(trmod_backend->allocate(s.get()), n);
    EXPECT_EQ(trmod_backend->allocate(s.get()), -1);
    trmod_backend->deallocate(7);
    EXPECT_EQ(trmod_backend->get_position(7), -1);
    EXPECT_EQ(r.voice(7).sample, nullptr);
    EXPECT_EQ(trmod_backend->allocate(s.get()), 7);
}

// With the step exactly one frame, every output frame is one sample frame: the order in which a
// play mode visits the frames shows in the output, level for level.
struct Visit {
    const char *name;
    int playmode;
    unsigned long loop_start, loop_end;
    // The frame heard at output frame k, or -1 for silence.
    int (*frame_at)(long k);
};

constexpr int RAMP_FRAMES = 100;

const Visit VISITS[] = {
    {"one_shot", PLAYMODE_PLAY, 0, RAMP_FRAMES, [](long k) { return k < RAMP_FRAMES ? int(k) : -1; }},
    {"forward_whole", PLAYMODE_LOOP, 0, RAMP_FRAMES, [](long k) { return int(k % RAMP_FRAMES); }},
    {"forward_tail", PLAYMODE_LOOP, 20, RAMP_FRAMES,
     [](long k) { return k < 20 ? int(k) : int(20 + (k - 20) % 80); }},
    {"forward_inner", PLAYMODE_LOOP, 30, 60,
     [](long k) { return k < 30 ? int(k) : int(30 + (k - 30) % 30); }},
    // Ping-pong turns on the loop's first and last frame without playing either twice.
    {"ping_pong_whole", PLAYMODE_LOOP | PLAYMODE_BIDIR, 0, RAMP_FRAMES,
     [](long k) {
         const long t = k % 198;
         return int(t <= 99 ? t : 198 - t);
     }},
    {"ping_pong_inner", PLAYMODE_LOOP | PLAYMODE_BIDIR, 20, 60,
     [](long k) {
         if (k < 20) return int(k);
         const long t = (k - 20) % 78;
         return int(20 + (t <= 39 ? t : 78 - t));
     }},
    // Without the loop flag the bidirectional bit alone plays once.
    {"bidir_bit_alone", PLAYMODE_BIDIR, 0, RAMP_FRAMES, [](long k) { return k < RAMP_FRAMES ? int(k) : -1; }},
};

class FrameOrder : public ::testing::TestWithParam<Visit> {};

TEST_P(FrameOrder, OutputFollowsThePlayMode) {
    const Visit &c = GetParam();
    Renderer r(44100);
    install_test_tick(TICK_50HZ);
    const std::vector<int> levels = ramp(RAMP_FRAMES, -16000, 320);
    TestSample s(16, levels, 44100);
    s.set_loop(c.loop_start, c.loop_end);
    const int v = trmod_backend->allocate(s.get());
    trmod_backend->set_pan(v, 0);
    trmod_backend->set_playmode(v, c.playmode);
    trmod_backend->start(v);

    const std::vector<std::int16_t> out = render_ticks(r, 2);
    const std::vector<int> left = channel(out, 0);
    ASSERT_GT(left.size(), 3u * RAMP_FRAMES);
    for (std::size_t k = 0; k < left.size(); ++k) {
        const int f = c.frame_at(static_cast<long>(k));
        // Pan 0 at volume 255 plays half of the level on the left (see the pan law).
        ASSERT_EQ(left[k], f < 0 ? 0 : levels[f] / 2) << "output frame " << k;
    }
    EXPECT_EQ(peak(channel(out, 1)), 0);
    const bool loops = c.frame_at(static_cast<long>(left.size())) >= 0;
    EXPECT_EQ(r.voice(v).playing, loops);
    EXPECT_EQ(trmod_backend->get_position(v) >= 0, loops);
}

INSTANTIATE_TEST_SUITE_P(Table, FrameOrder, ::testing::ValuesIn(VISITS),
                         [](const auto &info) { return std::string(info.param.name); });

// Loop points and steps of every awkward kind: the voice never reads outside its data (the
// sanitizers watch), never hangs, and either keeps its position inside [low, high] or ends.
struct Bounds {
    const char *name;
    int frames;
    int playmode;
    unsigned long loop_start, loop_end;
    int frequency; // Hz, output at 44100
    int position;  // set before starting, -1 to leave at 0
    int low, high; // where the position stays once the loop is reached; low -1: the voice ends
};

const Bounds BOUNDS[] = {
    {"forward_step_longer_than_loop", 40, PLAYMODE_LOOP, 30, 34, 44100 * 7 + 12345, -1, 30, 33},
    {"ping_pong_step_longer_than_loop", 40, PLAYMODE_LOOP | PLAYMODE_BIDIR, 30, 34, 44100 * 9 + 777, -1, 30,
     33},
    {"ping_pong_one_frame_loop", 40, PLAYMODE_LOOP | PLAYMODE_BIDIR, 10, 11, 30000, -1, 10, 10},
    {"forward_one_frame_loop", 40, PLAYMODE_LOOP, 10, 11, 30000, -1, 10, 10},
    {"loop_end_beyond_the_data", 40, PLAYMODE_LOOP, 5, 500, 50000, -1, 5, 39},
    {"ping_pong_end_beyond_the_data", 40, PLAYMODE_LOOP | PLAYMODE_BIDIR, 5, 500, 50000, -1, 5, 39},
    {"loop_end_equal_to_start", 40, PLAYMODE_LOOP, 20, 20, 44100, -1, -1, -1},
    {"loop_end_below_start", 40, PLAYMODE_LOOP | PLAYMODE_BIDIR, 30, 10, 44100, -1, -1, -1},
    {"loop_start_beyond_the_data", 40, PLAYMODE_LOOP, 60, 80, 44100, -1, -1, -1},
    {"position_beyond_a_forward_loop", 40, PLAYMODE_LOOP, 8, 16, 10000, 1000, 8, 15},
    {"position_beyond_a_ping_pong_loop", 40, PLAYMODE_LOOP | PLAYMODE_BIDIR, 8, 16, 10000, 1000, 8, 15},
    {"zero_length_looped", 0, PLAYMODE_LOOP, 0, 0, 44100, -1, -1, -1},
    {"zero_length_one_shot", 0, PLAYMODE_PLAY, 0, 0, 44100, -1, -1, -1},
    {"one_frame_one_shot", 1, PLAYMODE_PLAY, 0, 1, 1000, -1, -1, -1},
    {"frequency_zero_holds_still", 40, PLAYMODE_PLAY, 0, 40, 0, 25, 25, 25},
};

class LoopBounds : public ::testing::TestWithParam<Bounds> {};

TEST_P(LoopBounds, StaysInsideOrEnds) {
    const Bounds &c = GetParam();
    Renderer r;
    install_test_tick(TICK_50HZ);
    TestSample s(8, sine_cycle(c.frames, 20000), 8000);
    s.set_loop(c.loop_start, c.loop_end);
    const int v = trmod_backend->allocate(s.get());
    trmod_backend->set_frequency(v, c.frequency);
    trmod_backend->set_playmode(v, c.playmode);
    if (c.position >= 0) trmod_backend->set_position(v, c.position);
    trmod_backend->start(v);

    std::vector<std::int16_t> out;
    for (int tick = 0; tick < 20; ++tick) {
        r.step(&out);
        const int at = trmod_backend->get_position(v);
        if (c.low < 0) continue;
        ASSERT_TRUE(r.voice(v).playing) << "tick " << tick;
        ASSERT_GE(at, c.low) << "tick " << tick;
        ASSERT_LE(at, c.high) << "tick " << tick;
    }
    if (c.low < 0) {
        EXPECT_EQ(trmod_backend->get_position(v), -1);
        EXPECT_FALSE(r.voice(v).playing);
        // Nothing plays once the sample has run out: the second half of the audio is silent.
        EXPECT_EQ(peak(channel(std::vector<std::int16_t>(out.begin() + out.size() / 2, out.end()), 0)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LoopBounds, ::testing::ValuesIn(BOUNDS),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RenderVoice, OneShotThatRanOutStaysOutUntilRepositioned) {
    Renderer r;
    install_test_tick(TICK_50HZ);
    TestSample s(8, sine_cycle(100, 20000), 44100);
    const int v = trmod_backend->allocate(s.get());

    // A position beyond the end ends the voice at once.
    trmod_backend->set_position(v, 100);
    EXPECT_EQ(trmod_backend->get_position(v), -1);
    trmod_backend->start(v);
    EXPECT_FALSE(r.voice(v).playing);
    EXPECT_EQ(peak(channel(render_ticks(r, 1), 0)), 0);

    // A position inside the data revives it; it then runs out after the 100 frames.
    trmod_backend->set_position(v, 0);
    trmod_backend->start(v);
    EXPECT_TRUE(r.voice(v).playing);
    const std::vector<int> left = channel(render_ticks(r, 1), 0);
    EXPECT_GT(peak(std::vector<int>(left.begin(), left.begin() + 100)), 0);
    EXPECT_EQ(peak(std::vector<int>(left.begin() + 100, left.end())), 0);
    EXPECT_EQ(trmod_backend->get_position(v), -1);

    // Stopped, not run out: the position stays readable and start resumes there.
    trmod_backend->reallocate(v, s.get());
    trmod_backend->set_frequency(v, 441);
    trmod_backend->start(v);
    render_ticks(r, 1);
    trmod_backend->stop(v);
    const int paused_at = trmod_backend->get_position(v);
    EXPECT_GT(paused_at, 0);
    render_ticks(r, 3);
    EXPECT_EQ(trmod_backend->get_position(v), paused_at);
}

TEST(RenderVoice, EightAndSixteenBitDataSoundTheSame) {
    // Levels on whole multiples of 256 are the same in both widths.
    const std::vector<int> levels = sine_cycle(64, 30000, 256);
    std::vector<std::int16_t> out[2];
    for (int width = 0; width < 2; ++width) {
        Renderer r;
        install_test_tick(TICK_50HZ);
        TestSample s(width == 0 ? 8 : 16, levels, 8363);
        s.set_loop(10, 64);
        const int v = trmod_backend->allocate(s.get());
        trmod_backend->set_frequency(v, 12345);
        trmod_backend->set_playmode(v, PLAYMODE_LOOP | PLAYMODE_BIDIR);
        trmod_backend->set_pan(v, 90);
        trmod_backend->start(v);
        out[width] = render_ticks(r, 5);
    }
    EXPECT_GT(peak(channel(out[0], 0)), 5000);
    EXPECT_EQ(out[0], out[1]);
}

} // namespace
