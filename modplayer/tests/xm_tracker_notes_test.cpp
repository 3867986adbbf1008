// XM notes under both rule books where FastTracker 2 gives a note something of its own: the fade-out from the
// key-off's tick, the fade-out speed a note taking a lone instrument number keeps, the envelopes under a
// number alone, the delayed cell's note beside a missing instrument, the pitch a delayed row plays on
// with, the pitch of B-(-1) and the pan and finetune of the empty sample.
#include "engine.h"
#include "engine_fixture.h"
#include "rule_book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int TONE_PORTA = 0x3, EXTENDED = 0xE, NOTE_DELAY_1 = 0xD1;
constexpr int KEY_OFF_NOTE = 97, C0_NOTE = 1, C4_NOTE = 49;
// Volume column: set volume 8, 64.
constexpr int COLUMN_VOLUME_8 = 0x18, COLUMN_VOLUME_64 = 0x50;
// Linear periods of C-4 and C-0.
constexpr int C4 = 4608, C0 = 7680;

// The voice volume sent for a note volume, a fade level in 32768ths and a volume envelope value, at the
// song's mix level.
int voice_level(int note_volume, int fade, int envelope = 64) {
    const int gain = rules.tracker ? rules.mix_gain : 256;
    const int level = ((note_volume * 64 * fade >> 19) * 255 * envelope) >> 14;
    return std::min(level * gain >> 8, 255);
}

std::vector<int> voice_levels(const std::vector<int> &note_volumes, const std::vector<int> &fades) {
    std::vector<int> want;
    for (std::size_t k = 0; k < note_volumes.size(); ++k)
        want.push_back(voice_level(note_volumes[k], fades[k]));
    return want;
}

int linear_period(int hz) {
    int period = 0;
    while (period < 768 * 12 && static_cast<int>(lintab[period % 768] >> (period / 768)) != hz) ++period;
    return period;
}

bool starts(const std::vector<std::string> &calls) {
    return std::find(calls.begin(), calls.end(), "start 0") != calls.end();
}

// A song at speed 2 whose instruments each have one looping sample.
XmSpec song(int instruments) {
    XmSpec spec;
    spec.tempo = 2;
    for (int k = 0; k < instruments; ++k) spec.instruments.push_back(looping_instrument());
    return spec;
}

class XmTrackerNotes : public Engine {};

