// The pattern flow (loops, jumps, breaks, the speed command) of MOD, XM and S3M songs under both
// rule books: each case names the rows a song plays, in order, by the classic rules and by its
// tracker's.
#include "engine_fixture.h"

#include "trmod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace {

using Ints = std::vector<int>;

// The two rule books each case is checked under.
constexpr int CLASSIC = TRMOD_RULES_CLASSIC;
constexpr int TRACKER = TRMOD_RULES_TRACKER;

// MOD effects and XM effects share their numbers; S3M effects are letters, A = 1.
constexpr int JUMP = 0xB, BREAK = 0xD, EXTENDED = 0xE, SPEED = 0xF;
constexpr int BREAK_S3M = 3, S3M_LOOP = 19; // C, S

// A cell of a flow effect: row and channel of the first pattern (or of `pattern`), effect, parameter.
struct Flow {
    // pattern comes last and defaults to 0, so most cells give only row, channel, effect and
    // parameter.
    int row, channel, effect, param, pattern = 0;
};

// Two orders of 64-row patterns 0 and 1 (so rows run 0..63, then 100..163).
ModSpec mod_song(const std::vector<Flow> &cells) {
    // One sample at volume 64. Order 0 plays pattern 0 and order 1 plays pattern 1; each flow cell
    // carries sample 0 and period 0 with its effect.
    ModSpec spec = song_with_one_sample();
    spec.song_length = 2;
    spec.patterns = 2;
    spec.orders[1] = 1;
    for (const Flow &f : cells) put(spec, f.pattern, f.row, f.channel, 0, 0, f.effect, f.param);
    return spec;
}

// Two orders of 4-row patterns 0 and 1.
XmSpec xm_song(const std::vector<Flow> &cells) {
    XmSpec spec;
    spec.orders = {0, 1};
    spec.patterns = {XmPatternSpec{}, XmPatternSpec{}};
    for (XmPatternSpec &p : spec.patterns) p.rows = 4;
    // Each flow cell goes into its own pattern's list at its row and channel, with its effect and
    // parameter.
    for (const Flow &f : cells)
        spec.patterns[f.pattern].cells.push_back({f.row, f.channel, {0, 0, 0, f.effect, f.param}});
    return spec;
}

// Each cell is a default S3mCellSpec with only the effect and the parameter set.
S3mSpec s3m_song(const std::vector<Flow> &cells) {
    S3mSpec spec;
    spec.orders = {0, 1};
    spec.patterns = {S3mPatternSpec{}, S3mPatternSpec{}};
    for (const Flow &f : cells) {
        S3mCellSpec cell;
        cell.effect = f.effect;
        cell.param = f.param;
        spec.patterns[f.pattern].cells.push_back({f.row, f.channel, cell});
    }
    return spec;
}

// A song in one of three formats, and the rows it must start under each book.
struct Case {
    const char *name;
    std::variant<ModSpec, XmSpec, S3mSpec> song;
    Ints classic, tracker; // the rows started, as order x 100 + row
};

class FlowRules : public Engine {
  protected:
    // The first `count` rows the song starts, order x 100 + row each.
    Ints rows_started(int count) {
        Ints out;
        // Gives up after count * 64 ticks when too few rows start, so a song that stalls cannot
        // hang the test. It also stops once of is zero.
        for (int t = 0; t < count * 64 && static_cast<int>(out.size()) < count && of; ++t) {
            tick();
            // A row starts on the tick that leaves mi.tick at 0.
            if (mi.tick == 0) out.push_back(mi.trk * 100 + mi.pos);
        }
        return out;
    }

    // The book stays in force from play through the rows checked; rules_in_force brings back the
    // classic rules at the end of the call.
    void check(const Case &c, int book) {
        SCOPED_TRACE(std::string(c.name) + (book == TRACKER ? " (tracker)" : " (classic)"));
        const RulesInForce rules_in_force(book);
        // std::visit calls the play overload for the song's format with play's defaults, so XM and
        // S3M songs are also checked for playing alike through TRM.
        std::visit([this](const auto &song) { play(song); }, c.song);
        const Ints &expected = book == TRACKER ? c.tracker : c.classic;
        EXPECT_EQ(rows_started(static_cast<int>(expected.size())), expected);
        remove_mod();
    }
};

