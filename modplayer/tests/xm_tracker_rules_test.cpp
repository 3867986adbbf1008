// XM songs under both rule books, through the recording backend: where FastTracker 2 plays a song
// otherwise than the classic rules, the same cells give each book's pitch and volume tick by tick.
#include "engine.h"
#include "engine_fixture.h"
#include "rule_book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int ARPEGGIO = 0x0, PORTA_UP = 0x1, PORTA_DOWN = 0x2, TONE_PORTA = 0x3, VIBRATO = 0x4,
              TONE_PORTA_SLIDE = 0x5, SAMPLE_OFFSET = 0x9, EXTENDED = 0xE, KEY_OFF = 0x14, TREMOLO = 0x7,
              SET_ENVELOPE_POSITION = 0x15, RETRIGGER = 0x1B, TREMOR = 0x1D;
constexpr int KEY_OFF_NOTE = 97, C4_NOTE = 49;
// Volume column Mx: tone portamento at speed 16x.
constexpr int VOLUME_TONE_PORTA = 0xF0;
// The volume column's slide up by 1 on each later tick.
constexpr int VOLUME_SLIDE_UP_1 = 0x71;
// The volume column's tone portamento.
constexpr int VOLUME_COLUMN_PORTA = 0xF1;

// The pitch the player sends for a linear-table period.
int linear_hz(int period) {
    return static_cast<int>(lintab[period % 768] >> (period / 768));
}

XmSpec one_instrument_song(int tempo) {
    XmSpec spec;
    spec.tempo = tempo;
    spec.instruments = {looping_instrument()};
    return spec;
}

// The voice volumes sent for these note volumes (-1: none) by the song playing, at its mix level.
std::vector<int> voice_volumes(const std::vector<int> &note_volumes) {
    const int gain = rules.tracker ? rules.mix_gain : 256;
    std::vector<int> want;
    for (int v : note_volumes) want.push_back(v < 0 ? -1 : voice_volume(v) * gain >> 8);
    return want;
}

// Note 49 (C-4) at finetune 0 has period 4608; finetune 64 lowers the period by 32.
constexpr int C4 = 4608, C4_FINETUNE_64 = 4576;

// The ticks, of the first `ticks`, on which the song started channel 0's sample.
std::vector<int> start_ticks(const std::vector<std::vector<std::string>> &ticks) {
    std::vector<int> started;
    for (int t = 0; t < static_cast<int>(ticks.size()); ++t) {
        if (std::find(ticks[t].begin(), ticks[t].end(), "start 0") != ticks[t].end()) started.push_back(t);
    }
    return started;
}

// Cells by row, on channel 0 of a song of one looping instrument.
struct Row {
    int row;
    XmCellSpec cell;
};

struct PitchCase {
    const char *name;
    int book, tempo;
    std::vector<Row> rows;
    std::vector<int> periods; // of each tick
    int finetune = 0, relative_note = 0;
};

class XmRules : public Engine {
  protected:
    // The linear periods the voice plays over `ticks` ticks of the song made of `rows` under `book`.
    std::vector<int> played_periods(int book, int tempo, const std::vector<Row> &rows, int ticks,
                                    int finetune = 0, int relative_note = 0) {
        const RulesInForce in_force(book);
        XmSpec spec = one_instrument_song(tempo);
        spec.instruments[0].samples[0].finetune = finetune;
        spec.instruments[0].samples[0].relative_note = relative_note;
        for (const Row &r : rows) put(spec, r.row, 0, r.cell);
        play(spec);
        std::vector<int> periods;
        for (int hz : series(ticks, "set_frequency 0")) {
            int period = 0;
            while (period < 768 * 12 && linear_hz(period) != hz) ++period;
            periods.push_back(period);
        }
        return periods;
    }

    void expect_periods(const PitchCase &c) {
        const auto played = played_periods(c.book, c.tempo, c.rows, static_cast<int>(c.periods.size()),
                                           c.finetune, c.relative_note);
        EXPECT_EQ(played, c.periods) << c.name;
    }
};

