// Scream Tracker 3's own rules under the tracker rule book, against the classic rules, through the
// recording backend: the shared effect memory, volume slides, pattern delays, note offsets, the period
// range, mono songs and the mixing level.
#include "engine.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int S3M_D = 4, S3M_E = 5, S3M_F = 6, S3M_H = 8, S3M_O = 15, S3M_Q = 17, S3M_S = 19;
constexpr int NOTE_CUT = 254;
constexpr int SAMPLE_VOLUME = 32;
constexpr int SPEED = 4;

struct Effect {
    int letter = 0, param = 0;
};

// Channel 0 plays a C-4 on row 0 with `first`, then `rest` on each row after; speed 4.
S3mSpec rows(Effect first, const std::vector<Effect> &rest) {
    S3mSpec spec;
    spec.speed = SPEED;
    spec.samples = {looping_s3m_sample(SAMPLE_VOLUME)};
    put(spec, 0, 0, {s3m_note(4, 0), 1, -1, first.letter, first.param});
    for (std::size_t r = 0; r < rest.size(); ++r)
        put(spec, static_cast<int>(r + 1), 0, {-1, 0, -1, rest[r].letter, rest[r].param});
    return spec;
}

// Whether voice 0 plays after these ticks' calls: started and not stopped since, at a volume above 0.
bool voice_0_sounds(const std::vector<std::vector<std::string>> &ticks) {
    bool playing = false;
    for (const auto &calls : ticks) {
        for (const auto &call : calls) {
            if (call == "start 0") playing = true;
            if (call == "stop 0") playing = false;
        }
    }
    return playing && values(ticks, "set_volume 0").back() > 0;
}

// Whether any of these ticks starts voice 0.
bool voice_0_starts(const std::vector<std::vector<std::string>> &ticks) {
    for (const auto &calls : ticks) {
        for (const auto &call : calls) {
            if (call == "start 0") return true;
        }
    }
    return false;
}

class St3Rules : public Engine {
  protected:
    // Channel 0's note volume and period after `ticks` ticks.
    std::pair<int, int> after(int ticks) {
        run(ticks);
        return {ci[0].volume, ci[0].period};
    }
};

TEST_F(St3Rules, AZeroParameterRepeatsTheLastParameterOfAnyEffectOnTheChannel) {
    struct Case {
        const char *what;
        Effect first, second;
        int classic_volume, tracker_volume; // after row 1
    };
    const Case cases[] = {
        // E08 leaves 08: D00 slides down by 8 on each later tick.
        {"D00 after a portamento", {S3M_E, 0x08}, {S3M_D, 0}, 32, 32 - 3 * 8},
        // H02 is no reader of the memory but writes it.
        {"D00 after a vibrato", {S3M_H, 0x02}, {S3M_D, 0}, 32, 32 - 3 * 2},
        // D04 then D00 repeats the slide under both books.
        {"D00 after a slide", {S3M_D, 0x04}, {S3M_D, 0}, 32 - 6 * 4, 32 - 6 * 4},
        // S00 becomes SC2: the note is cut on the row's third tick.
        {"S00 after a vibrato", {S3M_H, 0xC2}, {S3M_S, 0}, 32, 0},
    };
    for (const Case &c : cases) {
        for (const int book : {TRMOD_RULES_CLASSIC, TRMOD_RULES_TRACKER}) {
            const RulesInForce in_force(book);
            play(rows(c.first, {c.second}));
            const int expected = book == TRMOD_RULES_TRACKER ? c.tracker_volume : c.classic_volume;
            EXPECT_EQ(after(2 * SPEED).first, expected) << c.what << ", book " << book;
        }
    }
}

