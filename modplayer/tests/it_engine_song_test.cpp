// The IT engine's song-wide effects through the recording backend: rows and orders (speed, B and C
// with skip markers, SBx loops, SEx row delays, S6x extra ticks), the tempo with its timer, and the
// global volume.
#include "engine_fixture.h"
#include "it_effects_codes.h"
#include "it_songs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Ints = std::vector<int>;

struct PlacedCell {
    int pattern;
    ItCellSpec cell;
};

ItCellSpec effect(int row, int channel, int letter, int param) {
    return {row, channel, -1, -1, -1, letter, param};
}

// The timer count of a tempo: a tick lasts 2.5 / tempo seconds, in 1/1193181 s units.
int timer_count(int tempo) {
    return 71590860 / (24 * tempo);
}

// Three patterns of 8 rows; the stored orders 0, skip, 1, 2, end. The player counts the orders it
// plays (0: pattern 0, 1: pattern 1, 2: pattern 2); positions() gives that count x 100 + the row.
TEST_F(Engine, ItRowsFollowOrdersJumpsLoopsAndDelays) {
    const int B = it_fx::JUMP, C = it_fx::BREAK, A = it_fx::SET_SPEED, S = it_fx::SPECIAL;
    struct Case {
        const char *name;
        int speed;
        std::vector<PlacedCell> cells;
        Ints positions;
        bool ends; // the song ends on the tick after them
    };
    const Case cases[] = {
        {"the orders, past the skip marker", 1, {}, {0, 1, 2, 3, 4, 5, 6, 7, 100, 101}, false},
        {"B02 jumps to the third stored order", 1, {{0, effect(0, 0, B, 2)}}, {0, 100, 101}, false},
        {"B01 names the skip marker: the pattern after it",
         1,
         {{0, effect(0, 0, B, 1)}},
         {0, 100, 101},
         false},
        {"B03", 1, {{0, effect(0, 0, B, 3)}}, {0, 200, 201}, false},
        {"B00 from the second pattern goes back",
         1,
         {{1, effect(0, 0, B, 0)}},
         {0, 1, 2, 3, 4, 5, 6, 7, 100, 0, 1},
         false},
        {"B04 names the end: the song ends", 1, {{0, effect(0, 0, B, 4)}}, {0}, true},
        {"C02 breaks to row 2 of the next order", 1, {{0, effect(0, 0, C, 2)}}, {0, 102, 103}, false},
        {"C09, past the rows, breaks to row 0", 1, {{0, effect(0, 0, C, 9)}}, {0, 100, 101}, false},
        {"B03 with C02 beside it",
         1,
         {{0, effect(0, 0, B, 3)}, {0, effect(0, 1, C, 2)}},
         {0, 202, 203},
         false},
        {"C02 with B03 beside it",
         1,
         {{0, effect(0, 0, C, 2)}, {0, effect(0, 1, B, 3)}},
         {0, 202, 203},
         false},
        {"A02: two ticks a row", 3, {{0, effect(0, 0, A, 2)}}, {0, 0, 1, 1, 2, 2}, false},
        {"A00 changes nothing", 3, {{0, effect(0, 0, A, 0)}}, {0, 0, 0, 1, 1, 1}, false},
        {"S62 and S61 add three ticks",
         3,
         {{0, effect(0, 0, S, 0x62)}, {0, effect(0, 1, S, 0x61)}},
         {0, 0, 0, 0, 0, 0, 1, 1, 1, 2},
         false},
        {"SE2 plays the row three times, the SE4 after it counts not",
         2,
         {{0, effect(1, 0, S, 0xE2)}, {0, effect(1, 1, S, 0xE4)}},
         {0, 0, 1, 1, 1, 1, 1, 1, 2, 2},
         false},
        {"SB0 marks the loop, SB2 plays it twice more",
         1,
         {{0, effect(1, 0, S, 0xB0)}, {0, effect(3, 0, S, 0xB2)}},
         {0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4},
         false},
        {"after a loop the next starts past its end",
         1,
         {{0, effect(1, 0, S, 0xB0)}, {0, effect(3, 0, S, 0xB1)}, {0, effect(5, 0, S, 0xB1)}},
         {0, 1, 2, 3, 1, 2, 3, 4, 5, 4, 5, 6, 7},
         false},
        {"without SB0 the loop starts at row 0",
         1,
         {{0, effect(2, 0, S, 0xB1)}},
         {0, 1, 2, 0, 1, 2, 3},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItSpec spec = it_song(c.speed);
        spec.orders = {0, 254, 1, 2, 255};
        spec.patterns.assign(3, ItPatternSpec{8, {}, {}, -1});
        for (const PlacedCell &p : c.cells) spec.patterns[p.pattern].cells.push_back(p.cell);
        play(spec);
        EXPECT_EQ(positions(static_cast<int>(c.positions.size())), c.positions);
        if (c.ends) {
            tick();
            EXPECT_EQ(is_mod_playing(), 0);
        }
    }
}

// A repeated row (SE2, speed 2: ticks 2-7) plays its note and its volume column's one-off changes
// once; the volume column's slides and the effects run again on each pass.
TEST_F(Engine, ItRowDelayPlaysTheVolumeColumnOnce) {
    struct Case {
        const char *name;
        std::vector<ItCellSpec> row_1; // beside ch 1's SE2
        Ints volumes;                  // note volume on ticks 2-7
    };
    const Case cases[] = {
        {"a4 (69): up 4 once", {{1, 0, -1, -1, 69}}, Ints(6, 36)},
        {"c2 (87): up 2 on each later tick", {{1, 0, -1, -1, 87}}, {32, 34, 34, 36, 36, 38}},
        {"D2F: up 2 on each pass", {effect(1, 0, it_fx::VOLUME_SLIDE, 0x2F)}, {34, 34, 36, 36, 38, 38}},
        {"a note with volume 20", {{1, 0, IT_E5, 1, 20}}, Ints(6, 20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItSpec spec = it_song(2);
        spec.patterns[0].cells = c.row_1;
        spec.patterns[0].cells.push_back(effect(1, 1, it_fx::SPECIAL, 0xE2));
        put(spec, 0, 0, IT_C5, 1, 32);
        play(spec);
        const auto ticks = run(8);
        const Ints all = heard(ticks, 0);
        EXPECT_EQ(Ints(all.begin() + 2, all.end()), it_volumes(c.volumes));
        const Ints starts = values(ticks, "set_position 0");
        EXPECT_EQ(std::count_if(starts.begin() + 1, starts.end(), [](int p) { return p >= 0; }),
                  c.row_1[0].note >= 0 ? 1 : 0);
    }
}

// T20-TFF set the tempo; T0x and T1x slide it down or up by x on each later tick, within 32-255, and
// T00 slides as the last did. Each change arms the timer at the new rate.
TEST_F(Engine, ItTempoArmsTheTimer) {
    const int T = it_fx::TEMPO;
    struct Case {
        const char *name;
        int tempo; // the song's
        std::vector<ItCellSpec> cells;
        Ints counts; // install_timer on ticks 0, 1 ...; -1 none
    };
    const Case cases[] = {
        {"T80 sets 128", 125, {effect(0, 0, T, 0x80)}, {timer_count(128), -1, -1}},
        {"T20 sets 32", 125, {effect(0, 0, T, 0x20)}, {timer_count(32), -1, -1}},
        {"T13 slides up", 125, {effect(0, 0, T, 0x13)}, {-1, timer_count(128), timer_count(131)}},
        {"T02 slides down", 125, {effect(0, 0, T, 0x02)}, {-1, timer_count(123), timer_count(121)}},
        {"T00 slides again",
         125,
         {effect(0, 0, T, 0x02), effect(1, 0, T, 0x00)},
         {-1, timer_count(123), timer_count(121), -1, timer_count(119), timer_count(117)}},
        {"a slide stops at 32", 33, {effect(0, 0, T, 0x05)}, {-1, timer_count(32)}},
        {"a slide stops at 255", 254, {effect(0, 0, T, 0x1F)}, {-1, timer_count(255)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItSpec spec = it_song(3);
        spec.tempo = c.tempo;
        spec.patterns[0].cells = c.cells;
        play(spec);
        EXPECT_EQ(series(static_cast<int>(c.counts.size()), "install_timer"), c.counts);
    }
}

// V sets the global volume (0-128; higher values are ignored); W slides it as D slides the volume:
// W0x down and Wx0 up on each later tick, WFx and WxF once. The note plays at global / 128.
TEST_F(Engine, ItGlobalVolume) {
    const int V = it_fx::GLOBAL_VOLUME, W = it_fx::GLOBAL_VOLUME_SLIDE;
    struct Case {
        const char *name;
        std::vector<ItCellSpec> cells; // on rows 1 and 2
        Ints globals;                  // on ticks 3-8
    };
    const Case cases[] = {
        {"W04", {effect(1, 0, W, 0x04)}, {64, 60, 56, 56, 56, 56}},
        {"W20", {effect(1, 0, W, 0x20)}, {64, 66, 68, 68, 68, 68}},
        {"WF2", {effect(1, 0, W, 0xF2)}, Ints(6, 62)},
        {"W2F", {effect(1, 0, W, 0x2F)}, Ints(6, 66)},
        {"W00 after W04", {effect(1, 0, W, 0x04), effect(2, 0, W, 0x00)}, {64, 60, 56, 56, 52, 48}},
        {"V80", {effect(1, 0, V, 0x80)}, Ints(6, 128)},
        {"V81", {effect(1, 0, V, 0x81)}, Ints(6, 64)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItSpec spec = it_song(3);
        spec.patterns[0].cells = c.cells;
        put(spec, 0, 0, IT_C5, 1, -1, V, 0x40);
        play(spec);
        const Ints all = heard(run(9), 0);
        Ints expected;
        for (int g : c.globals) expected.push_back(it_volume(g / 128.0));
        EXPECT_EQ(Ints(all.begin() + 3, all.end()), expected);
    }
}

// With the backend's extras, an IT song asks for ticks of whole output frames, as Impulse Tracker's
// mixer times them; other songs keep ticks of their exact length.
TEST_F(Engine, ItSongsTickOnWholeFrames) {
    session.record_extras();
    play(it_song());
    play_mod(module.get(), 0);
    EXPECT_EQ(recorder.calls_starting("set_whole_frame_ticks"),
              std::vector<std::string>{"set_whole_frame_ticks 1"});
    play(song_with_one_sample());
    play_mod(module.get(), 0);
    EXPECT_EQ(recorder.calls_starting("set_whole_frame_ticks"),
              std::vector<std::string>{"set_whole_frame_ticks 0"});
}

} // namespace
