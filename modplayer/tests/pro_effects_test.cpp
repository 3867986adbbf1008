// The Protracker effects, tick by tick, as the voices hear them.
#include "engine_fixture.h"

#include "engine.h"
#include "trmod.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ints = std::vector<int>;

// What the voice is given for a period of an ordinary module.
int hz(int period) {
    return 14318184 / period;
}

Ints hz(const Ints &periods) {
    Ints out;
    for (int p : periods) out.push_back(hz(p));
    return out;
}

Ints levels(const Ints &volumes) {
    Ints out;
    for (int v : volumes) out.push_back(voice_volume(v));
    return out;
}

// Rows of cells on channel 0: each {sample, period, effect, parameter}.
ModSpec rows(const std::vector<ModCellSpec> &cells, int volume = 64) {
    ModSpec spec = song_with_one_sample(volume);
    for (int r = 0; r < static_cast<int>(cells.size()); ++r) {
        const ModCellSpec &c = cells[r];
        put(spec, 0, r, 0, c.sample, c.period, c.effect, c.param);
    }
    return spec;
}

TEST_F(Engine, ArpeggioCyclesBaseAndTheTwoNotes) {
    play(rows({{1, C2, 0x0, 0x37}}));
    // C-2 1712; three semitones up 1440; seven up 1140
    EXPECT_EQ(series(6, "set_frequency 0"), hz({1712, 1440, 1140, 1712, 1440, 1140}));
}

TEST_F(Engine, PortamentoUpAndDownShareTheirMemory) {
    play(rows({{1, C2, 0x1, 0x02}, {0, 0, 0x1, 0x00}, {0, 0, 0x2, 0x00}}));
    EXPECT_EQ(series(6, "set_frequency 0"), hz({1712, 1704, 1696, 1688, 1680, 1672}));
    EXPECT_EQ(series(6, "set_frequency 0"), hz({1672, 1664, 1656, 1648, 1640, 1632})) << "1-00 repeats 1-02";
    EXPECT_EQ(series(6, "set_frequency 0"), hz({1632, 1640, 1648, 1656, 1664, 1672})) << "2-00 turns it down";
}

TEST_F(Engine, TonePortamentoSlidesToItsTargetAndStopsThere) {
    // The sample number resets the volume that C20 lowered, but the note does not start again.
    play(rows({{1, C2, 0xC, 0x20}, {1, D2, 0x3, 0x10}, {0, 0, 0x3, 0x00}}));
    EXPECT_EQ(series(6, "set_volume 0"), levels({32, 32, 32, 32, 32, 32}));
    recorder.clear();
    const Ints volumes = series(1, "set_volume 0");
    EXPECT_EQ(volumes, levels({64}));
    EXPECT_TRUE(recorder.calls_starting("start").empty() && recorder.calls_starting("reallocate").empty());
    // D-2: 14318184 / (3579546 / 381 - 1) = 1524, in steps of 4 x 16
    EXPECT_EQ(series(5, "set_frequency 0"), hz({1648, 1584, 1524, 1524, 1524}));
    EXPECT_EQ(series(6, "set_frequency 0"), hz({1524, 1524, 1524, 1524, 1524, 1524})) << "3-00 at the target";
}

TEST_F(Engine, VibratoDepthAndPhaseResetByANewNote) {
    // 4-48: speed 16, depth 8; offset sine(phase) x 8 >> 5, the phase moving after the first tick
    const Ints first_row = hz({1712, 1712, 1736, 1757, 1770, 1775});
    play(rows({{1, C2, 0x4, 0x48}, {1, C2, 0x4, 0x00}, {0, 0, 0x4, 0x00}}));
    EXPECT_EQ(series(6, "set_frequency 0"), first_row);
    EXPECT_EQ(series(6, "set_frequency 0"), first_row) << "the new note starts the phase again";
    // Without a note the phase runs on from 80: 80, 80, 96, 112, then -128 and -112 lower the pitch
    EXPECT_EQ(series(6, "set_frequency 0"), hz({1770, 1770, 1757, 1736, 1712, 1688}));
}

