// MOD songs under both rule books: each case runs a song by the classic rules and by ProTracker's,
// tick by tick through the recording backend.
#include "engine_fixture.h"
#include "rule_book.h"

#include "trmod.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ints = std::vector<int>;

constexpr int CLASSIC = TRMOD_RULES_CLASSIC;
constexpr int TRACKER = TRMOD_RULES_TRACKER;

// Four times the Amiga clocks over a period of the player: the classic rules tune every MOD to
// C-2 = 8363 Hz, ProTracker's a 4-channel one to the PAL Amiga (C-2 = 8287 Hz).
constexpr int NTSC_CLOCK = 14318184;
constexpr int PAL_CLOCK = 14187580;

Ints hz(int clock, const Ints &periods) {
    Ints out;
    for (int p : periods) out.push_back(clock / p);
    return out;
}

// The frequencies of a 4-channel song's periods under `book`.
Ints hz_of(int book, const Ints &periods) {
    return hz(book == TRACKER ? PAL_CLOCK : NTSC_CLOCK, periods);
}

Ints levels(const Ints &volumes) {
    Ints out;
    for (int v : volumes) out.push_back(voice_volume(v));
    return out;
}

// Rows of cells on channel 0 of a 4-channel song of one sample: each {sample, period, effect, parameter}.
ModSpec rows(const std::vector<ModCellSpec> &cells, int volume = 64, int finetune = 0) {
    ModSpec spec = song_with_one_sample(volume);
    spec.samples[0].finetune = finetune;
    for (int r = 0; r < static_cast<int>(cells.size()); ++r) {
        const ModCellSpec &c = cells[r];
        put(spec, 0, r, 0, c.sample, c.period, c.effect, c.param);
    }
    return spec;
}

struct Case {
    const char *name;
    ModSpec song;
    int book;
    Ints expected;
};

class ModRules : public Engine {
  protected:
    // Plays each case's song by its book for as many ticks as it expects values of `call`.
    void check(const std::vector<Case> &cases, const char *call) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (c.book == TRACKER ? " (tracker)" : " (classic)"));
            const RulesInForce book(c.book);
            play(c.song);
            Ints expected = c.expected;
            // The tracker rules mix at the song's level: every voice volume scaled alike.
            if (std::string(call).compare(0, 10, "set_volume") == 0) {
                for (int &v : expected) v = v * rules.mix_gain >> 8;
            }
            EXPECT_EQ(series(static_cast<int>(expected.size()), call), expected);
        }
    }
};

TEST_F(ModRules, PatternDelayRunsTheRowsEffectsWithoutStrikingTheNoteAgain) {
    // Row 0: a volume slide down 2 on channel 0 and EE1 on channel 1; the row plays twice.
    ModSpec song = rows({{1, C2, 0xA, 0x02}, {0, 0, 0, 0}});
    put(song, 0, 0, 1, 0, 0, 0xE, 0xE1);
    const Ints delayed_slide = levels({64, 62, 60, 58, 56, 54, 52, 50, 48, 46, 44, 42, 42});
    Ints frozen = levels({64, 62, 60, 58, 56, 54, 0, 0, 0, 0, 0, 0, 54});
    for (int t = 6; t < 12; ++t) frozen[t] = -1; // no voice call at all
    check({{"the volume slide", song, CLASSIC, frozen}, {"the volume slide", song, TRACKER, delayed_slide}},
          "set_volume 0");
    for (int book : {CLASSIC, TRACKER}) {
        const RulesInForce rules(book);
        play(song);
        run(1);
        EXPECT_EQ(values(run(12), "start"), Ints(12, -1)) << "the note sounds once, book " << book;
    }
}