TEST_F(St3Rules, PeriodsKeepToTheTrackersRange) {
    struct Case {
        const char *what;
        int flags;
        Effect slide;
        int ticks;
        bool classic_sounds, tracker_sounds;
        int tracker_period;    // -1: not checked
        bool top_note = false; // the note is a B-7 of a sample at 65535 Hz, far past the top
    };
    constexpr int AMIGA_LIMITS = 0x10;
    const Case cases[] = {
        // F7F raises the pitch by 508 periods a tick: past the top of all pitches the voice stops;
        // within the Amiga limits the slide holds at the top.
        {"a slide past the top", 0, {S3M_F, 0x7F}, 2 * SPEED, true, false, -1},
        {"a slide past the Amiga top", AMIGA_LIMITS, {S3M_F, 0x7F}, 2 * SPEED, true, true, -1},
        // E7F lowers it: the period stops at the bottom of the range.
        {"past the bottom", 0, {S3M_E, 0x7F}, 24 * SPEED, true, true, 32767},
        {"past the Amiga bottom", AMIGA_LIMITS, {S3M_E, 0x7F}, 2 * SPEED, true, true, 856 * 4},
        // A note that starts past the top sounds at the top.
        {"a note past the top", 0, {}, SPEED, true, true, -1, true},
        {"a note past the Amiga top", AMIGA_LIMITS, {}, SPEED, true, true, -1, true},
    };
    for (const Case &c : cases) {
        for (const int book : {TRMOD_RULES_CLASSIC, TRMOD_RULES_TRACKER}) {
            const RulesInForce in_force(book);
            S3mSpec spec = rows(c.slide, std::vector<Effect>(c.ticks / SPEED, c.slide));
            spec.flags = c.flags;
            if (c.top_note) {
                spec.samples[0].c2spd = 65535;
                put(spec, 0, 0, {s3m_note(7, 11), 1});
            }
            play(spec, 0, 4, false);
            const auto ticks = run(c.ticks);
            const bool tracker = book == TRMOD_RULES_TRACKER;
            EXPECT_EQ(voice_0_sounds(ticks), tracker ? c.tracker_sounds : c.classic_sounds)
                << c.what << ", book " << book;
            if (c.top_note) {
                const int top = period2pitch(c.flags == AMIGA_LIMITS ? 113 * 4 : 64);
                const int frequency = values(ticks, "set_frequency 0").back();
                if (tracker) {
                    EXPECT_EQ(frequency, top) << c.what;
                } else {
                    EXPECT_GT(frequency, top) << c.what;
                }
            }
            const int period = ci[0].period;
            if (c.tracker_period >= 0) {
                if (tracker) {
                    EXPECT_EQ(period, c.tracker_period) << c.what;
                } else {
                    EXPECT_NE(period, c.tracker_period) << c.what;
                }
            }
        }
    }
}

TEST_F(St3Rules, ANoteASlideEndedSoundsAtTheChannelsVolume) {
    for (const int book : {TRMOD_RULES_CLASSIC, TRMOD_RULES_TRACKER}) {
        const RulesInForce in_force(book);
        // F7F takes the period past zero on row 1; row 2 has a note without an instrument.
        S3mSpec spec = rows({S3M_F, 0x7F}, {{S3M_F, 0x7F}});
        put(spec, 2, 0, {s3m_note(4, 0), 0});
        play(spec);
        const bool tracker = book == TRMOD_RULES_TRACKER;
        EXPECT_EQ(voice_0_sounds(run(2 * SPEED)), !tracker) << "book " << book;
        EXPECT_TRUE(voice_0_sounds(run(1))) << "book " << book;
        EXPECT_EQ(ci[0].volume, SAMPLE_VOLUME) << "book " << book;
    }
}

