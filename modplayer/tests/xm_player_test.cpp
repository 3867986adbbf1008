// XM playback through the recording backend: note pitch, envelopes with sustain, loop and
// fade-out, instrument-only cells, and the XM slides, tick by tick.
#include "engine_fixture.h"
#include "engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// XM effect numbers used below.
constexpr int PORTA_UP = 0x1, PORTA_DOWN = 0x2, SET_VOLUME = 0xC, VOLUME_SLIDE = 0xA;
constexpr int GLOBAL_VOLUME_SLIDE = 17, KEY_OFF = 20, SET_ENVELOPE_POSITION = 21, PAN_SLIDE = 25;
constexpr int EXTRA_FINE_PORTA = 33;

// The voice volume for a note volume, volume envelope value and fade volume, at global volume 64
// and master volume 255.
int xm_voice_volume(int note_volume, int envelope, int fade) {
    return ((static_cast<long>(note_volume) * 64 * fade >> 19) * 255 * envelope) >> 14;
}

XmSpec one_instrument_song(int tempo, int flags = 1) {
    XmSpec spec;
    spec.tempo = tempo;
    spec.flags = flags;
    spec.instruments = {looping_instrument()};
    return spec;
}

class XmEngine : public Engine {
  protected:
    // Runs `ticks` ticks and reads a value of the play state after each.
    std::vector<int> state_series(int ticks, const std::function<int()> &read) {
        std::vector<int> out;
        for (int n = 0; n < ticks; ++n) {
            tick();
            out.push_back(read());
        }
        return out;
    }
};

TEST_F(XmEngine, NotePitchInBothPeriodModes) {
    struct Case {
        int flags, note, relative_note, finetune, hz;
    };
    const Case cases[] = {
        {1, 49, 0, 0, 8363},   // linear: note 48 (0-based) at finetune 0, period 4608
        {1, 61, 0, 0, 16726},  // an octave up, period 3840
        {1, 37, 12, 0, 8363},  // the sample's relative note moves it back up
        {1, 49, 0, 127, 8852}, // finetune 127: period 4608 - 63, lintab[705] >> 5
        {0, 49, 0, 0, 8397},   // Amiga: 14317456 / (period 27290 >> 4 = 1705)
    };
    for (const Case &c : cases) {
        XmSpec spec = one_instrument_song(6, c.flags);
        spec.instruments[0].samples[0].relative_note = c.relative_note;
        spec.instruments[0].samples[0].finetune = c.finetune;
        put(spec, 0, 0, {c.note, 1});
        play(spec);
        EXPECT_EQ(series(1, "set_frequency 0"), std::vector<int>{c.hz}) << c.flags << " " << c.note;
    }
}

// The song of one_instrument_song written as an older version or with its sample stored otherwise
// plays alike: the note starts at its pitch on a voice that holds the square wave of
// looping_instrument (16 frames of 60, 16 of -60).
TEST_F(XmEngine, OlderVersionsAndStoredFormsPlayTheSameSquareWave) {
    auto adpcm = [](XmSampleSpec &s) {
        std::vector<int> indices(32, 0);
        indices[0] = 1;  // +60
        indices[16] = 2; // -120
        s.data = adpcm4({0, 60, -120}, indices);
        s.length = 32;
        s.reserved = 0xAD;
    };
    auto stereo = [](XmSampleSpec &s) {
        const std::vector<std::uint8_t> left = s.data;
        s.data.insert(s.data.end(), left.begin(), left.end());
        s.type |= 0x20;
        s.loop_length *= 2;
    };
    const struct {
        const char *name;
        int version;
        std::function<void(XmSampleSpec &)> store;
    } cases[] = {
        {"1.04", 0x0104, {}},     {"1.03", 0x0103, {}},          {"1.02", 0x0102, {}},
        {"ADPCM", 0x0104, adpcm}, {"1.02 ADPCM", 0x0102, adpcm}, {"stereo", 0x0104, stereo},
    };
    for (const auto &c : cases) {
        XmSpec spec = one_instrument_song(3);
        spec.version = c.version;
        if (c.store) c.store(spec.instruments[0].samples[0]);
        spec.instruments.push_back(looping_instrument()); // found after the first one's data
        put(spec, 0, 0, {49, 1});
        put(spec, 1, 1, {61, 2});
        play(spec);
        EXPECT_EQ(series(4, "set_frequency 0"), std::vector<int>(4, 8363)) << c.name;
        EXPECT_EQ(series(1, "set_frequency 1"), std::vector<int>{16726}) << c.name;
        for (int voice : {0, 1}) {
            const SAMPLE *played = recorder.voice_samples[voice];
            ASSERT_NE(played, nullptr) << c.name;
            ASSERT_EQ(played->len, 32u) << c.name;
            EXPECT_EQ(played->loop_end, 32u) << c.name;
            const auto *data = static_cast<const unsigned char *>(played->data);
            for (int n = 0; n < 32; ++n) ASSERT_EQ(data[n], (n < 16 ? 60 : 196) ^ 0x80) << c.name << " " << n;
        }
    }
}