TEST_F(ModRules, EachRepeatOfADelayedRowActsOnItsECommandsAgain) {
    // EE2 on channel 1 plays the row three times; channel 0 has EB4 (fine volume down) or ED2 (the note
    // two ticks late).
    const auto delayed = [](int command) {
        ModSpec song = rows({{1, C2, 0xE, command}});
        put(song, 0, 0, 1, 0, 0, 0xE, 0xE2);
        return song;
    };
    Ints frozen(18, -1);
    for (int t = 0; t < 6; ++t) frozen[t] = voice_volume(60);
    Ints fading = levels({60, 60, 60, 60, 60, 60, 56, 56, 56, 56, 56, 56, 52, 52, 52, 52, 52, 52});
    check({{"EB4", delayed(0xB4), CLASSIC, frozen}, {"EB4", delayed(0xB4), TRACKER, fading}}, "set_volume 0");
    struct Starts {
        int book;
        Ints ticks;
    };
    for (const Starts &s : {Starts{CLASSIC, {2}}, Starts{TRACKER, {2, 8, 14}}}) {
        const RulesInForce rules(s.book);
        play(delayed(0xD2));
        const Ints starts = values(run(18), "start");
        Ints started;
        for (int t = 0; t < 18; ++t)
            if (starts[t] == 0) started.push_back(t);
        EXPECT_EQ(started, s.ticks) << "ED2, book " << s.book;
    }
}

TEST_F(ModRules, VibratoAndTremoloLeaveTheFirstTickPlain) {
    // 4-48 and 7-48 go on into a second row without a note; the phase reached 80 in the first.
    // ProTracker moves the period in whole Amiga periods (4 of the player's): 44, 56, 60 for 45, 58, 63.
    const ModSpec vibrato = rows({{1, C2, 0x4, 0x48}, {0, 0, 0x4, 0x00}});
    Ints classic = {1712, 1712, 1736, 1757, 1770, 1775};
    Ints tracker = {1712, 1712, 1736, 1756, 1768, 1772};
    for (int p : {1770, 1770, 1757, 1736, 1712, 1688}) classic.push_back(p);
    for (int p : {1712, 1768, 1756, 1736, 1712, 1688}) tracker.push_back(p);
    check({{"vibrato", vibrato, CLASSIC, hz_of(CLASSIC, classic)},
           {"vibrato", vibrato, TRACKER, hz_of(TRACKER, tracker)}},
          "set_frequency 0");
    const ModSpec tremolo = rows({{1, C2, 0x7, 0x48}, {0, 0, 0x7, 0x00}}, 32);
    check({{"tremolo", tremolo, CLASSIC, levels({32, 32, 44, 54, 61, 63, 61, 61, 54, 44, 32, 20})},
           {"tremolo", tremolo, TRACKER, levels({32, 32, 44, 54, 61, 63, 32, 61, 54, 44, 32, 20})}},
          "set_volume 0");
}

TEST_F(ModRules, TremoloRampTurnsOverWithTheVibratoPhase) {
    // E71 picks the ramp; a vibrato of speed 8 on row 1 leaves its phase in the second half, or none
    // runs. Row 2's tremolo 744 from volume 32, tick by tick.
    const auto song = [](bool vibrato) {
        return rows({{1, C2, 0xE, 0x71}, {0, 0, vibrato ? 4 : 0, vibrato ? 0x80 : 0}, {0, 0, 7, 0x44}}, 32);
    };
    const Ints rising{32, 32, 34, 36, 38, 40}, turned{32, 47, 45, 43, 41, 39};
    const Case cases[] = {{"after a vibrato", song(true), CLASSIC, rising},
                          {"after a vibrato", song(true), TRACKER, turned},
                          {"without a vibrato", song(false), TRACKER, rising}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.book == TRACKER ? " (tracker)" : " (classic)"));
        const RulesInForce book(c.book);
        play(c.song);
        const Ints volumes = series(18, "set_volume 0");
        Ints expected = levels(c.expected);
        for (int &v : expected) v = v * rules.mix_gain >> 8;
        EXPECT_EQ(Ints(volumes.begin() + 12, volumes.end()), expected);
    }
}