TEST_F(St3Rules, QxyRetriggersNoNoteThatWasCut) {
    struct Case {
        const char *what;
        std::vector<S3mCellSpec> cells;      // rows 0, 1, ... of channel 0; Q01 on the last
        bool classic_starts, tracker_starts; // the last row restarts the voice
    };
    const int note = s3m_note(4, 0);
    const S3mCellSpec retrigger = {-1, 0, SAMPLE_VOLUME, S3M_Q, 0x01};
    const Case cases[] = {
        {"^^, then Q01", {{note, 1}, {NOTE_CUT}, retrigger}, true, false},
        {"SC1, then Q01", {{note, 1, -1, S3M_S, 0xC1}, retrigger}, true, false},
        {"^^, a note, then Q01", {{note, 1}, {NOTE_CUT}, {note, 1}, retrigger}, true, true},
        {"a note, then Q01", {{note, 1}, retrigger}, true, true},
    };
    for (const Case &c : cases) {
        for (const int book : {TRMOD_RULES_CLASSIC, TRMOD_RULES_TRACKER}) {
            const RulesInForce in_force(book);
            S3mSpec spec;
            spec.speed = SPEED;
            spec.samples = {looping_s3m_sample(SAMPLE_VOLUME)};
            const int last = static_cast<int>(c.cells.size()) - 1;
            for (int row = 0; row <= last; ++row) put(spec, row, 0, c.cells[row]);
            play(spec);
            run(last * SPEED + 1);
            const bool tracker = book == TRMOD_RULES_TRACKER;
            EXPECT_EQ(voice_0_starts(run(SPEED - 1)), tracker ? c.tracker_starts : c.classic_starts)
                << c.what << ", book " << book;
        }
    }
}

TEST_F(St3Rules, VolumeSlidesReadTheirNibblesAsScreamTracker3Does) {
    struct Case {
        const char *what;
        int flags, sample_volume;
        Effect slide;
        int classic_volume, tracker_volume; // after row 0: its first tick and three later ones
    };
    constexpr int FAST_VOLUME_SLIDES = 0x40;
    const Case cases[] = {
        // D0F and DF0 slide by 15 on the first tick as well.
        {"D0F", 0, 64, {S3M_D, 0x0F}, 64 - 3 * 15, 64 - 4 * 15},
        {"DF0", 0, 0, {S3M_D, 0xF0}, 3 * 15, 4 * 15},
        // DFF is a fine slide up, once.
        {"DFF", 0, 32, {S3M_D, 0xFF}, 32 - 15, 32 + 15},
        // Both nibbles set: down by the low one.
        {"D82", 0, 32, {S3M_D, 0x82}, 32, 32 - 3 * 2},
        // Fast volume slides slide on the first tick too.
        {"D04, fast slides", FAST_VOLUME_SLIDES, 32, {S3M_D, 0x04}, 32 - 3 * 4, 32 - 4 * 4},
        {"DF4, fast slides", FAST_VOLUME_SLIDES, 32, {S3M_D, 0xF4}, 32 - 4, 32 - 4},
    };
    for (const Case &c : cases) {
        for (const int book : {TRMOD_RULES_CLASSIC, TRMOD_RULES_TRACKER}) {
            const RulesInForce in_force(book);
            S3mSpec spec = rows(c.slide, {});
            spec.flags = c.flags;
            spec.samples[0].volume = c.sample_volume;
            play(spec, 0, 4, false);
            const int expected = book == TRMOD_RULES_TRACKER ? c.tracker_volume : c.classic_volume;
            EXPECT_EQ(after(SPEED).first, expected) << c.what << ", book " << book;
        }
    }
}

TEST_F(St3Rules, APatternDelayRepeatsTheRowFromAFirstTickOfItsOwn) {
    struct Case {
        const char *what;
        int delay_1, delay_2; // SEx of channels 1 and 2
        int classic_plays, tracker_plays;
    };
    const Case cases[] = {
        // The classic rules take the last SEx of the row, Scream Tracker 3 the first with x > 0.
        {"SE2 then SE3", 2, 3, 4, 3},
        {"SE2 then SE0", 2, 0, 1, 3},
        {"SE0 then SE1", 0, 1, 2, 2},
    };
    constexpr int SE = 0xE0;
    for (const Case &c : cases) {
        for (const int book : {TRMOD_RULES_CLASSIC, TRMOD_RULES_TRACKER}) {
            const RulesInForce in_force(book);
            // Channel 0 slides its volume down by 1 on the row's first tick (DF1).
            S3mSpec spec = rows({S3M_D, 0xF1}, {{}});
            put(spec, 0, 1, {-1, 0, -1, S3M_S, SE | c.delay_1});
            put(spec, 0, 2, {-1, 0, -1, S3M_S, SE | c.delay_2});
            play(spec);
            const bool tracker = book == TRMOD_RULES_TRACKER;
            const int plays = tracker ? c.tracker_plays : c.classic_plays;
            const std::vector<int> rows_seen = positions(plays * SPEED);
            EXPECT_EQ(rows_seen.back(), 0) << c.what << ", book " << book;
            EXPECT_EQ(ci[0].volume, SAMPLE_VOLUME - (tracker ? plays : 1)) << c.what << ", book " << book;
            EXPECT_EQ(positions(1).back(), 1) << c.what << ", book " << book;
        }
    }
}

