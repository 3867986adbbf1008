// The IT engine's effects through the recording backend: the volume column's ranges, the effects that
// "old effects" (header flag 0x10) change, and the filter that instruments and Z effects set.
#include "engine_fixture.h"
#include "it_effects_codes.h"
#include "it_songs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Ints = std::vector<int>;

// A linear slide of `units` 1/768 octave from the tone's C-5.
double slid(int units) {
    return TONE_HZ * std::exp2(units / 768.0);
}

void expect_near(const Ints &got, const std::vector<double> &expected, double tolerance) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[k], tolerance) << "tick " << k;
}

// Speed 4: a C-5 at volume 32 on row 0; on row 1 (ticks 4-7) and row 2 (ticks 8-11) the cells under
// test.
ItSpec volume_column_song(const std::vector<ItCellSpec> &later) {
    ItSpec spec = it_song(4);
    spec.patterns[0].cells = later;
    put(spec, 0, 0, IT_C5, 1, 32);
    return spec;
}

ItCellSpec volume(int row, int value) {
    return {row, 0, -1, -1, value};
}

// The volume column's volume ranges, each x 0-9: a and b move the volume once, on the row's first
// tick; c and d on each later tick. All four share one memory, which x = 0 takes.
TEST_F(Engine, ItVolumeColumnSetsAndSlidesTheVolume) {
    struct Case {
        const char *name;
        int row_1, row_2; // -1: nothing
        Ints volumes;     // note volume on ticks 4-11
    };
    const Case cases[] = {
        {"40 sets 40", 40, -1, Ints(8, 40)},
        {"a2 (67): up 2 once", 67, -1, Ints(8, 34)},
        {"b2 (77): down 2 once", 77, -1, Ints(8, 30)},
        {"c2 (87): up 2 on each later tick", 87, -1, {32, 34, 36, 38, 38, 38, 38, 38}},
        {"d2 (97): down 2 on each later tick", 97, -1, {32, 30, 28, 26, 26, 26, 26, 26}},
        {"b0 (75) takes c2's memory", 87, 75, {32, 34, 36, 38, 36, 36, 36, 36}},
        {"c0 (85) takes b3's memory", 78, 85, {29, 29, 29, 29, 29, 32, 35, 38}},
        {"c9 (94) stops at 64", 60, 94, {60, 60, 60, 60, 60, 64, 64, 64}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ItCellSpec> later = {volume(1, c.row_1)};
        if (c.row_2 >= 0) later.push_back(volume(2, c.row_2));
        play(volume_column_song(later));
        const auto ticks = run(12);
        const Ints heard_volumes = heard(ticks, 0);
        EXPECT_EQ(Ints(heard_volumes.begin() + 4, heard_volumes.end()), it_volumes(c.volumes));
    }
}

// e and f slide the pitch on each later tick as Exx and Fxx would with xx = 4x, in 1/768 octave
// steps of 4 x xx; they share the memory of E, F and G. 128-192 set the pan 0-64.
TEST_F(Engine, ItVolumeColumnSlidesThePitchAndSetsThePan) {
    struct Case {
        const char *name;
        ItCellSpec row_1, row_2;
        int row_1_units, row_2_units; // each later tick of the row
    };
    const Case cases[] = {
        {"e1 (106) down by E04, e0 (105) again", volume(1, 106), volume(2, 105), -16, -16},
        {"f2 (117) up by F08, f0 (115) again", volume(1, 117), volume(2, 115), 32, 32},
        {"f0 (115) takes E02's memory", {1, 0, -1, -1, -1, it_fx::PITCH_DOWN, 2}, volume(2, 115), -8, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        play(volume_column_song({c.row_1, c.row_2}));
        std::vector<double> expected;
        int units = 0;
        for (int t = 0; t < 12; ++t) {
            if (t >= 4 && t % 4 != 0) units += t < 8 ? c.row_1_units : c.row_2_units;
            expected.push_back(slid(units));
        }
        expect_near(series(12, "set_frequency 0"), expected, 2);
    }

    const int pans[][2] = {{128, 0}, {144, 64}, {160, 128}, {176, 192}, {192, 255}};
    for (const auto &p : pans) {
        SCOPED_TRACE(p[0]);
        play(volume_column_song({volume(1, p[0])}));
        const Ints got = series(8, "set_pan 0");
        EXPECT_EQ(Ints(got.begin() + 4, got.end()), Ints(4, p[1]));
    }
}

// g0-g9 (193-202): a portamento towards the row's note at the speeds 0, 1, 4, 8, 16, 32, 64, 96, 128
// and 255, in steps of 4/768 octave, from the row's second tick; the note itself does not start again.
TEST_F(Engine, ItVolumeColumnPortamentoSpeeds) {
    const int speeds[] = {0, 1, 4, 8, 16, 32, 64, 96, 128, 255};
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        play(volume_column_song({{1, 0, IT_C6, -1, 193 + k}}));
        const auto ticks = run(6);
        EXPECT_EQ(values(ticks, "set_position 0"), (Ints{0, -1, -1, -1, -1, -1}));
        const Ints frequencies = values(ticks, "set_frequency 0");
        EXPECT_EQ(frequencies[4], TONE_HZ);
        EXPECT_NEAR(frequencies[5], std::min(slid(4 * speeds[k]), 2.0 * TONE_HZ), 2);
    }
}

// h1-h9 (204-212) vibrate as H with that depth at the speed an H set before; h0 (203) keeps the
// depth as well.
TEST_F(Engine, ItVolumeColumnVibratoIsHWithTheSpeedBefore) {
    struct Case {
        const char *name;
        int row_0_param; // H on row 0
        ItCellSpec volume_cell, effect_cell;
    };
    const Case cases[] = {
        {"h4 (207) after H80", 0x80, volume(1, 207), {1, 0, -1, -1, -1, it_fx::VIBRATO, 0x84}},
        {"h0 (203) after H84", 0x84, volume(1, 203), {1, 0, -1, -1, -1, it_fx::VIBRATO, 0x84}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItSpec spec = it_song(4);
        put(spec, 0, 0, IT_C5, 1, -1, it_fx::VIBRATO, c.row_0_param);
        spec.patterns[0].cells.push_back(c.volume_cell);
        play(spec);
        const Ints by_volume_column = series(8, "set_frequency 0");
        spec = it_song(4);
        put(spec, 0, 0, IT_C5, 1, -1, it_fx::VIBRATO, c.row_0_param);
        spec.patterns[0].cells.push_back(c.effect_cell);
        play(spec);
        const Ints by_effect = series(8, "set_frequency 0");
        EXPECT_EQ(by_volume_column, by_effect);
        EXPECT_NE(by_volume_column[5], by_volume_column[6]) << "a vibrato";
    }
}

// With old effects, H vibrates twice as deep, downwards first, and moves on only after the row's first
// tick; without, it moves on every tick, first tick included. A depth d swings the pitch by up to
// 4d/768 octave (8d with old effects), along IT's sine. OpenMPT's render of the same song stays within
// 4/768 octave of these values.
TEST_F(Engine, ItOldEffectsVibrato) {
    const int sine[] = {0, 24, 45, 59, 64, 59, 45, 24, 0}; // IT's sine every 16 of its 256 steps
    for (bool old : {false, true}) {
        SCOPED_TRACE(old ? "old effects" : "new effects");
        ItSpec spec = it_song(8);
        if (old) spec.flags |= IT_FLAGS_OLD_EFFECTS;
        put(spec, 0, 0, IT_C5, 1, -1, it_fx::VIBRATO, 0x4F); // speed 4: 16 steps a tick; depth 15
        play(spec);
        std::vector<double> expected;
        for (int t = 0; t < 8; ++t)
            expected.push_back(old ? slid(-sine[t] * 60 / 32) : slid(sine[t + 1] * 60 / 64));
        expect_near(series(8, "set_frequency 0"), expected, slid(4) - TONE_HZ);
    }
}

// Oxx starts a note xx00h frames in. An offset past the sample's end (512 frames) is ignored without
// old effects; with them, the note starts at the end.
TEST_F(Engine, ItOldEffectsOffsetPastTheEnd) {
    struct Case {
        bool old;
        int param, position;
    };
    const Case cases[] = {{false, 0x01, 256}, {false, 0x03, 0}, {true, 0x01, 256}, {true, 0x03, 512}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.param + (c.old ? 0x100 : 0));
        ItSpec spec = it_song(3);
        if (c.old) spec.flags |= IT_FLAGS_OLD_EFFECTS;
        spec.samples[0].flags = 0x01;
        spec.samples[0].data.assign(512, 100);
        put(spec, 0, 0, IT_C5, 1, -1, it_fx::OFFSET, c.param);
        play(spec);
        EXPECT_EQ(series(1, "set_position 0"), Ints{c.position});
    }
}

// Ixy: on for x ticks, off for y; with old effects on for x + 1 and off for y + 1.
TEST_F(Engine, ItOldEffectsTremor) {
    constexpr int ON = 255, OFF = 0;
    for (bool old : {false, true}) {
        SCOPED_TRACE(old ? "old effects" : "new effects");
        ItSpec spec = it_song(12);
        if (old) spec.flags |= IT_FLAGS_OLD_EFFECTS;
        put(spec, 0, 0, IT_C5, 1, -1, it_fx::TREMOR, 0x23);
        play(spec);
        const Ints expected = old ? Ints{ON, ON, ON, OFF, OFF, OFF, OFF, ON, ON, ON, OFF, OFF}
                                  : Ints{ON, ON, OFF, OFF, OFF, ON, ON, OFF, OFF, OFF, ON, ON};
        EXPECT_EQ(heard(run(12), 0), expected);
    }
}

// The filter of voice 0 after each tick, as the extras calls left it: "off", or "cutoff resonance".
// A voice given a sample starts unfiltered.
std::vector<std::string> filter_states(const std::vector<std::vector<std::string>> &ticks) {
    std::vector<std::string> out;
    std::string state = "off";
    const std::string set_filter = "set_filter 0 ";
    for (const std::vector<std::string> &calls : ticks) {
        for (const std::string &c : calls) {
            if (c == "reallocate 0") state = "off";
            if (c.compare(0, set_filter.size(), set_filter) != 0) continue;
            state = c.substr(set_filter.size());
            if (state[0] == '-') state = "off";
        }
        out.push_back(state);
    }
    return out;
}

// Speed 1, a row a tick. Cutoff and resonance 0-127 reach the voice as cutoff x 2 and resonance:
// from the instrument (instrument 1 here) when its note starts, or from Z: Z00-Z7F set the cutoff
// through the default SF0 macro, Z80-Z8F the resonance in steps of 8. A note at cutoff 127 without
// resonance plays unfiltered; once a note is filtered, a cutoff of 127 without resonance changes
// nothing and the filter keeps its setting.
TEST_F(Engine, ItFilterFromInstrumentsAndZ) {
    constexpr int USED = 0x80;
    struct Case {
        const char *name;
        int cutoff, resonance; // of instrument 1; instrument 2 has cutoff 127, resonance 0
        std::vector<ItCellSpec> later;
        std::vector<std::string> states;
        bool last_tick_silent; // no filter call on the last tick
    };
    auto z = [](int row, int param) { return ItCellSpec{row, 0, -1, -1, -1, it_fx::MACRO, param}; };
    session.record_extras();
    const Case cases[] = {
        {"the instrument's cutoff and resonance", USED | 64, USED | 32, {}, {"128 32", "128 32"}, true},
        {"Z40 sets the cutoff", 0, 0, {z(1, 0x40)}, {"off", "128 0"}, false},
        {"Z84 sets the resonance", 0, 0, {z(1, 0x84)}, {"off", "254 32"}, false},
        {"Z7F leaves a filtered note's filter alone",
         0,
         0,
         {z(1, 0x40), z(2, 0x7F)},
         {"off", "128 0", "128 0"},
         true},
        {"Z7F keeps an unfiltered note unfiltered", 0, 0, {z(1, 0x7F)}, {"off", "off"}, true},
        {"a note at cutoff 127 without resonance is unfiltered",
         USED | 64,
         0,
         {{1, 0, IT_C5, 2}},
         {"128 0", "off"},
         false},
        {"the channel keeps its cutoff for the next note",
         0,
         0,
         {z(1, 0x40), {2, 0, IT_C5, 1}},
         {"off", "128 0", "128 0"},
         false},
        {"SF1 chooses an empty macro",
         0,
         0,
         {{1, 0, -1, -1, -1, it_fx::SPECIAL, 0xF1}, z(2, 0x40)},
         {"off", "off", "off"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItSpec spec = it_song(1);
        spec.instruments.push_back(spec.instruments[0]);
        spec.instruments[0].cutoff = c.cutoff;
        spec.instruments[0].resonance = c.resonance;
        spec.instruments[1].cutoff = USED | 127;
        spec.instruments[1].resonance = USED | 0;
        spec.patterns[0].cells = c.later;
        put(spec, 0, 0, IT_C5, 1);
        play(spec);
        const auto ticks = run(static_cast<int>(c.states.size()));
        EXPECT_EQ(filter_states(ticks), c.states);
        if (c.last_tick_silent) {
            EXPECT_EQ(values(ticks, "set_filter 0").back(), -1);
        }
    }
}

} // namespace