TEST_F(ModRules, PitchSlidesKeepNoMemoryAndStopAtTheAmigaLimits) {
    // C-3 (856) up by 4 x 24 a tick; the next row's 1-00 goes on under the classic rules only.
    const ModSpec up = rows({{1, C3, 0x1, 0x18}, {0, 0, 0x1, 0x00}});
    // C-1 (3424) down by 4 x 16 a tick.
    const ModSpec down = rows({{1, 856, 0x2, 0x10}});
    // A#3 (480): E1F, then E10.
    const ModSpec fine = rows({{1, 120, 0xE, 0x1F}, {0, 0, 0xE, 0x10}});
    check({{"1xx", up, CLASSIC, hz_of(CLASSIC, {856, 760, 664, 568, 472, 376, 376, 280, 184, 88})},
           {"1xx", up, TRACKER, hz_of(TRACKER, {856, 760, 664, 568, 472, 452, 452, 452, 452, 452})},
           {"2xx", down, CLASSIC, hz_of(CLASSIC, {3424, 3488, 3552, 3616, 3680, 3744})},
           {"2xx", down, TRACKER, hz_of(TRACKER, {3424, 3424, 3424, 3424, 3424, 3424})},
           {"E1x", fine, CLASSIC, hz_of(CLASSIC, {420, 420, 420, 420, 420, 420, 360})},
           {"E1x", fine, TRACKER, hz_of(TRACKER, {452, 452, 452, 452, 452, 452, 452})}},
          "set_frequency 0");
}

TEST_F(ModRules, ArpeggioFollowsTheNoteTableOfTheFinetune) {
    // 0-07 on C-2: the classic rules move a semitone up (1616) for the x of 0.
    const ModSpec zero = rows({{1, C2, 0x0, 0x07}});
    // 0-37 on C-2 at finetune +1: ProTracker's periods of that finetune, 1700, D#-2 1428 and G-2 1136;
    // the classic rules play C-2 at the finetune's rate (8413 Hz, 1701), look the finetune-0 table up
    // and land a semitone high (1356, 1076).
    const ModSpec tuned = rows({{1, C2, 0x0, 0x37}}, 64, 1);
    // 0-12 on B-3 (452), ProTracker's highest note: a semitone past it the voice stands still, two
    // semitones past it play C-1 (3424). The classic rules read on into the octave above (404, 381).
    const ModSpec top = rows({{1, 113, 0x0, 0x12}});
    // The same at finetune +3: B-3 of that finetune (444), then its own C-1 (3352).
    const ModSpec top_tuned = rows({{1, 113, 0x0, 0x12}}, 64, 3);
    const int standstill = PAL_CLOCK / (1 << 23);
    check({{"x = 0", zero, CLASSIC, hz_of(CLASSIC, {1712, 1616, 1140, 1712, 1616, 1140})},
           {"x = 0", zero, TRACKER, hz_of(TRACKER, {1712, 1712, 1140, 1712, 1712, 1140})},
           {"finetune +1", tuned, CLASSIC, hz_of(CLASSIC, {1701, 1356, 1076, 1701, 1356, 1076})},
           {"finetune +1", tuned, TRACKER, hz_of(TRACKER, {1700, 1428, 1136, 1700, 1428, 1136})},
           {"past B-3", top, CLASSIC, hz_of(CLASSIC, {452, 404, 381})},
           {"past B-3", top, TRACKER, {PAL_CLOCK / 452, standstill, PAL_CLOCK / 3424}},
           {"past B-3 at +3", top_tuned, TRACKER, {PAL_CLOCK / 444, standstill, PAL_CLOCK / 3352}}},
          "set_frequency 0");
}