TEST_F(XmTrackerNotes, FadeOutSoundsFromTheKeyOffTick) {
    struct Case {
        int book;
        std::vector<int> fades; // ticks 0..5 in 32768ths; the key-off on tick 2
    };
    const Case cases[] = {
        {TRMOD_RULES_CLASSIC, {32768, 32768, 32768, 30720, 28672, 26624}},
        {TRMOD_RULES_TRACKER, {32768, 32768, 30720, 28672, 26624, 24576}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        // A flat volume envelope, so that the key-off fades the note rather than cutting it.
        XmSpec spec = song(1);
        spec.instruments[0].volume.points = {{0, 64}, {10, 64}};
        spec.instruments[0].volume.type = 1;
        spec.instruments[0].fadeout = 0x800;
        put(spec, 0, 0, {C4_NOTE, 1});
        put(spec, 1, 0, {KEY_OFF_NOTE});
        play(spec);
        EXPECT_EQ(series(6, "set_volume 0"), voice_levels(std::vector<int>(6, 64), c.fades)) << c.book;
    }
}

// Row 0: C-4 of instrument 1 (fade-out 0x800, a sixteenth a tick); row 1: instrument 2 alone (fade-out
// 0x1000); row 2: C-4 without a number; row 3: a key-off. Both have a flat volume envelope.
TEST_F(XmTrackerNotes, NoteTakingALoneInstrumentKeepsTheFadeOutSpeed) {
    struct Case {
        int book;
        std::vector<int> fades; // ticks 6..9 in 32768ths; the key-off on tick 6
    };
    const Case cases[] = {
        // The classic note plays instrument 1 again.
        {TRMOD_RULES_CLASSIC, {32768, 30720, 28672, 26624}},
        // Instrument 2's sample, at the speed instrument 1's number set.
        {TRMOD_RULES_TRACKER, {30720, 28672, 26624, 24576}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = song(2);
        for (XmInstrumentSpec &instrument : spec.instruments) {
            instrument.volume.points = {{0, 64}, {10, 64}};
            instrument.volume.type = 1;
        }
        spec.instruments[0].fadeout = 0x800;
        spec.instruments[1].fadeout = 0x1000;
        put(spec, 0, 0, {C4_NOTE, 1});
        put(spec, 1, 0, {0, 2});
        put(spec, 2, 0, {C4_NOTE});
        put(spec, 3, 0, {KEY_OFF_NOTE});
        play(spec);
        std::vector<int> fades(6, 32768);
        fades.insert(fades.end(), c.fades.begin(), c.fades.end());
        EXPECT_EQ(series(10, "set_volume 0"), voice_levels(std::vector<int>(10, 64), fades)) << c.book;
    }
}

TEST_F(XmTrackerNotes, DelayedCellBesideAMissingInstrumentPlaysTheLastNote) {
    struct Case {
        const char *name;
        int note;
    };
    // Row 0 plays C-4 at volume 40; row 1 delays a cell naming instrument 9 of a song of one. The
    // tracker plays that cell's note, or the last note, with no instrument: silence from tick 3.
    const Case cases[] = {{"without a note", 0}, {"with a note", C4_NOTE}};
    for (const Case &c : cases) {
        const RulesInForce book(TRMOD_RULES_TRACKER);
        XmSpec spec = song(1);
        spec.instruments[0].samples[0].volume = 40;
        put(spec, 0, 0, {C4_NOTE, 1});
        put(spec, 1, 0, {c.note, 9, 0, EXTENDED, NOTE_DELAY_1});
        play(spec, 0, 4, false);
        EXPECT_EQ(series(4, "set_volume 0"), voice_levels({40, 40, 40, 0}, std::vector<int>(4, 32768)))
            << c.name;
    }
}

// Instrument 1's volume envelope falls by 4 a tick. Row 0: C-4 of instrument 1; row 1: C-4 beside
// instrument 9 of a song of one, or nothing; row 2: instrument 1 alone; row 3: C-4 without a number at
// volume 64 (a missing instrument leaves volume 0).
TEST_F(XmTrackerNotes, EnvelopePositionsUnderANumberAlone) {
    struct Case {
        const char *name;
        int book, row_1_instrument;
        std::vector<int> envelope; // row 3's two ticks
    };
    const Case cases[] = {
        // Classic drops row 1's cell, and row 3's note starts the envelope again.
        {"classic: a missing instrument", TRMOD_RULES_CLASSIC, 9, {64, 60}},
        {"classic: the note starts the envelope", TRMOD_RULES_CLASSIC, 0, {64, 60}},
        // The envelope stood at its third tick through rows 1 and 2: a number alone while the
        // channel plays no instrument restarts nothing.
        {"tracker: a missing instrument stops the envelope", TRMOD_RULES_TRACKER, 9, {56, 52}},
        // Row 2's number restarted the envelope; row 3's note goes on from there.
        {"tracker: the number starts the envelope", TRMOD_RULES_TRACKER, 0, {56, 52}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = song(1);
        spec.instruments[0].volume.points = {{0, 64}, {16, 0}};
        spec.instruments[0].volume.type = 1;
        put(spec, 0, 0, {C4_NOTE, 1});
        if (c.row_1_instrument > 0) put(spec, 1, 0, {C4_NOTE, c.row_1_instrument});
        put(spec, 2, 0, {0, 1});
        put(spec, 3, 0, {C4_NOTE, 0, COLUMN_VOLUME_64});
        play(spec, 0, 4, c.book == TRMOD_RULES_CLASSIC);
        run(6);
        const std::vector<int> want = {voice_level(64, 32768, c.envelope[0]),
                                       voice_level(64, 32768, c.envelope[1])};
        EXPECT_EQ(series(2, "set_volume 0"), want) << c.name;
    }
}

TEST_F(XmTrackerNotes, DelayedRowPlaysTheOldNoteAtItsOwnPitch) {
    struct Case {
        int book;
        // Ticks 0..3: C-4 with arpeggio 047, then a row delaying C-0 by ED1; 0 where none is sent.
        std::vector<int> periods;
    };
    const Case cases[] = {
        // Classic leaves the voice alone while the note waits.
        {TRMOD_RULES_CLASSIC, {C4, C4 - 4 * 64, 0, C0}},
        {TRMOD_RULES_TRACKER, {C4, C4 - 4 * 64, C4, C0}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = song(1);
        put(spec, 0, 0, {C4_NOTE, 1, 0, 0x0, 0x47});
        put(spec, 1, 0, {C0_NOTE, 0, 0, EXTENDED, NOTE_DELAY_1});
        play(spec);
        std::vector<int> periods;
        for (int hz : series(4, "set_frequency 0")) periods.push_back(hz < 0 ? 0 : linear_period(hz));
        EXPECT_EQ(periods, c.periods) << c.book;
    }
}

TEST_F(XmTrackerNotes, BMinusOneStartsTheNewSampleAtTheOldPitch) {
    struct Case {
        const char *name;
        int book, first, note;    // row 0's note with instrument 1, row 1's with instrument 2 (relative -1)
        std::vector<int> periods; // of row 1's first tick, if it starts the sample
    };
    const Case cases[] = {
        {"classic: C-0 plays no lower than C-0", TRMOD_RULES_CLASSIC, C4_NOTE, C0_NOTE, {C0}},
        {"tracker: C-0 keeps C-4's pitch", TRMOD_RULES_TRACKER, C4_NOTE, C0_NOTE, {C4}},
        {"tracker: C#0 plays C-0", TRMOD_RULES_TRACKER, C4_NOTE, C0_NOTE + 1, {C0}},
        {"tracker: C-0 on a channel without a pitch sounds nothing", TRMOD_RULES_TRACKER, 0, C0_NOTE, {}},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = song(2);
        spec.instruments[1].samples[0].relative_note = -1;
        if (c.first > 0) put(spec, 0, 0, {c.first, 1});
        put(spec, 1, 0, {c.note, 2});
        play(spec);
        run(2);
        const std::vector<std::string> row_1 = tick();
        std::vector<int> periods;
        if (starts(row_1)) periods.push_back(linear_period(values({row_1}, "set_frequency 0")[0]));
        EXPECT_EQ(periods, c.periods) << c.name;
    }
}

// Row 1 plays C-4 beside instrument 9 of a song of one; row 2 D-4 with 3FF; row 3 C-4 of instrument 1;
// row 4 300, which slides to row 2's target, set while the empty sample played.
TEST_F(XmTrackerNotes, EmptySampleHasNoFinetune) {
    struct Case {
        int book, period; // of row 4's later tick
    };
    const Case cases[] = {
        // Classic drops row 1's cell, and row 3's note ends the slide.
        {TRMOD_RULES_CLASSIC, C4},
        {TRMOD_RULES_TRACKER, C4 - 2 * 64},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = song(1);
        put(spec, 0, 0, {C4_NOTE, 1});
        put(spec, 1, 0, {C4_NOTE, 9});
        put(spec, 2, 0, {C4_NOTE + 2, 0, 0, TONE_PORTA, 0xFF});
        put(spec, 3, 0, {C4_NOTE, 1});
        put(spec, 4, 0, {0, 0, 0, TONE_PORTA, 0});
        play(spec, 0, 4, c.book == TRMOD_RULES_CLASSIC);
        EXPECT_EQ(linear_period(series(10, "set_frequency 0").back()), c.period) << c.book;
    }
}

TEST_F(XmTrackerNotes, EmptySampleSitsInTheMiddle) {
    struct Case {
        const char *name;
        int book, instrument, pan; // the pan of row 3's note
    };
    // Instrument 1's sample sits hard left. Row 1 names the instrument, row 2 instrument 1 alone
    // (the playing sample's volume and pan), row 3 a note without a number at volume 8.
    const Case cases[] = {
        {"classic: an instrument without samples gives pan 0", TRMOD_RULES_CLASSIC, 2, 0},
        {"tracker: an instrument without samples", TRMOD_RULES_TRACKER, 2, 128},
        {"tracker: a missing instrument", TRMOD_RULES_TRACKER, 9, 128},
    };
    for (const Case &c : cases) {
        const RulesInForce book(c.book);
        XmSpec spec = song(1);
        spec.instruments[0].samples[0].pan = 0;
        spec.instruments.push_back(XmInstrumentSpec{});
        put(spec, 0, 0, {C4_NOTE, 1});
        put(spec, 1, 0, {C4_NOTE, c.instrument});
        put(spec, 2, 0, {0, 1});
        put(spec, 3, 0, {C4_NOTE, 0, COLUMN_VOLUME_8});
        play(spec, 0, 4, c.book == TRMOD_RULES_CLASSIC);
        run(6);
        EXPECT_EQ(series(1, "set_pan 0"), std::vector<int>{c.pan}) << c.name;
    }
}

} // namespace
