// XM songs under both rule books, through the recording backend: where FastTracker 2 plays a song
// otherwise than the classic rules, the same cells give each book's pitch and volume tick by tick.
#include "engine.h"
#include "engine_fixture.h"
#include "rule_book.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int ARPEGGIO = 0x0, EXTENDED = 0xE;
// The volume column's slide up by 1 on each later tick.
constexpr int VOLUME_SLIDE_UP_1 = 0x71;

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

// Note 49 (C-4) at finetune 0 has period 4608; finetune 64 lowers the period by 32.
constexpr int C4 = 4608, C4_FINETUNE_64 = 4576;

using XmRules = Engine;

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

} // namespace