TEST_F(ModRules, NotesPlayAtTheWholePeriodOfTheirFinetune) {
    // The classic rules play a note at its finetune's C-2 rate, which leaves B-2 and B-3 at +4 apart
    // by more than an octave (881, 440); ProTracker plays the whole periods of the finetune (220 and
    // 110 Amiga), the equal-tempered scale from C-1 = 856 moved by eighths of a semitone and rounded.
    struct Note {
        const char *name;
        int period, finetune, classic, tracker;
    };
    const Note notes[] = {
        {"B-2 at +4", 226, 4, 881, 880},   {"B-3 at +4", 113, 4, 440, 440},
        {"C-1 at +7", 856, 7, 3271, 3256}, {"C-2 at -1", 428, 15, 1729, 1724},
        {"C-2 at -8", 428, 8, 1813, 1812}, // a semitone down: finetune 0's B-1
    };
    for (const Note &n : notes) {
        const ModSpec song = rows({{1, n.period, 0, 0}}, 64, n.finetune);
        check({{n.name, song, CLASSIC, hz_of(CLASSIC, {n.classic})},
               {n.name, song, TRACKER, hz_of(TRACKER, {n.tracker})}},
              "set_frequency 0");
    }
    // A tone portamento at finetune +4 from C-2 up to D-2, reached on the first slide: ProTracker's
    // D-2 of the finetune (370 Amiga); the classic rules aim a little below the note's rate.
    const ModSpec porta = rows({{1, C2, 0, 0}, {0, D2, 0x3, 0xFF}}, 64, 4);
    check({{"3xx target", porta, CLASSIC, hz_of(CLASSIC, {1668, 1668, 1668, 1668, 1668, 1668, 1668, 1485})},
           {"3xx target", porta, TRACKER, hz_of(TRACKER, {1664, 1664, 1664, 1664, 1664, 1664, 1664, 1480})}},
          "set_frequency 0");
}

TEST_F(ModRules, OnlyANoteRestartsTheVibratoPhaseAndTheSlideTargetLasts) {
    // An instrument alone after a row of 4-48: the classic rules start the phase again.
    const ModSpec vibrato = rows({{1, C2, 0x4, 0x48}, {1, 0, 0x4, 0x00}});
    // D-2 (1524) towards C-2 (1712) by 16 a tick, 96 short of it; then a note or an instrument
    // alone; then 3-00 without a note.
    const auto porta = [](int sample, int period) {
        return rows({{1, D2, 0, 0}, {0, C2, 0x3, 0x04}, {sample, period, 0, 0}, {0, 0, 0x3, 0x00}});
    };
    // The same with a target reached: 3-FF gets there on the first slide.
    const ModSpec reached = rows({{1, D2, 0, 0}, {0, C2, 0x3, 0xFF}, {1, E2, 0, 0}, {0, 0, 0x3, 0x00}});
    const Ints kept_phase = {1712, 1712, 1736, 1756, 1768, 1772, 1712, 1768, 1756, 1736, 1712, 1688};
    Ints restarted_phase = {1712, 1712, 1736, 1757, 1770, 1775};
    restarted_phase.insert(restarted_phase.end(), restarted_phase.begin(), restarted_phase.end());
    check({{"vibrato", vibrato, CLASSIC, hz_of(CLASSIC, restarted_phase)},
           {"vibrato", vibrato, TRACKER, hz_of(TRACKER, kept_phase)}},
          "set_frequency 0");
    // The first ticks of rows 2 and 3, then the rest of row 3.
    const auto last_rows = [this](int book, const ModSpec &song) {
        const RulesInForce rules(book);
        play(song);
        run(12);
        Ints heard = series(6, "set_frequency 0");
        heard.resize(1);
        for (int f : series(6, "set_frequency 0")) heard.push_back(f);
        return heard;
    };
    struct Target {
        const char *name;
        ModSpec song;
        int book;
        Ints periods;
    };
    const Target targets[] = {
        {"a new note", porta(1, E2), CLASSIC, {1356, 1356, 1356, 1356, 1356, 1356, 1356}},
        {"a new note", porta(1, E2), TRACKER, {1356, 1356, 1372, 1388, 1404, 1420, 1436}},
        {"an instrument", porta(1, 0), CLASSIC, {1604, 1604, 1604, 1604, 1604, 1604, 1604}},
        {"an instrument", porta(1, 0), TRACKER, {1604, 1604, 1620, 1636, 1652, 1668, 1684}},
        {"a reached target", reached, CLASSIC, {1356, 1356, 1356, 1356, 1356, 1356, 1356}},
        {"a reached target", reached, TRACKER, {1356, 1356, 1356, 1356, 1356, 1356, 1356}},
    };
    for (const Target &t : targets) {
        SCOPED_TRACE(std::string(t.name) + (t.book == TRACKER ? " (tracker)" : " (classic)"));
        EXPECT_EQ(last_rows(t.book, t.song), hz_of(t.book, t.periods));
    }
}

