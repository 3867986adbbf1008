// The tick routine's sequencing: rows and ticks, tempo and BPM, pattern delay and loop, jumps and
// breaks, the song's end, and the caller's requests (navigation, pause, speed, pitch).
#include "engine_fixture.h"

#include "trmod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using Ints = std::vector<int>;

// Three orders playing patterns 0, 1, 2.
ModSpec three_orders() {
    ModSpec spec = song_with_one_sample();
    spec.song_length = 3;
    spec.patterns = 3;
    spec.orders[1] = 1;
    spec.orders[2] = 2;
    return spec;
}

// Matches a whole recorded call string, so "set_volume 0" would not match "set_volume 0 255".
bool contains(const Calls &calls, const std::string &call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST_F(Engine, APlainNoteStartsOnTheRowsFirstTickAtItsRate) {
    ModSpec spec = song_with_one_sample();
    put(spec, 0, 0, 0, 1, C2);
    play(spec);
    // C-2 at finetune 0: period 4 x 428 = 1712, 14318184 / 1712 = 8363 Hz
    const Calls first = {"reallocate 0",   "set_playmode 0 1", "set_frequency 0 8363", "set_volume 0 255",
                         "set_pan 0 0",    "start 0",          "set_volume 1 0",       "set_pan 1 255",
                         "set_volume 2 0", "set_pan 2 255",    "set_volume 3 0",       "set_pan 3 0"};
    // Voice 0 is allocated, started and sounded, and the three idle channels are silenced. The
    // pans run 0, 255, 255, 0 across the four channels.
    EXPECT_EQ(tick(), first);
    // Later ticks only refresh the voices.
    const Calls second = {"set_frequency 0 8363", "set_volume 0 255", "set_pan 0 0",
                          "set_volume 1 0",       "set_pan 1 255",    "set_volume 2 0",
                          "set_pan 2 255",        "set_volume 3 0",   "set_pan 3 0"};
    // No reallocate, set_playmode or start follows, so the note is not restarted.
    EXPECT_EQ(tick(), second);
}

TEST_F(Engine, TempoAndBpmCommands) {
    struct Case {
        const char *name;
        int param;
        Ints rows;
        long timer; // 0: not re-armed
    };
    // Each rows list holds one entry per tick. At tempo 6 a row lasts six ticks, F03 gives three
    // and F01 gives one. A parameter of 0x96 (150) is taken as a BPM, not a tempo, so only the
    // timer changes.
    const Case cases[] = {
        {"default tempo 6", 0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2}, 0},
        {"F03", 3, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3}, 0},
        {"F01", 1, {0, 1, 2, 3}, 0},
        // 71590860 / (24 x 150) = 19886; the tempo stays 6
        {"F96 (BPM 150)", 0x96, {0, 0, 0, 0, 0, 0, 1}, 19886},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModSpec spec = song_with_one_sample();
        // On the fourth channel, which has no voice: the command acts all the same.
        put(spec, 0, 0, 3, 0, 0, 0xF, c.param);
        play(spec, 0, 3);
        const Calls first = tick();
        EXPECT_EQ(contains(first, "install_timer " + std::to_string(c.timer)), c.timer != 0);
        // The first tick's row comes from mi.pos, and positions supplies one more per later tick,
        // so rows ends up as long as c.rows.
        Ints rows = {mi.pos};
        const Ints rest = positions(static_cast<int>(c.rows.size()) - 1);
        rows.insert(rows.end(), rest.begin(), rest.end());
        EXPECT_EQ(rows, c.rows);
        // Each case is followed by remove_mod, so every case is played from its own play call.
        remove_mod();
    }
}

TEST_F(Engine, PatternDelayHoldsTheRowWithoutTouchingTheVoices) {
    ModSpec spec = song_with_one_sample();
    put(spec, 0, 0, 0, 1, C2, 0xE, 0xE2);
    play(spec);
    for (int t = 0; t < 6; ++t) EXPECT_FALSE(tick().empty()) << t;
    // EE2 holds the row for two extra rows of six ticks, making 12 ticks with no voice call at
    // all.
    for (int t = 0; t < 12; ++t) {
        EXPECT_TRUE(tick().empty()) << "delay tick " << t;
        EXPECT_EQ(mi.pos, 0);
    }
    tick();
    EXPECT_EQ(mi.pos, 1);
    EXPECT_EQ(mi.tick, 0);
}

TEST_F(Engine, PatternLoopPlaysTheSpanThreeTimes) {
    ModSpec spec = song_with_one_sample();
    put(spec, 0, 0, 0, 0, 0, 0xE, 0x60);
    put(spec, 0, 0, 1, 0, 0, 0xF, 1);
    put(spec, 0, 1, 0, 0, 0, 0xE, 0x62);
    play(spec);
    // E60 marks row 0 as the loop start and E62 on row 1 jumps back twice. F01 makes each row one
    // tick, so rows 0 and 1 play three times before rows 2 and 3.
    EXPECT_EQ(positions(8), (Ints{0, 1, 0, 1, 0, 1, 2, 3}));
}