TEST_F(St3Rules, ANoteWithoutInstrumentStartsWhereTheLastNoteStarted) {
    struct Case {
        const char *what;
        S3mCellSpec second;               // row 1, after a C-4 with instrument 1 and O02 on row 0
        int classic_start, tracker_start; // where the voice starts on row 1
    };
    const int note = s3m_note(4, 0);
    const Case cases[] = {
        {"a note alone", {note, 0}, 0, 0x200},
        {"a note with its instrument", {note, 1}, 0, 0},
        {"a note with O01", {note, 0, -1, S3M_O, 0x01}, 0x100, 0x100},
    };
    for (const Case &c : cases) {
        for (const int book : {TRMOD_RULES_CLASSIC, TRMOD_RULES_TRACKER}) {
            const RulesInForce in_force(book);
            S3mSpec spec = rows({S3M_O, 0x02}, {});
            spec.samples[0].data.assign(0x400, 0x80);
            spec.samples[0].loop_end = 0x400;
            put(spec, 1, 0, c.second);
            play(spec, 0, 4, false);
            run(SPEED);
            const std::vector<int> starts = series(1, "set_position 0");
            const int expected = book == TRMOD_RULES_TRACKER ? c.tracker_start : c.classic_start;
            EXPECT_EQ(starts[0], expected == 0 ? -1 : expected) << c.what << ", book " << book;
        }
    }
}

TEST_F(St3Rules, TheMasterVolumeAndChannelCountSetTheMixingLevel) {
    struct Case {
        const char *what;
        int master_volume, channels;
        int tracker_pan_of_channel_0; // -1: as the channel setting says (left)
        int tracker_volume;           // voice volume of a note at volume 32
    };
    // Classic: a note at 32 gets the voice volume 127 and channel 0 plays on the left.
    constexpr int CLASSIC_VOLUME = 127, LEFT = 64;
    const Case cases[] = {
        {"stereo at 48, 4 channels", 0xB0, 4, -1, 127 * 192 >> 8},
        {"stereo at 96, 4 channels", 0xE0, 4, -1, 127 * 384 >> 8},
        {"stereo at 48, 16 channels", 0xB0, 16, -1, 127 * 96 >> 8},
        {"mono at 48, 4 channels", 0x30, 4, 128, 127 * 140 >> 8},
    };
    for (const Case &c : cases) {
        for (const int book : {TRMOD_RULES_CLASSIC, TRMOD_RULES_TRACKER}) {
            const RulesInForce in_force(book);
            S3mSpec spec = rows({}, {});
            spec.master_volume = c.master_volume;
            spec.channel_settings = S3mSpec::channels(c.channels);
            play(spec, 0, 4, false);
            const auto calls = run(1);
            const bool tracker = book == TRMOD_RULES_TRACKER;
            EXPECT_EQ(values(calls, "set_volume 0")[0], tracker ? c.tracker_volume : CLASSIC_VOLUME)
                << c.what << ", book " << book;
            const int pan = tracker && c.tracker_pan_of_channel_0 >= 0 ? c.tracker_pan_of_channel_0 : LEFT;
            EXPECT_EQ(values(calls, "set_pan 0")[0], pan) << c.what << ", book " << book;
        }
    }
}

} // namespace