TEST_F(ModRules, SetFinetuneTunesTheNoteUntilTheNextSampleNumber) {
    // E51 with C-2: finetune +1 (ProTracker's 1700); the note again without a sample keeps it; with the
    // sample number, finetune 0 again.
    const ModSpec song = rows({{1, C2, 0xE, 0x51}, {0, C2, 0, 0}, {1, C2, 0, 0}});
    for (int book : {CLASSIC, TRACKER}) {
        const RulesInForce rules(book);
        play(song);
        Ints first_ticks;
        for (int row = 0; row < 3; ++row) first_ticks.push_back(series(6, "set_frequency 0")[0]);
        const Ints expected =
            book == TRACKER ? hz_of(book, {1700, 1700, 1712}) : hz_of(book, {1712, 1712, 1712});
        EXPECT_EQ(first_ticks, expected) << "book " << book;
    }
}

TEST_F(ModRules, ASampleNumberWithADelayedNoteSetsTheVolumeAtOnce) {
    // C-2 of sample 1 (volume 64), then C-2 of sample 2 (volume 32) held back three ticks by ED3.
    ModSpec song = rows({{1, C2, 0, 0}, {2, C2, 0xE, 0xD3}});
    song.samples.push_back({"quiet", 16, 0, 32, 0, 16, ramp(32)});
    const int quiet = voice_volume(32);
    Ints waiting(6, voice_volume(64)), swapped = waiting;
    for (int v : {-1, -1, -1, quiet, quiet, quiet}) waiting.push_back(v);
    for (int v : {quiet, quiet, quiet, quiet, quiet, quiet}) swapped.push_back(v);
    check({{"ED3", song, CLASSIC, waiting}, {"ED3", song, TRACKER, swapped}}, "set_volume 0");
}

TEST_F(ModRules, RetriggerCountsFromTheRowsFirstTickAndEachRepeat) {
    // Row 1 has E93 after a C-2, with or without a note of its own, and with or without EE1 on
    // channel 1, which plays the row twice.
    const auto retrigger = [](bool note, bool delayed) {
        ModSpec song = rows({{1, C2, 0, 0}, {note ? 1 : 0, note ? C2 : 0, 0xE, 0x93}});
        if (delayed) put(song, 0, 1, 1, 0, 0, 0xE, 0xE1);
        return song;
    };
    struct Retrigger {
        const char *name;
        ModSpec song;
        int book;
        Ints ticks; // of row 1 (and its repeat) where the sample starts
    };
    const Retrigger cases[] = {
        {"no note", retrigger(false, false), CLASSIC, {3}},
        {"no note", retrigger(false, false), TRACKER, {0, 3}},
        {"a note", retrigger(true, false), CLASSIC, {0, 3}},
        {"a note", retrigger(true, false), TRACKER, {0, 3}},
        // The classic rules hold the song still through the delay.
        {"no note, delayed row", retrigger(false, true), CLASSIC, {3}},
        {"no note, delayed row", retrigger(false, true), TRACKER, {0, 3, 6, 9}},
        {"a note, delayed row", retrigger(true, true), CLASSIC, {0, 3}},
        {"a note, delayed row", retrigger(true, true), TRACKER, {0, 3, 9}},
    };
    for (const Retrigger &r : cases) {
        SCOPED_TRACE(std::string(r.name) + (r.book == TRACKER ? " (tracker)" : " (classic)"));
        const RulesInForce book(r.book);
        play(r.song);
        run(6);
        const Ints starts = values(run(12), "start");
        Ints started;
        for (int t = 0; t < 12; ++t)
            if (starts[t] == 0) started.push_back(t);
        EXPECT_EQ(started, r.ticks);
    }
}

