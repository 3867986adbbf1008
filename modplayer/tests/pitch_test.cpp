// Note to period and period to frequency in the three period scales, the arpeggio's note scan and
// the cell lookup at the edges of a module.
#include "engine.h"

#include "trmod.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

// Every test here sets the global mi.flag, and TearDown puts it back to 0 so that the next test
// starts on the ordinary module kind.
class Pitch : public ::testing::Test {
  protected:
    void TearDown() override { mi.flag = 0; }
};

TEST_F(Pitch, NoteToPeriodByModuleKind) {
    struct Case {
        const char *name;
        int flag, note, c2spd, period;
    };
    // The case names give flag 0 as MOD, 3 as XM Amiga and 5 as XM linear. The XM linear rows fit
    // 7744 - 64 x note - c2spd / 2: note 48 gives 4672 at c2spd 0 and 4608 at 128, and a note of
    // 200 is taken as 118.
    const Case cases[] = {
        {"MOD middle C at 8363 Hz", 0, 8363, 8363, 1712},
        {"a rate of 0 stands for 4242 Hz", 0, 8363, 0, 14318184 / 4242},
        {"a note far below any real one does not divide by zero", 0, 1, 1, 14318184},
        {"XM linear C-4, finetune 0", 5, 48, 128, 4608},
        {"XM linear finetune -128", 5, 48, 0, 4672},
        {"XM linear notes stop at 118", 5, 200, 128, 7744 - 64 * 118 - 64},
        // logtab[8] + 8 x (logtab[9] - logtab[8]) / 15, shifted right by 4 octaves
        {"XM Amiga C-4, finetune 0", 3, 48, 128, (27392 + 8 * (27200 - 27392) / 15) >> 4},
        {"XM Amiga top semitone, top finetune", 3, 11, 255, (431 * 32 + 15 * (428 - 431) * 32 / 15)},
    };
    for (const Case &c : cases) {
        mi.flag = c.flag;
        EXPECT_EQ(note2period(c.note, c.c2spd), c.period) << c.name;
    }
}

TEST_F(Pitch, PeriodToFrequencyByModuleKind) {
    struct Case {
        const char *name;
        int flag, period, hz;
    };
    // Under XM linear periods, 768 fewer units double the rate: 4608 gives 8363 Hz and 3840 gives
    // 16726 Hz. 40 octaves down rounds to 0 Hz, and a period of 0 gives 0 Hz.
    const Case cases[] = {
        {"ordinary", 0, 1712, 8363},
        {"XM linear, octave above", 5, 4608 - 768, 16726},
        {"XM linear middle C", 5, 4608, 8363},
        {"XM Amiga", 3, 1712, 8363},
        {"XM linear, far below hearing", 5, 768 * 40, 0},
        {"no period", 0, 0, 0},
    };
    for (const Case &c : cases) {
        mi.flag = c.flag;
        EXPECT_EQ(period2pitch(c.period), c.hz) << c.name;
    }
}

TEST_F(Pitch, LinearTableFollowsItsFormula) {
    // The indexes span one octave of the 768-step table. Each entry is the formula truncated
    // toward zero.
    for (int i : {0, 1, 100, 384, 500, 767}) {
        EXPECT_EQ(lintab[i], static_cast<unsigned>(535232.0 * std::exp2(-i / 768.0))) << i;
    }
}

TEST_F(Pitch, ArpeggioOnPeriodsOutsideTheNotesKeepsThePeriod) {
    for (int flag : {0, 3, 5}) {
        for (int period : {0, -5, 1, 2}) {
            mi.flag = flag;
            // On tick 1 the high nibble (3 semitones) is added. A period that matched a note would
            // therefore change, but none of these periods do.
            mi.tick = 1;
            ci[0] = CHANNEL_INFO{};
            ci[0].period = period;
            ci[0].arpeggio = 0x37;
            do_arpeggio(0);
            EXPECT_EQ(ci[0].temp_period, period) << flag << " " << period;
        }
    }
}

TEST_F(Pitch, ArpeggioOfZeroOnAReferenceNoteGivesTheNextSemitone) {
    // Tick 2 takes the low nibble, which is 0 here. On 1712 the expected result is 1616, one
    // semitone up, and not 1712 kept.
    mi.tick = 2;
    ci[0] = CHANNEL_INFO{};
    ci[0].period = 1712;
    ci[0].arpeggio = 0x30;
    do_arpeggio(0);
    EXPECT_EQ(ci[0].temp_period, 1616);
}

TEST(Cells, OutsideTheModuleReadAsEmpty) {
    NOTE_INFO cells[2 * 2] = {};
    cells[3].note = 77;
    PATTERN_INFO pattern = {cells, 2};
    TRMOD j{};
    j.pi = &pattern;
    j.no_pat = 1;
    j.no_chn = 2;
    // Cells lie row by row, so row 1, channel 1 is cells[1 * 2 + 1], the cell given note 77.
    EXPECT_EQ(get_note(&j, 0, 1, 1)->note, 77);
    for (auto [pat, row, ch] : {std::tuple{1, 0, 0}, {-1, 0, 0}, {0, 2, 0}, {0, -1, 0}, {0, 0, 2}}) {
        const NOTE_INFO *cell = get_note(&j, pat, row, ch);
        // An index one past either end of the pattern, row or channel range, or one below 0, must
        // yield a cell outside the pattern's array.
        EXPECT_TRUE(cell < cells || cell >= cells + 4) << pat << " " << row << " " << ch;
        EXPECT_EQ(cell->note, 0);
        EXPECT_EQ(cell->command, 0);
    }
}

} // namespace