TEST_F(FlowRules, RowsPlayedThroughLoopsJumpsAndBreaks) {
    // The first case reads MOD break parameter 0x10 as row 10. Under the classic rules the jump
    // keeps that row, giving 110; under the tracker's the jump after it resets the row to 0,
    // giving 100.
    const Case cases[] = {
        {"MOD: a jump after a break starts its pattern at row 0",
         mod_song({{0, 0, BREAK, 0x10}, {0, 1, JUMP, 1}}),
         {0, 110},
         {0, 100}},
        {"XM: a jump after a break starts its pattern at row 0",
         xm_song({{0, 1, JUMP, 1}, {0, 0, BREAK, 0x02}}),
         {0, 102},
         {0, 100}},
        {"MOD: a break after a jump chooses the row",
         mod_song({{0, 0, JUMP, 1}, {0, 1, BREAK, 0x10}}),
         {0, 110},
         {0, 110}},
        {"MOD: a break on a delayed row skips the target's first row",
         mod_song({{0, 0, EXTENDED, 0xE1}, {0, 1, BREAK, 0x05}}),
         {0, 105, 106},
         {0, 106, 107}},
        {"MOD: a loop's start stays at its E60 after the loop ends",
         mod_song({{0, 0, EXTENDED, 0x60}, {1, 0, EXTENDED, 0x61}, {3, 0, EXTENDED, 0x61}}),
         {0, 1, 0, 1, 2, 3, 2, 3, 4},
         {0, 1, 0, 1, 2, 3, 0, 1, 2}},
        {"XM: E60 sets the row the next pattern starts at",
         xm_song({{1, 0, EXTENDED, 0x60}}),
         {0, 1, 2, 3, 100, 101},
         {0, 1, 2, 3, 101, 102}},
        {"XM: a break forgets E60's row for the next pattern",
         xm_song({{1, 0, EXTENDED, 0x60}, {2, 0, BREAK, 0}}),
         {0, 1, 2, 100, 101, 102, 103},
         {0, 1, 2, 100, 101, 102, 103}},
        {"XM: a loop jump after a break names the next pattern's row",
         xm_song({{0, 1, EXTENDED, 0x60}, {1, 0, BREAK, 0x03}, {1, 1, EXTENDED, 0x61}}),
         {0, 1, 0, 1, 103},
         {0, 1, 100, 101}},
        {"XM: a break after a loop jump names the next pattern's row",
         xm_song({{0, 0, EXTENDED, 0x60}, {1, 0, EXTENDED, 0x61}, {1, 1, BREAK, 0x03}}),
         {0, 1, 0, 1, 103},
         {0, 1, 103}},
        {"S3M: one loop start for every channel",
         s3m_song({{1, 0, S3M_LOOP, 0xB0}, {2, 1, S3M_LOOP, 0xB1}}),
         {0, 1, 2, 0, 1, 2, 3},
         {0, 1, 2, 1, 2, 3, 4}},
        {"S3M: a break forgets the loop",
         s3m_song({{0, 0, S3M_LOOP, 0xB0},
                   {1, 0, S3M_LOOP, 0xB2},
                   {2, 0, BREAK_S3M, 0x01},
                   {2, 0, S3M_LOOP, 0xB1, 1}}),
         {0, 1, 0, 1, 0, 1, 2, 101, 102, 102, 103},
         {0, 1, 0, 1, 0, 1, 2, 101, 102, 100, 101}},
    };
    // Each case is played twice, once under each book, from a fresh start.
    for (const Case &c : cases) {
        check(c, CLASSIC);
        check(c, TRACKER);
    }
}

TEST_F(FlowRules, SpeedCommandSetsTheBpmFrom20h) {
    struct SpeedCase {
        int param, book, tempo, bpm;
    };
    // Under the classic rules 0x1F and 0x20 both set the speed, giving 31 and 32 ticks a row.
    // Under the tracker's rules 0x20 sets 32 BPM and leaves the speed at 6.
    const SpeedCase cases[] = {
        {0x1F, CLASSIC, 31, 125}, {0x20, CLASSIC, 32, 125}, {0x21, CLASSIC, 6, 33},
        {0x1F, TRACKER, 31, 125}, {0x20, TRACKER, 6, 32},   {0x21, TRACKER, 6, 33},
    };
    for (const SpeedCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.param) + (c.book == TRACKER ? " (tracker)" : " (classic)"));
        const RulesInForce rules_in_force(c.book);
        // The command sits on row 0, channel 3; the first tick plays row 0, so mi already holds
        // its result.
        play(mod_song({{0, 3, SPEED, c.param}}));
        tick();
        EXPECT_EQ(mi.tempo, c.tempo);
        EXPECT_EQ(mi.bpm, c.bpm);
        remove_mod();
    }
}

// At speed 3, tick 3 is tick 0 of row 1. Only under the tracker's rules does E90 restart the
// sample there; under the classic rules the sample starts once, on row 0.
TEST_F(FlowRules, E90StartsTheSampleAgainOnTheRowsFirstTickInXm) {
    // Speed 3: a note on row 0, E90 without a note on row 1.
    XmSpec song;
    song.tempo = 3;
    song.instruments = {looping_instrument()};
    song.patterns[0].cells = {{0, 0, {49, 1, 0, 0, 0}}, {1, 0, {0, 0, 0, EXTENDED, 0x90}}};
    const struct {
        int book;
        Ints starts; // "start 0" calls of each tick
    } cases[] = {
        {CLASSIC, {1, 0, 0, 0, 0, 0}},
        {TRACKER, {1, 0, 0, 1, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.book == TRACKER ? "tracker" : "classic");
        const RulesInForce rules_in_force(c.book);
        play(song);
        Ints starts;
        // Counts each tick's "start 0" calls; a tick can make more than one.
        for (const auto &calls : run(static_cast<int>(c.starts.size())))
            starts.push_back(static_cast<int>(std::count(calls.begin(), calls.end(), "start 0")));
        EXPECT_EQ(starts, c.starts);
        remove_mod();
    }
}

} // namespace