TEST_F(ModRules, FourChannelSongsPlayAtThePalClock) {
    ModSpec four = rows({{1, C2, 0, 0}});
    ModSpec six = four;
    six.channels = 6;
    six.signature = "6CHN";
    check({{"4 channels", four, CLASSIC, {8363}},
           {"4 channels", four, TRACKER, {8287}},
           {"6 channels", six, CLASSIC, {8363}},
           {"6 channels", six, TRACKER, {8363}}},
          "set_frequency 0");
}

// The calls of each tick that change what voice 0 plays, joined by spaces.
std::vector<std::string> sample_changes(const std::vector<std::vector<std::string>> &ticks) {
    std::vector<std::string> out;
    for (const auto &calls : ticks) {
        std::string joined;
        for (const std::string &call : calls) {
            for (const char *kind : {"reallocate 0", "set_position 0", "start 0", "stop 0"}) {
                if (call.rfind(kind, 0) == 0) joined += (joined.empty() ? "" : ", ") + call;
            }
        }
        out.push_back(joined);
    }
    return out;
}

TEST_F(ModRules, ASampleNumberWithoutANoteTakesOverAtTheLoopEnd) {
    // Sample 1 loops over all its 4096 frames; sample 2 (volume 32) over frames 3584 to 4096, sample
    // 3 (volume 48) has no loop. A C-2 of sample 1, then sample 2 or 3 alone, or with a tone portamento.
    const auto swap = [](int sample, int effect) {
        ModSpec song = rows({{1, C2, 0, 0}, {sample, 0, effect, effect ? 0x01 : 0}});
        song.samples = {{"long", 2048, 0, 64, 0, 2048, {}},
                        {"tail", 2048, 0, 32, 1792, 256, {}},
                        {"shot", 2048, 0, 48, 0, 1, {}}};
        return song;
    };
    ModSpec after_shot = swap(2, 0);
    after_shot.cells[0].cell.sample = 3;
    // Sample 4 is empty (a sample after it keeps it in the song's list).
    ModSpec after_empty = swap(2, 0);
    after_empty.samples.push_back({"empty", 0, 0, 64, 0, 1, {}});
    after_empty.samples.push_back({"after", 16, 0, 64, 0, 1, ramp(32)});
    after_empty.cells[0].cell.sample = 4;
    // At C-2 (8287 Hz) a tick plays 165 frames: from 3931 on, the loop ends within the tick.
    struct Swap {
        const char *name;
        ModSpec song;
        int book;
        int volume;
        std::vector<std::string> changes; // on row 1's first tick, a tick before the end, at the end
        bool ran_out = false;
    };
    const Swap swaps[] = {
        {"a looped sample", swap(2, 0), CLASSIC, 32, {"reallocate 0, start 0", "", ""}},
        {"a looped sample", swap(2, 0), TRACKER, 32, {"", "", "reallocate 0, set_position 0 3584, start 0"}},
        {"a sample without loop", swap(3, 0), CLASSIC, 48, {"reallocate 0, start 0", "", ""}},
        {"a sample without loop", swap(3, 0), TRACKER, 48, {"", "", "stop 0"}},
        // The voice has run out of sample 3 (get_position -1): sample 2's loop starts at once.
        {"after a sample that ran out", after_shot, CLASSIC, 32, {"reallocate 0, start 0", "", ""}, true},
        {"after a sample that ran out",
         after_shot,
         TRACKER,
         32,
         {"reallocate 0, set_position 0 3584, start 0", "", ""},
         true},
        {"after a note of an empty sample", after_empty, CLASSIC, 32, {"reallocate 0, start 0", "", ""}},
        {"after a note of an empty sample", after_empty, TRACKER, 32, {"", "", ""}},
        {"with a tone portamento", swap(2, 3), CLASSIC, 32, {"", "", ""}},
        {"with a tone portamento",
         swap(2, 3),
         TRACKER,
         32,
         {"", "", "reallocate 0, set_position 0 3584, start 0"}},
    };
    for (const Swap &s : swaps) {
        SCOPED_TRACE(std::string(s.name) + (s.book == TRACKER ? " (tracker)" : " (classic)"));
        const RulesInForce book(s.book);
        play(s.song);
        run(6);
        recorder.positions[0] = s.ran_out ? -1 : 3000;
        const auto first = run(1);
        EXPECT_EQ(values(first, "set_volume 0")[0], voice_volume(s.volume) * rules.mix_gain >> 8);
        std::vector<std::string> changes = sample_changes(first);
        if (!s.ran_out) recorder.positions[0] = 3930;
        changes.push_back(sample_changes(run(1))[0]);
        if (!s.ran_out) recorder.positions[0] = 3931;
        changes.push_back(sample_changes(run(1))[0]);
        EXPECT_EQ(changes, s.changes);
    }
}