TEST_F(Engine, TremoloMovesTheVolumeOnlyForTheTick) {
    play(rows({{1, C2, 0x7, 0x48}, {0, 0, 0, 0}}, 32));
    // offset sine(phase) x 8 >> 6
    EXPECT_EQ(series(6, "set_volume 0"), levels({32, 32, 44, 54, 61, 63}));
    EXPECT_EQ(series(1, "set_volume 0"), levels({32}));
}

TEST_F(Engine, VolumeSlideHasNoMemory) {
    play(rows({{1, C2, 0xA, 0x02}, {0, 0, 0xA, 0x00}, {0, 0, 0xA, 0x20}, {0, 0, 0xA, 0xF0}}));
    EXPECT_EQ(series(6, "set_volume 0"), levels({64, 62, 60, 58, 56, 54}));
    EXPECT_EQ(series(6, "set_volume 0"), levels({54, 54, 54, 54, 54, 54})) << "A-00";
    EXPECT_EQ(series(6, "set_volume 0"), levels({54, 56, 58, 60, 62, 64}));
    EXPECT_EQ(series(6, "set_volume 0"), levels({64, 64, 64, 64, 64, 64})) << "held at 64";
}

TEST_F(Engine, FinePortamentoMemories) {
    play(rows(
        {{1, C2, 0xE, 0x12}, {0, 0, 0xE, 0x10}, {0, 0, 0xE, 0x20}, {0, 0, 0xE, 0x23}, {0, 0, 0xE, 0x10}}));
    Ints first_ticks;
    for (int row = 0; row < 5; ++row) first_ticks.push_back(series(6, "set_frequency 0")[0]);
    // E12 -8; E10 repeats it; E20 after an up does nothing; E23 +12; E10 after a down does nothing
    EXPECT_EQ(first_ticks, hz({1704, 1696, 1696, 1708, 1708}));
}

TEST_F(Engine, RetriggerCutAndDelayWithinTheRow) {
    struct Case {
        const char *name;
        int param;
        Ints starts;  // voice 0 started on these ticks (0) or not (-1)
        Ints volumes; // note volume heard on each tick, -1 for no volume call
    };
    const Case cases[] = {
        {"E93 retriggers every third tick", 0x93, {0, -1, -1, 0, -1, -1}, {64, 64, 64, 64, 64, 64}},
        {"EC2 cuts on tick 2", 0xC2, {0, -1, -1, -1, -1, -1}, {64, 64, 0, 0, 0, 0}},
        {"EC0 cuts at once", 0xC0, {0, -1, -1, -1, -1, -1}, {0, 0, 0, 0, 0, 0}},
        {"ED2 starts on tick 2", 0xD2, {-1, -1, 0, -1, -1, -1}, {-1, -1, 64, 64, 64, 64}},
        // The next row clears the delay: the voice is updated but was never started.
        {"ED7 never sounds", 0xD7, {-1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, 64}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        play(rows({{1, C2, 0xE, c.param}, {0, 0, 0, 0}}));
        Ints starts, volumes;
        for (std::size_t t = 0; t < c.starts.size(); ++t) {
            recorder.clear();
            mod_interrupt();
            starts.push_back(recorder.calls_starting("start 0").empty() ? -1 : 0);
            const auto v = recorder.calls_starting("set_volume 0");
            volumes.push_back(v.empty() ? -1 : std::stoi(v.back().substr(13)));
        }
        EXPECT_EQ(starts, c.starts);
        Ints expected;
        for (int v : c.volumes) expected.push_back(v < 0 ? -1 : voice_volume(v));
        EXPECT_EQ(volumes, expected);
        remove_mod();
    }
}

TEST_F(Engine, SampleOffsetZeroReusesTheLastOne) {
    play(rows({{1, C2, 0x9, 0x02}, {1, C2, 0x9, 0x00}}));
    EXPECT_EQ(series(6, "set_position 0"), (Ints{512, -1, -1, -1, -1, -1}));
    EXPECT_EQ(series(1, "set_position 0"), (Ints{512}));
}

TEST_F(Engine, PanCommands) {
    play(rows({{1, C2, 0x8, 0x40}, {0, 0, 0xE, 0x8F}}));
    EXPECT_EQ(series(6, "set_pan 0"), (Ints{64, 64, 64, 64, 64, 64}));
    EXPECT_EQ(series(1, "set_pan 0"), (Ints{255})); // E8F: 17 x 15
}

} // namespace