TEST_F(XmEngine, SustainHoldsUntilKeyOffThenTheEnvelopeGoesOnAndTheNoteFades) {
    XmSpec spec = one_instrument_song(3);
    spec.instruments[0].volume = {{{0, 0}, {4, 64}, {8, 32}}, -1, 1, 0, 0, 3};
    spec.instruments[0].fadeout = 8192;
    put(spec, 0, 0, {49, 1});
    put(spec, 3, 0, {0, 0, 0, KEY_OFF, 0});
    play(spec);
    // envelope value and fade volume of each tick (rows of 3 ticks; key off on row 3, tick 9)
    const int envelope[] = {0, 16, 32, 48, 64, 64, 64, 64, 64, 64, 56, 48, 40, 32, 32};
    const int fade[] = {32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768,
                        32768, 32768, 24576, 16384, 8192,  0,     0};
    std::vector<int> want;
    for (int t = 0; t < 15; ++t) want.push_back(xm_voice_volume(64, envelope[t], fade[t]));
    EXPECT_EQ(series(15, "set_volume 0"), want);
}

TEST_F(XmEngine, OnePointEnvelopeHoldsItsValueForEver) {
    XmSpec spec = one_instrument_song(2);
    spec.instruments[0].volume = {{{0, 40}}, -1, 0, 0, 0, 1};
    put(spec, 0, 0, {49, 1});
    put(spec, 2, 0, {0, 0, 0, KEY_OFF, 0}); // no fade-out: the key off changes nothing
    play(spec);
    EXPECT_EQ(series(10, "set_volume 0"), std::vector<int>(10, xm_voice_volume(64, 40, 32768)));
}

TEST_F(XmEngine, InstrumentWithoutNoteRestartsEnvelopesAndFadeOnly) {
    XmSpec spec = one_instrument_song(2);
    spec.instruments[0].volume = {{{0, 0}, {8, 64}}, -1, 0, 0, 0, 1};
    spec.instruments[0].fadeout = 8192;
    put(spec, 0, 0, {49, 1});
    put(spec, 1, 0, {0, 0, 0, SET_VOLUME, 32});
    put(spec, 2, 0, {0, 0, 0, KEY_OFF, 0});
    put(spec, 3, 0, {0, 1}); // the instrument alone
    play(spec);
    const std::vector<int> want = {
        xm_voice_volume(64, 0, 32768),  xm_voice_volume(64, 8, 32768),  // note
        xm_voice_volume(32, 16, 32768), xm_voice_volume(32, 24, 32768), // C20
        xm_voice_volume(32, 32, 32768), xm_voice_volume(32, 40, 24576), // key off: fading
        xm_voice_volume(32, 0, 32768),  xm_voice_volume(32, 8, 32768),  // restarted, volume kept
    };
    std::vector<int> volumes, frequencies;
    for (int t = 0; t < 8; ++t) {
        const std::vector<std::string> calls = tick();
        if (t == 6) {
            for (const std::string &call : calls) {
                EXPECT_EQ(call.rfind("reallocate", 0), std::string::npos) << call;
                EXPECT_NE(call, "start 0");
            }
        }
        for (const std::string &call : calls) {
            if (call.rfind("set_volume 0 ", 0) == 0) volumes.push_back(std::stoi(call.substr(13)));
            if (call.rfind("set_frequency 0 ", 0) == 0) frequencies.push_back(std::stoi(call.substr(16)));
        }
    }
    EXPECT_EQ(volumes, want);
    EXPECT_EQ(frequencies, std::vector<int>(8, 8363));
}