TEST_F(ModRules, SampleOffsetsMoveWhereTheChannelsNotesStart) {
    // Sample 1 has 4096 frames without a loop, sample 2 loops over frames 3584 to 4096. Each row's
    // calls that start voice 0, on its first tick.
    const auto song = [](const std::vector<ModCellSpec> &cells) {
        ModSpec spec = rows(cells);
        spec.samples = {{"shot", 2048, 0, 64, 0, 1, {}}, {"tail", 2048, 0, 64, 1792, 256, {}}};
        return spec;
    };
    const std::string at_0 = "reallocate 0, start 0";
    const auto at = [](int frame) {
        return "reallocate 0, set_position 0 " + std::to_string(frame) + ", start 0";
    };
    const ModSpec twice = song({{1, C2, 9, 0x02}, {0, C2, 0, 0}, {0, C2, 9, 0}, {1, C2, 0, 0}});
    const ModSpec alone = song({{1, C2, 0, 0}, {0, 0, 9, 0x04}, {0, C2, 0, 0}, {1, 0, 9, 0x01}});
    const ModSpec past_end = song({{1, C2, 9, 0x0C}, {0, C2, 0, 0}, {0, C2, 9, 0x08}, {2, C2, 9, 0x10}});
    struct Offsets {
        const char *name;
        ModSpec song;
        int book;
        std::vector<std::string> starts; // rows 0 to 3
    };
    const Offsets cases[] = {
        // 902 with a note starts it at 512 and moves the start to 1024; 900 reuses 512 twice.
        {"beside notes", twice, CLASSIC, {at(512), at_0, at(512), at_0}},
        {"beside notes", twice, TRACKER, {at(512), at(1024), at(1536), at_0}},
        // 904 alone starts nothing, and the next note starts at 1024; a sample number with 901 alone
        // starts nothing either under ProTracker's rules.
        {"without a note", alone, CLASSIC, {at_0, "", at_0, at(256)}},
        {"without a note", alone, TRACKER, {at_0, "", at(1024), ""}},
        // 90C leaves 1024 frames after 3072; 908 asks for 2048: one word is left, and a note plays
        // nothing (sample 1) or the loop (sample 2, whose 910 reaches past its end at once).
        {"past the end", past_end, CLASSIC, {at(3072), at_0, at(2048), at(4096)}},
        {"past the end", past_end, TRACKER, {at(3072), "stop 0", "stop 0", at(3584)}},
    };
    for (const Offsets &o : cases) {
        SCOPED_TRACE(std::string(o.name) + (o.book == TRACKER ? " (tracker)" : " (classic)"));
        const RulesInForce book(o.book);
        play(o.song);
        std::vector<std::string> starts;
        for (int row = 0; row < 4; ++row) starts.push_back(sample_changes(run(6))[0]);
        EXPECT_EQ(starts, o.starts);
    }
}

} // namespace