TEST_F(XmRules, ArpeggioStepsAndFinetune) {
    struct Case {
        const char *name;
        int book, tempo, finetune;
        std::vector<int> periods; // of ticks 0, 1, 2 ...
    };
    // 047: four semitones (256 periods), then seven (448).
    const Case cases[] = {
        {"classic: base, x, y", TRMOD_RULES_CLASSIC, 6, 0, {C4, C4 - 256, C4 - 448, C4, C4 - 256, C4 - 448}},
        {"classic: finetune lost to the nearest note above",
         TRMOD_RULES_CLASSIC,
         6,
         64,
         {C4_FINETUNE_64, C4 - 64 - 256, C4 - 64 - 448, C4_FINETUNE_64, C4 - 64 - 256, C4 - 64 - 448}},
        {"tracker: by the ticks left, y first",
         TRMOD_RULES_TRACKER,
         6,
         0,
         {C4, C4 - 448, C4 - 256, C4, C4 - 448, C4 - 256}},
        {"tracker: finetune kept",
         TRMOD_RULES_TRACKER,
         6,
         64,
         {C4_FINETUNE_64, C4_FINETUNE_64 - 448, C4_FINETUNE_64 - 256, C4_FINETUNE_64, C4_FINETUNE_64 - 448,
          C4_FINETUNE_64 - 256}},
        // Past 15 ticks left only the 16th is the base; the others beyond play y.
        {"tracker: speed 18",
         TRMOD_RULES_TRACKER,
         18,
         0,
         {C4, C4 - 448, C4, C4, C4 - 448, C4 - 256, C4, C4 - 448, C4 - 256, C4, C4 - 448, C4 - 256, C4,
          C4 - 448, C4 - 256, C4, C4 - 448, C4 - 256}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(c.tempo);
        spec.instruments[0].samples[0].finetune = c.finetune;
        put(spec, 0, 0, {49, 1, 0, ARPEGGIO, 0x47});
        play(spec);
        std::vector<int> want;
        for (int period : c.periods) want.push_back(linear_hz(period));
        EXPECT_EQ(series(static_cast<int>(want.size()), "set_frequency 0"), want) << c.name;
    }
}

// E1x slides the period up by 4x; the arpeggio on the row after, at speed 2, plays x on tick 1.
TEST_F(XmRules, Ft2ArpeggioBuildsOnTheNearestNoteAndStopsAtC8) {
    const PitchCase cases[] = {
        {"60 periods up: C#4 is nearer, G#4 plays",
         TRMOD_RULES_TRACKER,
         2,
         {{0, {49, 1, 0, EXTENDED, 0x1F}}, {1, {0, 0, 0, ARPEGGIO, 0x70}}},
         {C4 - 60, C4 - 60, C4 - 60, C4 - 64 * 8}},
        {"half-way: the lower note, G-4 plays",
         TRMOD_RULES_TRACKER,
         2,
         {{0, {49, 1, 0, EXTENDED, 0x18}}, {1, {0, 0, 0, ARPEGGIO, 0x70}}},
         {C4 - 32, C4 - 32, C4 - 32, C4 - 64 * 7}},
        // F-7 up 12 is note 101 (period 1184 with finetune 64), 3 more would be 104: C-8 at finetune 0 plays.
        {"past C-8", TRMOD_RULES_TRACKER, 2, {{0, {90, 1, 0, ARPEGGIO, 0x30}}}, {1184, 1536}, 64, 12},
    };
    for (const PitchCase &c : cases) expect_periods(c);
}

// Row 1 slides from C-4 to C-5 (768 periods down), Mx moving 64x periods a step.
TEST_F(XmRules, VolumeColumnAndEffectTonePortamentoSlideTwice) {
    const XmCellSpec start{49, 1, 0, 0, 0};
    const PitchCase cases[] = {
        {"classic: 3A4 overrides M1",
         TRMOD_RULES_CLASSIC,
         3,
         {{0, start}, {1, {61, 0, VOLUME_TONE_PORTA + 1, TONE_PORTA, 0xA4}}},
         {C4, C4, C4, C4, C4 - 656, C4 - 768}},
        {"tracker: M1 twice, 3A4 ignored and not remembered",
         TRMOD_RULES_TRACKER,
         3,
         {{0, start}, {1, {61, 0, VOLUME_TONE_PORTA + 1, TONE_PORTA, 0xA4}}, {2, {0, 0, 0, TONE_PORTA, 0}}},
         {C4, C4, C4, C4, C4 - 128, C4 - 256, C4 - 256, C4 - 320, C4 - 384}},
        {"tracker: M2 beside 500",
         TRMOD_RULES_TRACKER,
         3,
         {{0, start}, {1, {61, 0, VOLUME_TONE_PORTA + 2, TONE_PORTA_SLIDE, 0}}},
         {C4, C4, C4, C4, C4 - 256, C4 - 512}},
    };
    for (const PitchCase &c : cases) expect_periods(c);
}

// Row 1 has M2 beside 508: the note at volume 40 slides down 8 a tick while the pitch slides twice.
TEST_F(XmRules, VolumeColumnTonePortamentoKeepsTheVolumeSlideOf5xy) {
    const RulesInForce book(TRMOD_RULES_TRACKER);
    XmSpec spec = one_instrument_song(3);
    spec.instruments[0].samples[0].volume = 40;
    put(spec, 0, 0, {C4_NOTE, 1, 0, 0, 0});
    put(spec, 1, 0, {61, 0, VOLUME_TONE_PORTA + 2, TONE_PORTA_SLIDE, 0x08});
    play(spec);
    const auto ticks = run(6);
    EXPECT_EQ(values(ticks, "set_volume 0"), voice_volumes({40, 40, 40, 40, 32, 24}));
    std::vector<int> periods;
    for (int hz : values(ticks, "set_frequency 0")) {
        int period = 0;
        while (period < 768 * 12 && linear_hz(period) != hz) ++period;
        periods.push_back(period);
    }
    EXPECT_EQ(periods, (std::vector<int>{C4, C4, C4, C4, C4 - 256, C4 - 512}));
}

// Row 1 slides to C-5 at once (3FF); row 2 plays C-4 anew; row 3's 300 slides to the target again or not.
TEST_F(XmRules, NoteKeepsTheTonePortamentoTarget) {
    const std::vector<Row> rows = {{0, {C4_NOTE, 1, 0, 0, 0}},
                                   {1, {61, 0, 0, TONE_PORTA, 0xFF}},
                                   {2, {C4_NOTE, 1, 0, 0, 0}},
                                   {3, {0, 0, 0, TONE_PORTA, 0}}};
    const PitchCase cases[] = {
        {"classic: the note ends the slide",
         TRMOD_RULES_CLASSIC,
         2,
         rows,
         {C4, C4, C4, C4 - 768, C4, C4, C4, C4}},
        {"tracker: 300 slides to C-5 again",
         TRMOD_RULES_TRACKER,
         2,
         rows,
         {C4, C4, C4, C4 - 768, C4, C4, C4, C4 - 768}},
    };
    for (const PitchCase &c : cases) expect_periods(c);
}

// E5C is finetune 64 (32 periods up), E50 finetune -128.
TEST_F(XmRules, SetFinetuneBesideANote) {
    const std::vector<Row> rows = {{0, {49, 1, 0, EXTENDED, 0x5C}}, {1, {0, 0, 0, EXTENDED, 0x50}}};
    const PitchCase cases[] = {
        {"classic: ignored", TRMOD_RULES_CLASSIC, 1, rows, {C4, C4}},
        {"tracker: the note's finetune; alone it does nothing",
         TRMOD_RULES_TRACKER,
         1,
         rows,
         {C4 - 32, C4 - 32}},
    };
    for (const PitchCase &c : cases) expect_periods(c);
}

// E31 on row 0, then 308 (32 periods a tick) from C-4 towards C-5.
TEST_F(XmRules, GlissandoPlaysTheNearestNote) {
    const std::vector<Row> rows = {{0, {49, 1, 0, EXTENDED, 0x31}}, {1, {61, 0, 0, TONE_PORTA, 0x08}}};
    const PitchCase cases[] = {
        {"classic: the slide itself",
         TRMOD_RULES_CLASSIC,
         4,
         rows,
         {C4, C4, C4, C4, C4, C4 - 32, C4 - 64, C4 - 96}},
        {"tracker: semitones, half-way the lower",
         TRMOD_RULES_TRACKER,
         4,
         rows,
         {C4, C4, C4, C4, C4, C4, C4 - 64, C4 - 64}},
    };
    for (const PitchCase &c : cases) expect_periods(c);
}

// E43 then 448: waveform 3 at depth 8 from phase 0, speed 4 (16 a tick) staying in the first half.
TEST_F(XmRules, VibratoWaveform3IsTheSquare) {
    const std::vector<Row> rows = {{0, {49, 1, 0, EXTENDED, 0x43}}, {1, {0, 0, 0, VIBRATO, 0x48}}};
    const int up = 255 * 8 >> 5;
    expect_periods(
        {"tracker", TRMOD_RULES_TRACKER, 4, rows, {C4, C4, C4, C4, C4 + up, C4 + up, C4 + up, C4 + up}});
}

// A looping sample of 1024 frames; 9xx starts it at 256x.
TEST_F(XmRules, SampleOffsetAtOrPastTheEndStopsTheNote) {
    struct Case {
        const char *name;
        int book, param;
        const char *position; // the call placing the voice; nullptr: none
        bool sounds;
    };
    const Case cases[] = {
        {"classic: at the end", TRMOD_RULES_CLASSIC, 0x04, "set_position 0 1024", true},
        {"tracker: at the end", TRMOD_RULES_TRACKER, 0x04, nullptr, false},
        {"tracker: inside", TRMOD_RULES_TRACKER, 0x03, "set_position 0 768", true},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(6);
        XmSampleSpec &sample = spec.instruments[0].samples[0];
        sample.data = delta8(std::vector<int>(1024, 40));
        sample.loop_length = 1024;
        put(spec, 0, 0, {49, 1, 0, SAMPLE_OFFSET, c.param});
        play(spec);
        const auto calls = tick();
        const auto has = [&](const std::string &call) {
            return std::count(calls.begin(), calls.end(), call) > 0;
        };
        EXPECT_EQ(has("start 0"), c.sounds) << c.name;
        EXPECT_EQ(has("stop 0"), !c.sounds) << c.name;
        if (c.position) {
            EXPECT_TRUE(has(c.position)) << c.name;
        }
    }
}

// Row 0: C-4 of instrument 1 (sample volume 50) at volume 0; row 1: instrument 2 alone (sample
// volume 40, an octave up, a volume envelope holding at half); row 2: C-4 without an instrument.
// One row a tick.
TEST_F(XmRules, InstrumentWithoutANote) {
    struct Case {
        int book;
        std::vector<int> volumes; // note volume of each row
        int row_2_period;
    };
    const Case cases[] = {
        {TRMOD_RULES_CLASSIC, {0, 0, 0}, C4},
        // The playing sample's volume again, without instrument 2's envelope until its note.
        {TRMOD_RULES_TRACKER, {0, 50, 25}, C4 - 768},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(1);
        spec.instruments[0].samples[0].volume = 50;
        spec.instruments.push_back(looping_instrument());
        spec.instruments[1].samples[0].volume = 40;
        spec.instruments[1].volume.points = {{0, 32}};
        spec.instruments[1].volume.type = 1;
        spec.instruments[1].samples[0].relative_note = 12;
        put(spec, 0, 0, {49, 1, 0x10, 0, 0});
        put(spec, 1, 0, {0, 2, 0, 0, 0});
        put(spec, 2, 0, {49, 0, 0, 0, 0});
        play(spec);
        const auto ticks = run(3);
        const int gain = c.book == TRMOD_RULES_TRACKER ? rules.mix_gain : 256;
        std::vector<int> want;
        for (int v : c.volumes) want.push_back(voice_volume(v) * gain >> 8);
        EXPECT_EQ(values(ticks, "set_volume 0"), want) << c.book;
        EXPECT_EQ(values(ticks, "set_frequency 0").back(), linear_hz(c.row_2_period)) << c.book;
    }
}

TEST_F(XmRules, VolumeColumnPanIsSixteenTimesX) {
    for (const auto &[book, pan] :
         {std::pair{TRMOD_RULES_CLASSIC, 255}, std::pair{TRMOD_RULES_TRACKER, 240}}) {
        const RulesInForce in_force(book);
        XmSpec spec = one_instrument_song(1);
        put(spec, 0, 0, {49, 1, 0xCF, 0, 0});
        play(spec);
        EXPECT_EQ(series(1, "set_pan 0"), std::vector<int>{pan}) << book;
    }
}

// C-0 (period 7680) sliding down by 2A0, 640 periods a tick, at speed 13.
TEST_F(XmRules, LinearPitchWrapsAroundPastTwelveOctaves) {
    struct Case {
        int book;
        int hz_9600, hz_10240, hz_15360; // ticks 3, 4 and 12
    };
    const Case cases[] = {
        {TRMOD_RULES_CLASSIC, 92, 51, 0},
        // Past 9983 the octave shift wraps: 25 at 10240, 0 (the table times 4) at 15360.
        {TRMOD_RULES_TRACKER, 92, 0, 4 * 535232},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(13);
        put(spec, 0, 0, {1, 1, 0, PORTA_DOWN, 0xA0});
        play(spec);
        const auto hz = series(13, "set_frequency 0");
        EXPECT_EQ(hz[3], c.hz_9600) << c.book;
        EXPECT_EQ(hz[4], c.hz_10240) << c.book;
        EXPECT_EQ(hz[12], c.hz_15360) << c.book;
    }
}

// C-0 (period 7680) slides down by 2FF, 1020 periods a tick, for 57 ticks.
TEST_F(XmRules, LinearPeriodHeldBelow32000OnlyBelowTheSign) {
    const auto hz_on_tick_57 = [&](int book) {
        const RulesInForce in_force(book);
        XmSpec spec = one_instrument_song(58);
        put(spec, 0, 0, {1, 1, 0, PORTA_DOWN, 0xFF});
        play(spec);
        return series(58, "set_frequency 0").back();
    };
    // Classic periods run on to 65820: 85 octaves down, silent.
    EXPECT_EQ(hz_on_tick_57(TRMOD_RULES_CLASSIC), 0);
    // Tick 24 lands on 32160 and stops at 31999; tick 25's 33019 reads as negative and passes; 32
    // ticks on, 65659 wraps around to 123, a pitch within the table's first octave (unheld, 65820
    // would wrap to 284).
    EXPECT_EQ(hz_on_tick_57(TRMOD_RULES_TRACKER), linear_hz(123));
}

// B-7 (period 1600) slides up by 1FF, 1020 periods a tick, at speed 3.
TEST_F(XmRules, LinearSlideUpRunsOnToPeriod1) {
    const std::vector<Row> rows{{0, {96, 1, 0, PORTA_UP, 0xFF}}};
    const PitchCase cases[] = {
        {"classic", TRMOD_RULES_CLASSIC, 3, rows, {1600, 580, 40}},
        {"tracker", TRMOD_RULES_TRACKER, 3, rows, {1600, 580, 1}},
    };
    for (const PitchCase &c : cases) expect_periods(c);
}

// C-0 slides down by 2FF for a row of 26 ticks, to 33019 under the tracker rules (past the sign), then
// up by 101: FastTracker 2 reads the period as negative and lands on 1; the classic period moves by 4.
TEST_F(XmRules, LinearSlideUpFromPastTheSignLandsOn1) {
    const auto hz_on_tick_27 = [&](int book) {
        const RulesInForce in_force(book);
        XmSpec spec = one_instrument_song(26);
        put(spec, 0, 0, {1, 1, 0, PORTA_DOWN, 0xFF});
        put(spec, 1, 0, {0, 0, 0, PORTA_UP, 0x01});
        play(spec);
        return series(28, "set_frequency 0").back();
    };
    EXPECT_EQ(hz_on_tick_27(TRMOD_RULES_CLASSIC), 0);
    EXPECT_EQ(hz_on_tick_27(TRMOD_RULES_TRACKER), linear_hz(1));
}

// C-4 on the Amiga table (flags 0): entries 856, 850 and 844 (finetune 0, 16 and 32 of C) and 862
// (finetune -16), times 32 and shifted down 4 octaves.
TEST_F(XmRules, AmigaTablePeriodBetweenFinetunes) {
    struct Case {
        int book, finetune, period;
    };
    const Case cases[] = {
        {TRMOD_RULES_CLASSIC, 0, (856 * 32 + 8 * (850 - 856) * 32 / 15) >> 4},
        {TRMOD_RULES_TRACKER, 0, 856 * 2},
        {TRMOD_RULES_TRACKER, -8, (856 + 862) / 2 * 2},
        {TRMOD_RULES_TRACKER, 24, (850 + 844) / 2 * 2},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(1);
        spec.flags = 0;
        spec.instruments[0].samples[0].finetune = c.finetune;
        put(spec, 0, 0, {49, 1, 0, 0, 0});
        play(spec);
        EXPECT_EQ(series(1, "set_frequency 0"), std::vector<int>{8363 * 1712 / c.period})
            << c.book << " " << c.finetune;
    }
}

TEST_F(XmRules, PatternDelayFreezesOrPlaysTheRowOn) {
    struct Case {
        int book;
        std::vector<int> volumes; // note volume of each tick; -1 where the tick sends none
    };
    // Speed 3, EE1: one more row's worth of ticks before row 1 (tick 6), the volume column sliding up.
    const Case cases[] = {
        {TRMOD_RULES_CLASSIC, {32, 33, 34, -1, -1, -1, 34, 34}},
        {TRMOD_RULES_TRACKER, {32, 33, 34, 35, 36, 37, 37, 37}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(3);
        spec.instruments[0].samples[0].volume = 32;
        put(spec, 0, 0, {49, 1, VOLUME_SLIDE_UP_1, EXTENDED, 0xE1});
        play(spec);
        // The tracker rules mix at the song's level: every voice volume scaled alike.
        const int gain = c.book == TRMOD_RULES_TRACKER ? rules.mix_gain : 256;
        std::vector<int> want;
        for (int v : c.volumes) want.push_back(v < 0 ? -1 : voice_volume(v) * gain >> 8);
        const auto ticks = run(static_cast<int>(want.size()));
        EXPECT_EQ(values(ticks, "set_volume 0"), want) << c.book;
        EXPECT_EQ(mi.pos, 1) << c.book;
    }
}

TEST_F(XmRules, InstrumentNumberAloneSetsTheSampleVolume) {
    struct Case {
        int book;
        std::vector<int> volumes; // of row 1's first tick on
    };
    // Row 0 plays the sample (volume 48) at 16; row 1 has the instrument number alone.
    const Case cases[] = {{TRMOD_RULES_CLASSIC, {16, 16}}, {TRMOD_RULES_TRACKER, {48, 48}}};
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(2);
        spec.instruments[0].samples[0].volume = 48;
        put(spec, 0, 0, {C4_NOTE, 1, 0x20});
        put(spec, 1, 0, {0, 1});
        play(spec);
        run(2);
        EXPECT_EQ(series(2, "set_volume 0"), voice_volumes(c.volumes)) << c.book;
    }
}

TEST_F(XmRules, NoteWithoutInstrumentKeepsTheFadeOut) {
    // A flat volume envelope, so that the key-off fades the note out rather than cutting it.
    XmSpec spec = one_instrument_song(2);
    spec.instruments[0].volume.points = {{0, 64}, {10, 64}};
    spec.instruments[0].volume.type = 1;
    spec.instruments[0].fadeout = 0x800;
    put(spec, 0, 0, {C4_NOTE, 1});
    put(spec, 1, 0, {KEY_OFF_NOTE});
    put(spec, 2, 0, {C4_NOTE});
    for (int book : {TRMOD_RULES_CLASSIC, TRMOD_RULES_TRACKER}) {
        const RulesInForce in_force(book);
        play(spec);
        const std::vector<int> v = series(6, "set_volume 0");
        EXPECT_LT(v[3], v[0]) << book; // fading after the key-off
        if (book == TRMOD_RULES_CLASSIC) {
            EXPECT_EQ(v[4], v[0]); // the note starts at full volume again
        } else {
            EXPECT_LT(v[4], v[3]); // the fade goes on through the note
            EXPECT_LT(v[5], v[4]);
        }
    }
}

// Row 0: C-4 of instrument 1 (a flat volume envelope, fade-out 0x800, a sixteenth a tick); row 1: a
// key-off beside instrument 2 (an octave up, a volume envelope holding at half, no fade-out); row 2:
// C-4 without an instrument. One row a tick.
TEST_F(XmRules, InstrumentBesideAKeyOffPlaysWithoutNewEnvelopes) {
    struct Case {
        int book;
        int row_2_period;
        bool fading; // from the key-off's row on, a sixteenth less each tick
    };
    const Case cases[] = {
        // The note plays instrument 1 again, unfaded.
        {TRMOD_RULES_CLASSIC, C4, false},
        // Instrument 2's sample, under instrument 1's envelope (not halved), fading on at its speed.
        {TRMOD_RULES_TRACKER, C4 - 768, true},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(1);
        spec.instruments[0].volume.points = {{0, 64}, {10, 64}};
        spec.instruments[0].volume.type = 1;
        spec.instruments[0].fadeout = 0x800;
        spec.instruments.push_back(looping_instrument());
        spec.instruments[1].volume.points = {{0, 32}};
        spec.instruments[1].volume.type = 1;
        spec.instruments[1].samples[0].relative_note = 12;
        put(spec, 0, 0, {C4_NOTE, 1});
        put(spec, 1, 0, {KEY_OFF_NOTE, 2});
        put(spec, 2, 0, {C4_NOTE});
        play(spec);
        const auto ticks = run(5);
        EXPECT_EQ(values(ticks, "set_frequency 0").back(), linear_hz(c.row_2_period)) << c.book;
        const std::vector<int> v = values(ticks, "set_volume 0");
        ASSERT_EQ(v.size(), 5u) << c.book;
        for (int row = 1; row < 5; ++row) {
            const int sixteenths = 16 - (c.fading ? row : 0);
            EXPECT_EQ(v[row], v[0] * sixteenths / 16) << c.book << " row " << row;
        }
    }
}

// C-4 at volume 32 with E71 (the tremolo's ramp); on row 1, 480 moves the vibrato's phase by 32 on
// each of its 5 later ticks, into its second half (or row 1 is empty); row 2 has 744: the ramp's
// phase 0, 0, 16, 32, ... (it steps after each later tick) gives 8k = 0, 0, 32, 64, ... and the
// volume 4/64 of it, or of 255 - 8k where the ramp turns over.
TEST_F(XmRules, TremoloRampTurnsOverWithTheVibratoPhase) {
    struct Case {
        const char *name;
        int book;
        bool vibrato;
        std::vector<int> volumes; // row 2's ticks
    };
    // FastTracker 2 plays no tremolo on the first tick: the turned ramp starts at the plain volume.
    const std::vector<int> rising{32, 32, 34, 36, 38, 40}, turned{32, 47, 45, 43, 41, 39};
    const Case cases[] = {
        {"classic", TRMOD_RULES_CLASSIC, true, rising},
        {"tracker, the vibrato in its second half", TRMOD_RULES_TRACKER, true, turned},
        {"tracker, the vibrato at rest", TRMOD_RULES_TRACKER, false, rising},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(6);
        spec.instruments[0].samples[0].volume = 32;
        put(spec, 0, 0, {C4_NOTE, 1, 0, EXTENDED, 0x71});
        if (c.vibrato) put(spec, 1, 0, {0, 0, 0, VIBRATO, 0x80});
        put(spec, 2, 0, {0, 0, 0, TREMOLO, 0x44});
        play(spec);
        const auto volumes = series(18, "set_volume 0");
        EXPECT_EQ(std::vector<int>(volumes.begin() + 12, volumes.end()), voice_volumes(c.volumes)) << c.name;
    }
}

// Speed 4: C-4 at volume 32 with 744 (sine, phase step 16, volume 4/64 of the table), then 700 on row
// 1, with or without a volume in the column. Row 0's later ticks reach 32 + 11; row 1's tremolo at the
// phase reached adds 14, 15, 14. FastTracker 2 runs no tremolo on row 1's first tick and leaves the
// voice where the last tick did, unless the cell sets the volume.
TEST_F(XmRules, TremoloHoldsTheLastVolumeOnTheFirstTick) {
    struct Case {
        const char *name;
        int book, column;
        std::vector<int> volumes; // rows 0 and 1
    };
    const Case cases[] = {
        {"classic", TRMOD_RULES_CLASSIC, 0, {32, 32, 38, 43, 46, 46, 47, 46}},
        {"tracker", TRMOD_RULES_TRACKER, 0, {32, 32, 38, 43, 43, 46, 47, 46}},
        {"tracker, volume 32 set", TRMOD_RULES_TRACKER, 0x30, {32, 32, 38, 43, 32, 46, 47, 46}},
        {"tracker, fine volume slide up by 1", TRMOD_RULES_TRACKER, 0x91, {32, 32, 38, 43, 33, 47, 48, 47}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(4);
        spec.instruments[0].samples[0].volume = 32;
        put(spec, 0, 0, {C4_NOTE, 1, 0, TREMOLO, 0x44});
        put(spec, 1, 0, {0, 0, c.column, TREMOLO, 0x00});
        play(spec);
        EXPECT_EQ(series(8, "set_volume 0"), voice_volumes(c.volumes)) << c.name;
    }
}

TEST_F(XmRules, KeyOffActsOnItsTick) {
    struct Case {
        const char *name;
        int book, param;
        std::vector<int> volumes; // of ticks 0..5; the instrument has no volume envelope
    };
    const Case cases[] = {
        {"classic K02: at once", TRMOD_RULES_CLASSIC, 2, {0, 0, 0, 0, 0, 0}},
        {"tracker K02: on tick 2", TRMOD_RULES_TRACKER, 2, {40, 40, 0, 0, 0, 0}},
        {"tracker K07 past the speed: never", TRMOD_RULES_TRACKER, 7, {40, 40, 40, 40, 40, 40}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(6);
        spec.instruments[0].samples[0].volume = 40;
        put(spec, 0, 0, {C4_NOTE, 1, 0, KEY_OFF, c.param});
        play(spec);
        EXPECT_EQ(series(6, "set_volume 0"), voice_volumes(c.volumes)) << c.name;
    }
}

TEST_F(XmRules, K00ReplacesTheNoteWithAKeyOff) {
    for (int book : {TRMOD_RULES_CLASSIC, TRMOD_RULES_TRACKER}) {
        const RulesInForce in_force(book);
        XmSpec spec = one_instrument_song(2);
        put(spec, 0, 0, {C4_NOTE, 1, 0, KEY_OFF, 0});
        play(spec);
        const auto ticks = run(1);
        const bool started = std::find(ticks[0].begin(), ticks[0].end(), "start 0") != ticks[0].end();
        // Classic plays the note and then cuts it; the tracker never starts it, but the instrument
        // number beside the key-off still sets the sample's volume.
        EXPECT_EQ(started, book == TRMOD_RULES_CLASSIC) << book;
        EXPECT_EQ(values(ticks, "set_volume 0"), voice_volumes({book == TRMOD_RULES_CLASSIC ? 0 : 64}))
            << book;
    }
}

TEST_F(XmRules, NoteDelayReadsTheWholeCellOnItsTick) {
    struct Case {
        int book;
        std::vector<int> volumes; // of row 1, speed 4: C-4 with volume 16 (column) and ED2
    };
    const Case cases[] = {
        // Classic sets the volume at once and holds the voice until the note.
        {TRMOD_RULES_CLASSIC, {-1, -1, 16, 16}},
        // The tracker plays the old note on at its volume until tick 2.
        {TRMOD_RULES_TRACKER, {64, 64, 16, 16}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(4);
        put(spec, 0, 0, {C4_NOTE, 1});
        put(spec, 1, 0, {C4_NOTE, 1, 0x20, EXTENDED, 0xD2});
        play(spec);
        run(4);
        EXPECT_EQ(series(4, "set_volume 0"), voice_volumes(c.volumes)) << c.book;
    }
}

TEST_F(XmRules, NoteDelayActsInEachRepeatOfADelayedRow) {
    // Speed 3: C-4 with ED1, and EE1 beside it holding the row for one repeat (ticks 3..5).
    for (int book : {TRMOD_RULES_CLASSIC, TRMOD_RULES_TRACKER}) {
        const RulesInForce in_force(book);
        XmSpec spec = one_instrument_song(3);
        put(spec, 0, 0, {C4_NOTE, 1, 0, EXTENDED, 0xD1});
        put(spec, 0, 1, {0, 0, 0, EXTENDED, 0xE1});
        play(spec);
        const std::vector<int> want =
            book == TRMOD_RULES_CLASSIC ? std::vector<int>{1} : std::vector<int>{1, 4};
        EXPECT_EQ(start_ticks(run(6)), want) << book;
    }
}

TEST_F(XmRules, TremorSilenceLastsUntilAVolumeSet) {
    struct Case {
        int book;
        std::vector<int> volumes; // speed 4: T01, an empty row, then volume 64 in the column
    };
    const Case cases[] = {
        {TRMOD_RULES_CLASSIC, {32, 32, 0, 0, 32, 32, 32, 32, 64, 64}},
        {TRMOD_RULES_TRACKER, {32, 32, 0, 0, 0, 0, 0, 0, 64, 64}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(4);
        spec.instruments[0].samples[0].volume = 32;
        put(spec, 0, 0, {C4_NOTE, 1, 0, TREMOR, 0x01});
        put(spec, 2, 0, {0, 0, 0x50});
        play(spec);
        EXPECT_EQ(series(10, "set_volume 0"), voice_volumes(c.volumes)) << c.book;
    }
}

TEST_F(XmRules, TremorOnPhaseGivesTheVolumeBack) {
    struct Case {
        int book;
        std::vector<int> volumes; // speed 3: T01 on rows 0 and 1
    };
    const Case cases[] = {
        {TRMOD_RULES_CLASSIC, {32, 32, 0, 32, 0, 32}},
        // One tick on and two off, counted on the later ticks only: row 1's third tick is on again.
        {TRMOD_RULES_TRACKER, {32, 32, 0, 0, 0, 32}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(3);
        spec.instruments[0].samples[0].volume = 32;
        put(spec, 0, 0, {C4_NOTE, 1, 0, TREMOR, 0x01});
        put(spec, 1, 0, {0, 0, 0, TREMOR, 0x01});
        play(spec);
        EXPECT_EQ(series(6, "set_volume 0"), voice_volumes(c.volumes)) << c.book;
    }
}

TEST_F(XmRules, NoteBesideAMissingInstrumentSilencesTheChannel) {
    struct Case {
        int book;
        std::vector<int> volumes; // rows 1 and 2 at speed 2
    };
    const Case cases[] = {
        // Classic drops the cell: the first note plays on.
        {TRMOD_RULES_CLASSIC, {40, 40, 40, 40}},
        // The tracker plays the note with no instrument, and the note after it without a number too.
        {TRMOD_RULES_TRACKER, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(2);
        spec.instruments[0].samples[0].volume = 40;
        put(spec, 0, 0, {C4_NOTE, 1});
        put(spec, 1, 0, {C4_NOTE, 9}); // the song has one instrument
        put(spec, 2, 0, {C4_NOTE});
        play(spec, 0, 4, c.book == TRMOD_RULES_CLASSIC);
        run(2);
        EXPECT_EQ(series(4, "set_volume 0"), voice_volumes(c.volumes)) << c.book;
    }
}

TEST_F(XmRules, RetriggerCountsAcrossRows) {
    struct Case {
        const char *name;
        int book;
        XmCellSpec row1;
        std::vector<int> starts; // speed 5: ticks 0..4 row 0 (C-4 01 R03), 5..9 row 1
    };
    const Case cases[] = {
        {"classic: later ticks of each row", TRMOD_RULES_CLASSIC, {0, 0, 0, RETRIGGER, 0x03}, {0, 3, 8}},
        {"tracker: the count runs on into the first tick",
         TRMOD_RULES_TRACKER,
         {0, 0, 0, RETRIGGER, 0x03},
         {0, 2, 5, 8}},
        {"tracker: a note without an instrument keeps the count",
         TRMOD_RULES_TRACKER,
         {C4_NOTE, 0, 0, RETRIGGER, 0x03},
         {0, 2, 5, 6, 9}},
        {"tracker: an instrument number restarts it",
         TRMOD_RULES_TRACKER,
         {C4_NOTE, 1, 0, RETRIGGER, 0x03},
         {0, 2, 5, 7}},
        {"tracker: a volume leaves the first tick uncounted",
         TRMOD_RULES_TRACKER,
         {0, 0, 0x50, RETRIGGER, 0x03},
         {0, 2, 6, 9}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(5);
        put(spec, 0, 0, {C4_NOTE, 1, 0, RETRIGGER, 0x03});
        put(spec, 1, 0, c.row1);
        play(spec);
        EXPECT_EQ(start_ticks(run(10)), c.starts) << c.name;
    }
}

TEST_F(XmRules, RetriggerVolumeChangeYieldsToTheVolumeColumn) {
    struct Case {
        int book;
        std::vector<int> volumes; // speed 3, sample volume 40: C-4 01 R12, then 48 in the column, R12
    };
    const Case cases[] = {
        {TRMOD_RULES_CLASSIC, {40, 40, 39, 48, 48, 47}},
        {TRMOD_RULES_TRACKER, {40, 39, 39, 48, 48, 48}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(3);
        spec.instruments[0].samples[0].volume = 40;
        put(spec, 0, 0, {C4_NOTE, 1, 0, RETRIGGER, 0x12});
        put(spec, 1, 0, {0, 0, 0x10 + 48, RETRIGGER, 0x12});
        play(spec);
        EXPECT_EQ(series(6, "set_volume 0"), voice_volumes(c.volumes)) << c.book;
    }
}

TEST_F(XmRules, SampleOffsetTakesANoteThatStarts) {
    struct Case {
        int book;
        std::vector<int> positions; // of rows 0..4 at speed 1; -1: none set
    };
    // Rows: C-4 01 901; 01 alone with 902; C-4 900; C-4 with the column's tone portamento and 903;
    // C-4 900.
    const Case cases[] = {
        {TRMOD_RULES_CLASSIC, {256, 512, 512, 768, 768}},
        {TRMOD_RULES_TRACKER, {256, -1, 256, -1, 256}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(1);
        std::vector<int> wave(2048);
        for (int n = 0; n < 2048; ++n) wave[n] = n % 32 < 16 ? 60 : -60;
        spec.instruments[0].samples[0].data = delta8(wave);
        spec.instruments[0].samples[0].loop_length = 2048;
        put(spec, 0, 0, {C4_NOTE, 1, 0, SAMPLE_OFFSET, 0x01});
        put(spec, 1, 0, {0, 1, 0, SAMPLE_OFFSET, 0x02});
        put(spec, 2, 0, {C4_NOTE, 0, 0, SAMPLE_OFFSET, 0x00});
        put(spec, 3, 0, {C4_NOTE, 0, VOLUME_COLUMN_PORTA, SAMPLE_OFFSET, 0x03});
        put(spec, 4, 0, {C4_NOTE, 0, 0, SAMPLE_OFFSET, 0x00});
        play(spec);
        EXPECT_EQ(values(run(5), "set_position 0"), c.positions) << c.book;
    }
}

constexpr int ENV_ON = 1, ENV_SUSTAIN = 2, ENV_LOOP = 4;

TEST_F(XmRules, EnvelopesRunOnATickPosition) {
    struct Case {
        const char *name;
        int book;
        XmEnvelopeSpec volume, pan;
        int position;            // Lxx beside the note; -1 none
        bool pan_values;         // record the pan envelope, else the volume one
        std::vector<int> values; // speed 4: C-4 01 on row 0, a key-off on row 1
        int key_off_tick = -1;   // the key-off as Kxx on row 1 instead; -1 none
    };
    const XmEnvelopeSpec past_loop{{{0, 64}, {4, 0}, {8, 32}}, -1, 0, 0, 1, ENV_ON | ENV_LOOP};
    const XmEnvelopeSpec sustain_on_loop_end{{{0, 64}, {2, 32}, {4, 0}},     -1, 1, 0, 1,
                                             ENV_ON | ENV_SUSTAIN | ENV_LOOP};
    const XmEnvelopeSpec pan_sustain{{{0, 32}, {2, 64}, {4, 0}}, -1, 1, 0, 0, ENV_ON | ENV_SUSTAIN};
    const XmEnvelopeSpec flat_sustain{{{0, 64}, {8, 64}}, -1, 0, 0, 0, ENV_ON | ENV_SUSTAIN};
    const XmEnvelopeSpec flat{{{0, 64}, {8, 64}}, -1, 0, 0, 0, ENV_ON};
    const XmEnvelopeSpec pan_ramp{{{0, 0}, {8, 64}}, -1, 0, 0, 0, ENV_ON};
    const XmEnvelopeSpec first_point_sustain{{{0, 64}, {1, 16}}, -1, 0, 0, 0, ENV_ON | ENV_SUSTAIN};
    const Case cases[] = {
        {"classic: Lxx past the loop's end loops",
         TRMOD_RULES_CLASSIC,
         past_loop,
         {},
         6,
         false,
         {16, 24, 64, 48}},
        {"tracker: Lxx past the loop's end runs on",
         TRMOD_RULES_TRACKER,
         past_loop,
         {},
         6,
         false,
         {16, 24, 32, 32}},
        {"classic: the loop after the key-off",
         TRMOD_RULES_CLASSIC,
         sustain_on_loop_end,
         {},
         -1,
         false,
         {64, 48, 32, 32, 32, 64, 48, 64}},
        {"tracker: a sustain on the loop's end ends the loop at the key-off",
         TRMOD_RULES_TRACKER,
         sustain_on_loop_end,
         {},
         -1,
         false,
         {64, 48, 64, 48, 64, 48, 32, 16}},
        {"classic: the pan sustain released",
         TRMOD_RULES_CLASSIC,
         flat,
         pan_sustain,
         -1,
         true,
         {32, 48, 64, 64, 64, 32, 0, 0}},
        {"tracker: the pan sustain held for good",
         TRMOD_RULES_TRACKER,
         flat,
         pan_sustain,
         -1,
         true,
         {32, 48, 64, 64, 64, 64, 64, 64}},
        {"classic: Lxx leaves the pan envelope",
         TRMOD_RULES_CLASSIC,
         flat_sustain,
         pan_ramp,
         4,
         true,
         {0, 8}},
        {"tracker: Lxx moves the pan envelope beside a volume sustain",
         TRMOD_RULES_TRACKER,
         flat_sustain,
         pan_ramp,
         4,
         true,
         {32, 40}},
        {"tracker: not without one", TRMOD_RULES_TRACKER, flat, pan_ramp, 4, true, {0, 8}},
        {"classic: K02 releases the sustain at the row's start",
         TRMOD_RULES_CLASSIC,
         first_point_sustain,
         {},
         -1,
         false,
         {64, 64, 64, 64, 64, 16, 16, 16},
         2},
        {"tracker: a key-off on the row's first tick sounds the sustain point once more",
         TRMOD_RULES_TRACKER,
         first_point_sustain,
         {},
         -1,
         false,
         {64, 64, 64, 64, 64, 16, 16, 16}},
        {"tracker: K02 on a later tick lets the envelope run on at once",
         TRMOD_RULES_TRACKER,
         first_point_sustain,
         {},
         -1,
         false,
         {64, 64, 64, 64, 64, 64, 16, 16},
         2},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(4);
        spec.instruments[0].volume = c.volume;
        spec.instruments[0].pan = c.pan;
        if (c.position >= 0) {
            put(spec, 0, 0, {C4_NOTE, 1, 0, SET_ENVELOPE_POSITION, c.position});
        } else {
            put(spec, 0, 0, {C4_NOTE, 1});
        }
        if (c.key_off_tick >= 0) {
            put(spec, 1, 0, {0, 0, 0, KEY_OFF, c.key_off_tick});
        } else {
            put(spec, 1, 0, {KEY_OFF_NOTE});
        }
        play(spec);
        std::vector<int> got;
        for (std::size_t t = 0; t < c.values.size(); ++t) {
            tick();
            got.push_back(c.pan_values ? ci[0].panenv.value : ci[0].volenv.value);
        }
        EXPECT_EQ(got, c.values) << c.name;
    }
}

TEST_F(XmRules, NotesPastTheRangeAfterTheRelativeNoteDoNotPlay) {
    struct Case {
        const char *name;
        int book, note;
        std::vector<int> starts; // speed 1: C-4 01 on row 0, the note on row 1 (relative note +24)
    };
    const Case cases[] = {
        {"classic: B-7 plays", TRMOD_RULES_CLASSIC, 96, {0, 1}},
        {"tracker: B-7 moved past A#9 is no note", TRMOD_RULES_TRACKER, 96, {0}},
        {"tracker: A#7 moved to A#9 plays", TRMOD_RULES_TRACKER, 95, {0, 1}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(1);
        spec.instruments[0].samples[0].relative_note = 24;
        put(spec, 0, 0, {C4_NOTE, 1});
        put(spec, 1, 0, {c.note});
        play(spec);
        EXPECT_EQ(start_ticks(run(2)), c.starts) << c.name;
    }
}

// The linear period of each pitch sent (0 for none that the table gives below C-0 of 12 octaves down).
std::vector<int> linear_periods(const std::vector<int> &hz) {
    std::vector<int> periods;
    for (int h : hz) {
        int period = 0;
        while (period < 768 * 12 && linear_hz(period) != h) ++period;
        periods.push_back(period);
    }
    return periods;
}

constexpr int SINE = 0, SQUARE = 1, RAMP_UP = 2, RAMP_DOWN = 3;

// Speed 2. Depth 8 moves the period by up to 8; rate 64 takes the phase a quarter wave on before each
// tick; sweep 4 reaches the full depth in a quarter of it a tick.
TEST_F(XmRules, InstrumentAutoVibrato) {
    struct Case {
        const char *name;
        int book, type, sweep, rate;
        std::vector<Row> rows;
        std::vector<int> offsets; // the period's offset from C-4, tick by tick
    };
    const std::vector<Row> note = {{0, {C4_NOTE, 1}}};
    const Case cases[] = {
        {"classic: not played", TRMOD_RULES_CLASSIC, SINE, 0, 64, note, {0, 0, 0, 0}},
        {"sine, the pitch going up first", TRMOD_RULES_TRACKER, SINE, 0, 64, note, {-8, 0, 8, 0}},
        {"square", TRMOD_RULES_TRACKER, SQUARE, 0, 64, note, {-8, 8, 8, -8}},
        {"ramp up", TRMOD_RULES_TRACKER, RAMP_UP, 0, 64, note, {4, -8, -4, 0}},
        {"ramp down", TRMOD_RULES_TRACKER, RAMP_DOWN, 0, 64, note, {-4, -8, 4, 0}},
        {"sweep from the note", TRMOD_RULES_TRACKER, SQUARE, 4, 0, note, {-2, -4, -6, -8, -8}},
        {"a key-off while sweeping leaves one step",
         TRMOD_RULES_TRACKER,
         SQUARE,
         4,
         0,
         {{0, {C4_NOTE, 1}}, {1, {KEY_OFF_NOTE}}},
         {-2, -4, -2, -2}},
        {"a note alone goes on with the phase",
         TRMOD_RULES_TRACKER,
         SINE,
         0,
         64,
         {{0, {C4_NOTE, 1}}, {1, {C4_NOTE}}},
         {-8, 0, 8, 0}},
        {"4xy beside the note has a phase of its own",
         TRMOD_RULES_TRACKER,
         SINE,
         0,
         64,
         {{0, {C4_NOTE, 1}}, {1, {C4_NOTE, 0, 0, VIBRATO, 0x40}}},
         {-8, 0, 8, 0}},
        {"an instrument number starts it again",
         TRMOD_RULES_TRACKER,
         SINE,
         0,
         64,
         {{0, {C4_NOTE, 1}}, {1, {C4_NOTE, 1}}},
         {-8, 0, -8, 0}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(2);
        XmInstrumentSpec &instrument = spec.instruments[0];
        instrument.vibrato_type = c.type;
        instrument.vibrato_sweep = c.sweep;
        instrument.vibrato_depth = 8;
        instrument.vibrato_rate = c.rate;
        for (const Row &r : c.rows) put(spec, r.row, 0, r.cell);
        play(spec);
        std::vector<int> want;
        for (int offset : c.offsets) want.push_back(C4 + offset);
        EXPECT_EQ(linear_periods(series(static_cast<int>(want.size()), "set_frequency 0")), want) << c.name;
    }
}

// C-4 on the Amiga table: the square at rate 0 and depth 8 takes 8 off FastTracker 2's period 1712.
TEST_F(XmRules, AutoVibratoMovesTheAmigaPeriod) {
    const std::pair<int, int> cases[] = {{TRMOD_RULES_CLASSIC, (856 * 32 + 8 * (850 - 856) * 32 / 15) >> 4},
                                         {TRMOD_RULES_TRACKER, 1712 - 8}};
    for (const auto &[book, period] : cases) {
        const RulesInForce in_force(book);
        XmSpec spec = one_instrument_song(1);
        spec.flags = 0;
        spec.instruments[0].vibrato_type = SQUARE;
        spec.instruments[0].vibrato_depth = 8;
        put(spec, 0, 0, {C4_NOTE, 1});
        play(spec);
        EXPECT_EQ(series(2, "set_frequency 0"), std::vector<int>(2, 8363 * 1712 / period)) << book;
    }
}

// Row 1 at speed 4: 440 (16 a step) with depth 8 from the volume column (B8) or from 448.
TEST_F(XmRules, VibratoInBothColumnsStepsTwice) {
    constexpr int VOLUME_VIBRATO_8 = 0xB8;
    const Row start = {0, {C4_NOTE, 1}};
    const Row both = {1, {0, 0, VOLUME_VIBRATO_8, VIBRATO, 0x40}};
    const Row effect_only = {1, {0, 0, 0, VIBRATO, 0x48}};
    // Sine steps 4, 8, 12 and 20 of 32 a half wave: 97, 180, 235 and 235, times 8 >> 5.
    const PitchCase cases[] = {
        {"classic: once", TRMOD_RULES_CLASSIC, 4, {start, both}, {C4, C4, C4, C4, C4, C4, C4 + 24, C4 + 45}},
        {"tracker: twice, the second sounding",
         TRMOD_RULES_TRACKER,
         4,
         {start, both},
         {C4, C4, C4, C4, C4, C4 + 24, C4 + 58, C4 + 58}},
        {"tracker: the effect column alone, once",
         TRMOD_RULES_TRACKER,
         4,
         {start, effect_only},
         {C4, C4, C4, C4, C4, C4, C4 + 24, C4 + 45}},
    };
    for (const PitchCase &c : cases) expect_periods(c);
}

// Speed 4. Row 1 slides from C-4 towards C-5 with M1 (64 periods a tick); row 2 has C-4 beside MF and
// ED2.
TEST_F(XmRules, NoteDelayRunsTheVolumeColumnTonePortamentoFromMemory) {
    const std::vector<Row> rows = {{0, {C4_NOTE, 1}},
                                   {1, {C4_NOTE + 12, 0, VOLUME_TONE_PORTA + 1}},
                                   {2, {C4_NOTE, 0, VOLUME_TONE_PORTA + 0xF, EXTENDED, 0xD2}}};
    // The tracker slides on at M1 towards C-5, starts the note on tick 2 and slides on towards C-5 at
    // M1. (The classic rules hold the voice until the note: NoteDelayReadsTheWholeCellOnItsTick.)
    expect_periods({"tracker",
                    TRMOD_RULES_TRACKER,
                    4,
                    rows,
                    {C4, C4, C4, C4, C4, C4 - 64, C4 - 128, C4 - 192, C4 - 192, C4 - 256, C4, C4 - 64}});
}

// Speed 4: C-4 at volume 32, then a row with the column's slide up by 1 and ED2, no note.
TEST_F(XmRules, NoteDelayRunsTheVolumeColumnSlideOnEveryLaterTick) {
    struct Case {
        int book;
        std::vector<int> volumes; // of row 1
    };
    const Case cases[] = {
        // Classic slides from tick 1 as well, but holds the voice until the note.
        {TRMOD_RULES_CLASSIC, {-1, -1, 34, 35}},
        // The slide runs on ticks 1 to 3; the delayed note, without an instrument, keeps the volume.
        {TRMOD_RULES_TRACKER, {32, 33, 34, 35}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = one_instrument_song(4);
        put(spec, 0, 0, {C4_NOTE, 1, 0x30});
        put(spec, 1, 0, {0, 0, VOLUME_SLIDE_UP_1, EXTENDED, 0xD2});
        play(spec);
        run(4);
        EXPECT_EQ(series(4, "set_volume 0"), voice_volumes(c.volumes)) << c.book;
    }
}

} // namespace