TEST_F(Engine, PositionJumpAndPatternBreak) {
    struct Case {
        const char *name;
        std::vector<ModSpec::Placed> cells; // in order 0, row 0
        int target;                         // order x 100 + row after the first row
    };
    // D's parameter reads as a decimal row, so D32 gives row 32. A row past the pattern, like 64,
    // is held at the last row, 63.
    const Case cases[] = {
        {"B02 alone", {{0, 0, 0, {0, 0, 0xB, 2}}}, 200},
        {"D32 reaches row 32", {{0, 0, 0, {0, 0, 0xD, 0x32}}}, 132},
        {"D64 on a 64-row pattern goes to its last row", {{0, 0, 0, {0, 0, 0xD, 0x64}}}, 163},
        {"B02 chooses the order, D10 the row",
         {{0, 0, 0, {0, 0, 0xB, 2}}, {0, 0, 1, {0, 0, 0xD, 0x10}}},
         210},
        {"the break comes first, the jump still chooses",
         {{0, 0, 0, {0, 0, 0xD, 0x10}}, {0, 0, 1, {0, 0, 0xB, 2}}},
         210},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModSpec spec = three_orders();
        spec.cells = c.cells;
        // F01 on channel 3 makes each row a single tick, so positions(2) gives the first row and
        // then the jump's target.
        put(spec, 0, 0, 3, 0, 0, 0xF, 1);
        play(spec);
        EXPECT_EQ(positions(2), (Ints{0, c.target}));
        remove_mod();
    }
}

TEST_F(Engine, SongEndStopsTheVoicesWithoutLooping) {
    ModSpec spec = song_with_one_sample();
    put(spec, 0, 0, 0, 1, C2, 0xF, 1);
    play(spec, 0);
    // One tick per row covers all 64 rows of the single order, yet the song still counts as
    // playing until the following tick.
    positions(64);
    EXPECT_EQ(is_mod_playing(), -1);
    // That tick stops all four voices and clears of, and ticks after it make no calls.
    EXPECT_EQ(tick(), (Calls{"stop 0", "stop 1", "stop 2", "stop 3"}));
    EXPECT_EQ(of, nullptr);
    EXPECT_EQ(is_mod_playing(), 0);
    EXPECT_TRUE(tick().empty());
}

TEST_F(Engine, SongEndWithLoopingGoesOnAtTheRestartPosition) {
    ModSpec spec = song_with_one_sample();
    spec.song_length = 2;
    spec.restart = 1;
    spec.patterns = 2;
    spec.orders[1] = 1;
    put(spec, 0, 0, 0, 0, 0, 0xF, 1);
    put(spec, 1, 0, 0, 0, 0, 0xF, 1);
    play(spec, 1);
    // 130 single-tick rows: 128 ticks cover both orders' 64 rows, and the last three are order 1's
    // final row, the restart tick and the first row after it.
    const Ints p = positions(130);
    // order 1 row 63; the restart (order 0, nothing played); then order 1 row 0
    EXPECT_EQ(Ints(p.end() - 3, p.end()), (Ints{163, 0, 100}));
    EXPECT_EQ(is_mod_playing(), -1);
    // Unlike the non-looping song, the module stays current.
    EXPECT_EQ(of, module.get());
}

TEST_F(Engine, AJumpPastTheOrderListEndsTheSong) {
    ModSpec spec = three_orders();
    // B7F names order 127, past the three-entry list.
    put(spec, 0, 0, 0, 0, 0, 0xB, 0x7F);
    play(spec);
    // At the default tempo of six, these six ticks are all row 0, and the jump takes effect on the
    // following tick.
    positions(6);
    EXPECT_EQ(is_mod_playing(), -1);
    tick();
    EXPECT_EQ(is_mod_playing(), 0);

    play(spec);
    tick();
    // A request for an order past the list ends the song in the same way.
    goto_mod_track(200);
    tick();
    EXPECT_EQ(is_mod_playing(), 0);
}

TEST_F(Engine, NavigationRequestsActAtTheNextTick) {
    play(three_orders());
    tick();
    next_mod_track();
    const Calls next = tick();
    // Moving to another order mutes voice 0 and stops voice 3.
    EXPECT_TRUE(contains(next, "set_volume 0 0") && contains(next, "stop 3"));
    EXPECT_EQ(mi.trk * 100 + mi.pos, 100);

    goto_mod_track(2);
    tick();
    EXPECT_EQ(mi.trk * 100 + mi.pos, 200);

    prev_mod_track();
    tick();
    EXPECT_EQ(mi.trk * 100 + mi.pos, 100);

    // Order 0 is a full restart: the song starts again on the following tick.
    using Request = void (*)();
    const Request requests[] = {prev_mod_track, [] { goto_mod_track(0); }};
    for (Request request : requests) {
        // Only when already at order 0 does the loop step forward first, so the request has
        // somewhere to go back from.
        if (mi.trk == 0) {
            next_mod_track();
            tick();
        }
        request();
        // 71590860 / (24 x 125) = 23863, so the restart re-arms the timer and sets the tick to -1.
        // The next tick then brings order, row and tick all to 0.
        EXPECT_TRUE(contains(tick(), "install_timer 23863"));
        EXPECT_EQ(mi.tick, -1);
        tick();
        EXPECT_EQ(mi.trk * 100 + mi.pos + mi.tick, 0);
    }
}

TEST_F(Engine, PauseHoldsEverythingUntilResumed) {
    play(three_orders());
    tick();
    tick();
    pause_mod();
    for (int t = 0; t < 10; ++t) EXPECT_TRUE(tick().empty());
    // The two ticks before the pause were ticks 0 and 1, and ten paused ticks leave the count
    // where it was.
    EXPECT_EQ(mi.tick, 1);
    resume_mod();
    tick();
    EXPECT_EQ(mi.tick, 2);
}

TEST_F(Engine, SpeedRearmsTheTimerAndPitchScalesTheFrequency) {
    ModSpec spec = song_with_one_sample();
    put(spec, 0, 0, 0, 1, C2);
    play(spec);
    recorder.clear();
    set_mod_speed(200);
    EXPECT_EQ(recorder.calls, (Calls{"install_timer 11931"})); // 71590860 / (2 x 24 x 125)
    set_mod_pitch(50);
    EXPECT_EQ(series(1, "set_frequency 0"), (Ints{4181})); // 8363 x 50 / 100
    set_mod_pitch(100);
    set_mod_speed(100);
}

} // namespace