TEST_F(XmEngine, SlidesWithTheirMemories) {
    struct Case {
        const char *name;
        int effect, param, repeat, sample_volume;
        std::function<int()> read;
        std::vector<int> want; // rows of 3 ticks: the effect, then the effect with `repeat`
    };
    const auto volume = [] { return ci[0].volume; };
    const auto period = [] { return ci[0].period; };
    const auto global = [] { return mi.global_volume; };
    const Case cases[] = {
        {"A20 up 2", VOLUME_SLIDE, 0x20, 0, 32, volume, {32, 34, 36, 36, 38, 40}},
        {"A03 down 3", VOLUME_SLIDE, 0x03, 0, 32, volume, {32, 29, 26, 26, 23, 20}},
        {"P20 right 2", PAN_SLIDE, 0x20, 0, 64, [] { return ci[0].pan; }, {128, 130, 132, 132, 134, 136}},
        {"P03 left 3", PAN_SLIDE, 0x03, 0, 64, [] { return ci[0].pan; }, {128, 125, 122, 122, 119, 116}},
        {"H02 global down 2", GLOBAL_VOLUME_SLIDE, 0x02, 0, 64, global, {64, 62, 60, 60, 58, 56}},
        {"H30 global up, at most 64", GLOBAL_VOLUME_SLIDE, 0x30, 0, 64, global, {64, 64, 64, 64, 64, 64}},
        {"2 down 16 per tick from 4608",
         PORTA_DOWN,
         0x04,
         0,
         64,
         period,
         {4608, 4624, 4640, 4640, 4656, 4672}},
        {"X12 extra fine up 2, once a row",
         EXTRA_FINE_PORTA,
         0x12,
         0x10,
         64,
         period,
         {4606, 4606, 4606, 4604, 4604, 4604}},
        {"X21 extra fine down 1",
         EXTRA_FINE_PORTA,
         0x21,
         0x20,
         64,
         period,
         {4609, 4609, 4609, 4610, 4610, 4610}},
    };
    for (const Case &c : cases) {
        XmSpec spec = one_instrument_song(3);
        spec.instruments[0].samples[0].volume = c.sample_volume;
        put(spec, 0, 0, {49, 1, 0, c.effect, c.param});
        put(spec, 1, 0, {0, 0, 0, c.effect, c.repeat});
        play(spec);
        EXPECT_EQ(state_series(6, c.read), c.want) << c.name;
    }
}

TEST_F(XmEngine, PortamentoUpStopsAtPeriod40) {
    XmSpec spec = one_instrument_song(4);
    put(spec, 0, 0, {96, 1, 0, PORTA_UP, 0xFF}); // period 7744 - 64 x 95 - 64 = 1600
    put(spec, 1, 0, {0, 0, 0, PORTA_UP, 0});
    play(spec);
    EXPECT_EQ(state_series(6, [] { return ci[0].period; }), (std::vector<int>{1600, 580, 40, 40, 40, 40}));
}

