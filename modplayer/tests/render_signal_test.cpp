// What the software voices sound like: the pitch and length of a tone, the pan law and volume, and
// a sum that saturates instead of wrapping.
#include "render_fixtures.h"

#include <gtest/gtest.h>

#include <memory>

using trmod_render::Renderer;

namespace {

struct Tone {
    int rate;
    int frequency; // of the voice, Hz
    int period;    // frames in one cycle of the looped sample
    long count;    // timer count of a tick
    int ticks;
};

const Tone TONES[] = {
    {44100, 44100, 100, TICK_50HZ, 50},            // 441 Hz for one second
    {44100, 8363, 32, TICK_50HZ, 100},             // 261.3 Hz, a C at the Amiga rate
    {22050, 30000, 64, 71590860 / (24 * 208), 60}, // 468.75 Hz at a fast tempo
    {48000, 100000, 50, 50000, 30},                // 2 kHz, several sample frames per output frame
    {44100, 2000, 16, TICK_50HZ, 40},              // 125 Hz, many output frames per sample frame
};

class ToneTest : public ::testing::TestWithParam<Tone> {};

TEST_P(ToneTest, HasTheFrequencyAndLengthOfItsVoiceAndTicks) {
    const Tone &c = GetParam();
    Renderer r(c.rate);
    install_test_tick(c.count);
    TestSample s(16, sine_cycle(c.period, 20000), 8363);
    const int v = trmod_backend->allocate(s.get());
    trmod_backend->set_frequency(v, c.frequency);
    trmod_backend->set_playmode(v, PLAYMODE_LOOP);
    trmod_backend->start(v);

    const std::vector<std::int16_t> out = render_ticks(r, c.ticks);
    const long frames = static_cast<long>(static_cast<long long>(c.ticks) * c.count * c.rate / TIMER_HZ);
    EXPECT_EQ(out.size(), 2u * frames);
    EXPECT_EQ(r.frames(), frames);
    EXPECT_DOUBLE_EQ(r.seconds(), static_cast<double>(frames) / c.rate);
    const double expected = static_cast<double>(c.frequency) / c.period;
    for (int side = 0; side < 2; ++side) {
        EXPECT_NEAR(zero_crossing_frequency(channel(out, side), c.rate), expected, expected * 0.002);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ToneTest, ::testing::ValuesIn(TONES));

struct Gain {
    int volume, pan;
};

const Gain GAINS[] = {{255, 0}, {255, 255}, {255, 128}, {255, 64}, {128, 0}, {64, 200}, {1, 255}, {0, 128}};

class GainTest : public ::testing::TestWithParam<Gain> {};

// Linear pan law: each side gets volume/255 times its pan share, and a voice at full volume fully
// to one side plays at half of full scale there.
TEST_P(GainTest, FollowsVolumeAndPan) {
    const Gain &c = GetParam();
    constexpr int LEVEL = 30000;
    Renderer r;
    install_test_tick(TICK_50HZ);
    TestSample s(16, sine_cycle(100, LEVEL), 44100);
    const int v = trmod_backend->allocate(s.get());
    trmod_backend->set_playmode(v, PLAYMODE_LOOP);
    trmod_backend->set_volume(v, c.volume);
    trmod_backend->set_pan(v, c.pan);
    trmod_backend->start(v);

    const std::vector<std::int16_t> out = render_ticks(r, 2);
    const double scale = LEVEL / 2.0 * c.volume / 255.0;
    EXPECT_NEAR(peak(channel(out, 0)), scale * (255 - c.pan) / 255.0, 2.0);
    EXPECT_NEAR(peak(channel(out, 1)), scale * c.pan / 255.0, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Table, GainTest, ::testing::ValuesIn(GAINS));

struct Stack {
    int voices;
    int high, low; // the left channel's level in the square's two halves
};

const Stack STACKS[] = {{1, 16000, -16000}, {2, 32000, -32000}, {3, 32767, -32768}, {8, 32767, -32768}};

class StackTest : public ::testing::TestWithParam<Stack> {};

TEST_P(StackTest, VoicesAddUpAndTheSumSaturates) {
    const Stack &c = GetParam();
    Renderer r;
    install_test_tick(TICK_50HZ);
    std::vector<int> square(100, 32000);
    std::fill(square.begin() + 50, square.end(), -32000);
    TestSample s(16, square, 44100);
    for (int n = 0; n < c.voices; ++n) {
        const int v = trmod_backend->allocate(s.get());
        trmod_backend->set_playmode(v, PLAYMODE_LOOP);
        trmod_backend->set_pan(v, 0);
        trmod_backend->start(v);
    }
    const std::vector<int> left = channel(render_ticks(r, 1), 0);
    for (std::size_t k = 0; k < left.size(); ++k) {
        ASSERT_EQ(left[k], k % 100 < 50 ? c.high : c.low) << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StackTest, ::testing::ValuesIn(STACKS));

} // namespace