TEST_F(XmEngine, SetEnvelopePosition) {
    struct Case {
        int position;
        std::vector<int> want; // volume envelope values of three ticks
    };
    const Case cases[] = {
        {5, {48, 45, 42}},  // within the first segment: 64 - 32 x 5 / 10, then on from there
        {50, {16, 16, 16}}, // beyond the last point: on the last point
        {0, {64, 61, 58}},  // back to the start
    };
    for (const Case &c : cases) {
        XmSpec spec = one_instrument_song(3);
        spec.instruments[0].volume = {{{0, 64}, {10, 32}, {20, 16}}, -1, 0, 0, 0, 1};
        put(spec, 0, 0, {49, 1, 0, SET_ENVELOPE_POSITION, c.position});
        play(spec);
        EXPECT_EQ(state_series(3, [] { return ci[0].volenv.value; }), c.want) << c.position;
    }
}

// The envelope engine alone: a value per tick, with the key released from tick `release` on.
std::vector<int> envelope_values(const std::vector<std::pair<int, int>> &points, int flag, int sustain,
                                 int loop_start, int loop_end, int ticks, int release, int point_count = -1) {
    int x[12] = {}, y[12] = {};
    for (std::size_t k = 0; k < points.size() && k < 12; ++k) {
        x[k] = points[k].first;
        y[k] = points[k].second;
    }
    ENVELOPE_INFO env{};
    const int count = point_count >= 0 ? point_count : static_cast<int>(points.size());
    start_envelope(&env, y, x, flag, count, loop_start, loop_end, sustain, sustain);
    std::vector<int> out;
    for (int t = 0; t < ticks; ++t) {
        process_envelope(&env, 64, t >= release ? -1 : 0);
        out.push_back(env.value);
    }
    return out;
}

TEST(XmEnvelope, ValuesPerTick) {
    const std::vector<std::pair<int, int>> four = {{0, 0}, {2, 20}, {4, 40}, {6, 60}};
    struct Case {
        const char *name;
        int flag, sustain, loop_start, loop_end, release, point_count;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"off: the default", 0, 0, 0, 0, 99, -1, {64, 64, 64, 64}},
        {"to the end, then on the last point", 1, 0, 0, 0, 99, -1, {0, 10, 20, 30, 40, 50, 60, 60, 60}},
        // sustain on point 2 wins over the loop 1..3 while the key is held; after key off (tick
        // 8) the envelope runs on and loops
        {"sustain before loop",
         7,
         2,
         1,
         3,
         8,
         -1,
         {0, 10, 20, 30, 40, 40, 40, 40, 40, 50, 20, 30, 40, 50, 20}},
        {"sustain on point 0", 3, 0, 0, 0, 3, -1, {0, 0, 0, 0, 10, 20}},
        {"loop on one point", 5, 0, 2, 2, 99, -1, {0, 10, 20, 30, 40, 40, 40}},
        // damaged spans play as if they were off
        {"sustain beyond the points", 3, 20, 0, 0, 99, -1, {0, 10, 20, 30, 40, 50, 60, 60}},
        {"loop that ends before it starts", 5, 0, 3, 1, 99, -1, {0, 10, 20, 30, 40, 50, 60, 60}},
        {"loop end beyond the points", 5, 0, 1, 7, 99, -1, {0, 10, 20, 30, 40, 50, 60, 60}},
        {"point count beyond 12", 1, 0, 0, 0, 99, 40, {0, 10, 20, 30, 40, 50, 60, 0, 0}},
    };
    for (const Case &c : cases) {
        const int ticks = static_cast<int>(c.want.size());
        EXPECT_EQ(envelope_values(four, c.flag, c.sustain, c.loop_start, c.loop_end, ticks, c.release,
                                  c.point_count),
                  c.want)
            << c.name;
    }
}

TEST(XmEnvelope, PointValuesAbove64AreHeldAt64) {
    EXPECT_EQ(envelope_values({{0, 500}, {2, 0}}, 1, 0, 0, 0, 3, 99), (std::vector<int>{64, 64, 0}));
}

} // namespace
