// S3M playback through the recording backend, tick by tick: the S3M volume slides, portamento,
// tempo, tremor, retrigger, arpeggio, panning and global volume; and the volume column, tremor,
// retrigger and global volume as S3M and XM cells share them.
#include "engine_fixture.h"
#include "engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// S3M effect letters (A = 1) and XM effect numbers used below.
constexpr int S3M_D = 4, S3M_E = 5, S3M_F = 6, S3M_I = 9, S3M_J = 10, S3M_Q = 17, S3M_T = 20, S3M_A = 1;
constexpr int S3M_S = 19, S3M_V = 22, S3M_X = 24;
constexpr int XM_G = 16, XM_R = 27, XM_T = 29;
constexpr int NO_EFFECT = -1;
constexpr int C4_PERIOD = 1712; // S3M periods are four times the Amiga period

enum class Format { S3M, XM };

// One row of channel 0: a C-4 note with instrument 1, or none; the volume column on the XM scale
// (16..80 set 0..64, 96 and up commands; 0 none); an effect of each format with one parameter.
struct Row {
    bool note;
    int volume_column = 0;
    int s3m_effect = 0, xm_effect = 0, param = 0;
};

int s3m_voice_frequency(int period) {
    return 14318184 / period;
}

// The voice volume at a note volume and a global volume, with fade and master volume full.
int volume_at(int note_volume, int global = 64) {
    return ((note_volume * global * 32768 >> 19) * 255 * 64) >> 14;
}

std::vector<int> volumes(const std::vector<int> &note_volumes) {
    std::vector<int> out;
    for (int v : note_volumes) out.push_back(volume_at(v));
    return out;
}

class S3mEngine : public Engine {
  protected:
    // Plays rows 0, 1, ... of channel 0 at `speed` ticks a row; the sample has volume 32.
    void play_rows(Format format, int speed, const std::vector<Row> &rows) {
        if (format == Format::S3M) {
            S3mSpec spec;
            spec.speed = speed;
            spec.samples = {looping_s3m_sample(32)};
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const Row &row = rows[r];
                S3mCellSpec cell;
                if (row.note) cell = {s3m_note(4, 0), 1};
                if (row.volume_column) cell.volume = row.volume_column - 16;
                cell.effect = row.s3m_effect;
                cell.param = row.param;
                put(spec, static_cast<int>(r), 0, cell);
            }
            play(spec);
        } else {
            XmSpec spec;
            spec.tempo = speed;
            spec.instruments = {looping_instrument()};
            spec.instruments[0].samples[0].volume = 32;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const Row &row = rows[r];
                put(spec, static_cast<int>(r), 0,
                    {row.note ? 49 : 0, row.note ? 1 : 0, row.volume_column, row.xm_effect, row.param});
            }
            play(spec);
        }
    }
    // Runs `ticks` ticks and reads a value of channel 0 after each.
    std::vector<int> channel_series(int ticks, int CHANNEL_INFO::*field) {
        std::vector<int> out;
        for (int n = 0; n < ticks; ++n) {
            tick();
            out.push_back(ci[0].*field);
        }
        return out;
    }
    // Ticks at which channel 0's sample started.
    std::vector<int> starts(int ticks) {
        std::vector<int> out;
        for (int n = 0; n < ticks; ++n) {
            for (const std::string &call : tick()) {
                if (call == "start 0") out.push_back(n);
            }
        }
        return out;
    }
};

const char *name(Format f) {
    return f == Format::S3M ? "S3M" : "XM";
}

TEST_F(S3mEngine, VolumeSlidesFineAndNormalWithMemory) {
    struct Case {
        int start, param, next_param; // volume of the note, D of row 0 and of row 1
        std::vector<int> volume;      // 6 ticks of row 0, 6 of row 1
    };
    const Case cases[] = {
        {64, 0x0F, NO_EFFECT, {64, 49, 34, 19, 4, 0, 0, 0, 0, 0, 0, 0}},         // D0F: down 15 a tick
        {0, 0xF0, NO_EFFECT, {0, 15, 30, 45, 60, 64, 64, 64, 64, 64, 64, 64}},   // DF0: up 15 a tick
        {32, 0x11, NO_EFFECT, {32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32}}, // D11: nothing
        {40, 0xFF, NO_EFFECT, {25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25}}, // DFF: fine down 15
        {32, 0x4F, NO_EFFECT, {36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36}}, // D4F: fine up 4
        {32, 0x02, 0x00, {32, 30, 28, 26, 24, 22, 22, 20, 18, 16, 14, 12}},      // D00 repeats D02
        {32, 0xF2, 0x00, {30, 30, 30, 30, 30, 30, 28, 28, 28, 28, 28, 28}},      // D00 repeats DF2
    };
    for (const Case &c : cases) {
        std::vector<Row> rows = {{true, 16 + c.start, S3M_D, 0, c.param}};
        if (c.next_param != NO_EFFECT) rows.push_back({false, 0, S3M_D, 0, c.next_param});
        play_rows(Format::S3M, 6, rows);
        EXPECT_EQ(series(12, "set_volume 0"), volumes(c.volume)) << std::hex << c.param;
    }
}

TEST_F(S3mEngine, PortamentoNormalFineAndExtraFineShareTheirMemories) {
    struct Case {
        int effect, param, next_effect, next_param;
        std::vector<int> period; // 6 ticks of row 0, 6 of row 1
    };
    const Case cases[] = {
        // F05 up 20 a tick; E00 then goes down by the same 20
        {S3M_F, 0x05, S3M_E, 0x00, {1712, 1692, 1672, 1652, 1632, 1612, 1612, 1632, 1652, 1672, 1692, 1712}},
        // E03 down 12; F00 then up by 12
        {S3M_E, 0x03, S3M_F, 0x00, {1712, 1724, 1736, 1748, 1760, 1772, 1772, 1760, 1748, 1736, 1724, 1712}},
        // FF2 fine: 8 on the first tick only; E00 undoes it
        {S3M_F, 0xF2, S3M_E, 0x00, {1704, 1704, 1704, 1704, 1704, 1704, 1712, 1712, 1712, 1712, 1712, 1712}},
        // EE3 extra fine: 3 on the first tick only; E00 again
        {S3M_E, 0xE3, S3M_E, 0x00, {1715, 1715, 1715, 1715, 1715, 1715, 1718, 1718, 1718, 1718, 1718, 1718}},
    };
    for (const Case &c : cases) {
        play_rows(Format::S3M, 6,
                  {{true, 0, c.effect, 0, c.param}, {false, 0, c.next_effect, 0, c.next_param}});
        std::vector<int> want;
        for (int p : c.period) want.push_back(s3m_voice_frequency(p));
        EXPECT_EQ(series(12, "set_frequency 0"), want) << c.effect << " " << std::hex << c.param;
    }
}

TEST_F(S3mEngine, PortamentoNeedsANote) {
    play_rows(Format::S3M, 3, {{false, 0, S3M_F, 0, 0x05}});
    EXPECT_EQ(channel_series(3, &CHANNEL_INFO::period), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ci[0].s3m_porta_on, 0);
}

TEST_F(S3mEngine, TempoSetsAndSlidesTheBpmAndReArmsTheTimer) {
    struct Case {
        int param, bpm;
    };
    const Case cases[] = {{0x05, 130}, {0x15, 120}, {0x1F, 110}, {0x20, 32}, {0xFF, 255}, {0x00, 125}};
    for (const Case &c : cases) {
        play_rows(Format::S3M, 6, {{false, 0, S3M_T, 0, c.param}});
        const std::vector<std::string> calls = tick();
        EXPECT_EQ(mi.bpm, c.bpm) << std::hex << c.param;
        const std::string rearm = "install_timer " + std::to_string(71590860 / (24 * c.bpm));
        EXPECT_EQ(std::count(calls.begin(), calls.end(), rearm), 1) << std::hex << c.param;
    }
}

TEST_F(S3mEngine, TempoSlidesNeverStopTheSong) {
    S3mSpec spec;
    spec.tempo = 33;
    for (int r = 0; r < 4; ++r) put(spec, r, 0, {-1, 0, -1, S3M_T, 0x1F});
    spec.speed = 1;
    play(spec);
    std::vector<int> bpm;
    for (int n = 0; n < 4; ++n) {
        tick();
        bpm.push_back(mi.bpm);
    }
    EXPECT_EQ(bpm, (std::vector<int>{18, 3, 1, 1}));
}

TEST_F(S3mEngine, SetSpeed) {
    play_rows(Format::S3M, 6, {{false, 0, S3M_A, 0, 3}, {false, 0, S3M_A, 0, 0}});
    // rows of 3 ticks; A00 keeps the speed
    EXPECT_EQ(positions(7), (std::vector<int>{0, 0, 0, 1, 1, 1, 2}));
}

TEST_F(S3mEngine, TremorCountsAcrossRowsUntilANewNote) {
    for (Format f : {Format::S3M, Format::XM}) {
        // I21 / T21: 3 ticks on, 2 off; the first tick of a row always sounds
        play_rows(
            f, 4,
            {{true, 48, S3M_I, XM_T, 0x21}, {false, 0, S3M_I, XM_T, 0x21}, {true, 0, S3M_I, XM_T, 0x21}});
        EXPECT_EQ(series(12, "set_volume 0"), volumes({32, 32, 32, 32, 32, 0, 0, 32, 32, 32, 32, 32}))
            << name(f);
    }
}

TEST_F(S3mEngine, RetriggerRestartsTheSampleOnItsInterval) {
    for (Format f : {Format::S3M, Format::XM}) {
        // Q83: every third tick, volume unchanged; Q00 on the next row goes on alike
        play_rows(f, 7, {{true, 48, S3M_Q, XM_R, 0x83}, {false, 0, S3M_Q, XM_R, 0x00}});
        EXPECT_EQ(starts(14), (std::vector<int>{0, 3, 6, 10, 13})) << name(f);
        EXPECT_EQ(ci[0].volume, 32) << name(f);
    }
}

TEST_F(S3mEngine, RetriggerVolumeChanges) {
    // From volume 32 after one retrigger, by the code in the high nibble.
    const int after[16] = {32, 31, 30, 28, 24, 16, 21, 16, 32, 33, 34, 36, 40, 48, 48, 64};
    for (Format f : {Format::S3M, Format::XM}) {
        for (int code = 0; code < 16; ++code) {
            play_rows(f, 2, {{true, 48, S3M_Q, XM_R, code << 4 | 1}});
            EXPECT_EQ(series(2, "set_volume 0"), volumes({32, after[code]})) << name(f) << " " << code;
        }
    }
    // the volume stays within 0..64
    play_rows(Format::S3M, 4, {{true, 60, S3M_Q, 0, 0xF1}});
    EXPECT_EQ(series(4, "set_volume 0"), volumes({44, 64, 64, 64}));
}

TEST_F(S3mEngine, ArpeggioKeepsItsParameter) {
    // J37 on C-4: a minor third (D#, 1440) and a fifth (G, 1140); J00 repeats it
    play_rows(Format::S3M, 3, {{true, 0, S3M_J, 0, 0x37}, {false, 0, S3M_J, 0, 0x00}});
    std::vector<int> want;
    for (int p : {1712, 1440, 1140, 1712, 1440, 1140}) want.push_back(s3m_voice_frequency(p));
    EXPECT_EQ(series(6, "set_frequency 0"), want);
}

TEST_F(S3mEngine, Panning) {
    struct Case {
        int effect, param, pan;
    };
    const Case cases[] = {
        {S3M_X, 0x80, 255}, {S3M_X, 0x00, 0},
        {S3M_X, 0x40, 127}, {S3M_X, 0xA4, 64}, // above 128: the channel keeps its default (left, 64)
        {S3M_S, 0xA2, 170},                    // SA2: the old stereo control, 2 + 8 steps of 17
        {S3M_S, 0xAA, 34},  {S3M_S, 0x8F, 255},
    };
    for (const Case &c : cases) {
        play_rows(Format::S3M, 3, {{true, 0, c.effect, 0, c.param}});
        EXPECT_EQ(series(1, "set_pan 0"), std::vector<int>{c.pan}) << c.effect << " " << std::hex << c.param;
    }
}

TEST_F(S3mEngine, GlobalVolume) {
    struct Case {
        Format format;
        int param, global;
    };
    const Case cases[] = {{Format::S3M, 0x20, 32},
                          {Format::S3M, 0x50, 64},
                          {Format::S3M, 0, 0},
                          {Format::XM, 0x20, 32},
                          {Format::XM, 0x41, 64}};
    for (const Case &c : cases) {
        play_rows(c.format, 3, {{true, 80, S3M_V, XM_G, c.param}});
        EXPECT_EQ(series(1, "set_volume 0"), std::vector<int>{volume_at(64, c.global)}) << name(c.format);
        EXPECT_EQ(mi.global_volume, c.global);
    }
}

TEST_F(S3mEngine, VolumeColumnOnBothFormats) {
    struct Case {
        int first, second; // the volume column of row 0 (with the note) and of row 1
        const char *call;
        std::vector<int> values; // 3 ticks of row 0, 3 of row 1
    };
    const Case cases[] = {
        {80, 0, "set_volume 0", volumes({64, 64, 64, 64, 64, 64})},
        {81, 0, "set_volume 0", volumes({32, 32, 32, 32, 32, 32})}, // 81..95: nothing
        {16, 0, "set_volume 0", volumes({0, 0, 0, 0, 0, 0})},
        {0x62, 0, "set_volume 0", volumes({32, 30, 28, 28, 28, 28})},    // slide down 2, this row
        {0x72, 0x7F, "set_volume 0", volumes({32, 34, 36, 36, 51, 64})}, // slide up
        {0x83, 0x83, "set_volume 0", volumes({29, 29, 29, 26, 26, 26})}, // fine down, once a row
        {0x93, 0x9F, "set_volume 0", volumes({35, 35, 35, 50, 50, 50})}, // fine up
        {0x8F, 0x8F, "set_volume 0", volumes({17, 17, 17, 2, 2, 2})},
        {0xC4, 0xD2, "set_pan 0", {68, 68, 68, 68, 66, 64}}, // set pan, then slide left
        {0xC4, 0xE3, "set_pan 0", {68, 68, 68, 68, 71, 74}}, // slide right
        {0xCF, 0xE3, "set_pan 0", {255, 255, 255, 255, 255, 255}},
    };
    for (Format f : {Format::S3M, Format::XM}) {
        for (const Case &c : cases) {
            play_rows(f, 3, {{true, c.first}, {false, c.second}});
            EXPECT_EQ(series(6, c.call), c.values)
                << name(f) << " " << std::hex << c.first << " " << c.second;
        }
    }
}

TEST_F(S3mEngine, VolumeColumnVibratoSpeedAndDepth) {
    for (Format f : {Format::S3M, Format::XM}) {
        // A8 sets the speed alone; B4 on the next row starts the vibrato with depth 4
        play_rows(f, 3, {{true, 0xA8}, {false, 0xB4}});
        tick();
        EXPECT_EQ(ci[0].vibrato_speed, 32) << name(f);
        EXPECT_EQ(ci[0].vibrato_on, 0) << name(f);
        const int base = ci[0].period;
        std::vector<int> offsets;
        for (int n = 1; n < 6; ++n) {
            tick();
            offsets.push_back(ci[0].temp_period - base);
        }
        // phase 0, 0, then 32: 180 x 4 >> 5
        EXPECT_EQ(offsets, (std::vector<int>{0, 0, 0, 0, 22})) << name(f);
    }
}

TEST_F(S3mEngine, VolumeColumnTonePortamentoSlidesWithoutRestarting) {
    for (Format f : {Format::S3M, Format::XM}) {
        // F2: 16 x 2, four period units each: 128 a tick towards the note an octave up
        S3mSpec s3m;
        s3m.samples = {looping_s3m_sample(32)};
        s3m.speed = 3;
        put(s3m, 0, 0, {s3m_note(4, 0), 1});
        put(s3m, 1, 0, {s3m_note(5, 0), 0, 0xF2 - 16});
        XmSpec xm;
        xm.tempo = 3;
        xm.instruments = {looping_instrument()};
        put(xm, 0, 0, {49, 1});
        put(xm, 1, 0, {61, 0, 0xF2});
        if (f == Format::S3M) {
            play(s3m);
        } else {
            play(xm);
        }
        const std::vector<int> period = channel_series(6, &CHANNEL_INFO::period);
        const int p = period[0];
        EXPECT_EQ(period, (std::vector<int>{p, p, p, p, p - 128, p - 256})) << name(f);
        EXPECT_EQ(ci[0].slide2period_on, -1) << name(f);
    }
    // the new note did not restart the sample
    S3mSpec spec;
    spec.samples = {looping_s3m_sample(32)};
    put(spec, 0, 0, {s3m_note(4, 0), 1});
    put(spec, 1, 0, {s3m_note(5, 0), 1, 0xF2 - 16});
    spec.speed = 2;
    play(spec);
    EXPECT_EQ(starts(4), std::vector<int>{0});
}

TEST_F(S3mEngine, NoteCutAndKeyOff) {
    // S3M note byte 254 cuts the note at once
    S3mSpec s3m;
    s3m.speed = 2;
    s3m.samples = {looping_s3m_sample(32)};
    put(s3m, 0, 0, {s3m_note(4, 0), 1});
    put(s3m, 1, 0, {254});
    play(s3m);
    EXPECT_EQ(series(4, "set_volume 0"), volumes({32, 32, 0, 0}));

    // XM key off (note 97): without a volume envelope at once, with one the envelope goes on
    for (int envelope : {0, 1}) {
        XmSpec xm;
        xm.tempo = 2;
        xm.instruments = {looping_instrument()};
        xm.instruments[0].volume = {{{0, 64}, {100, 64}}, -1, 0, 0, 0, envelope};
        xm.instruments[0].fadeout = 16384;
        put(xm, 0, 0, {49, 1});
        put(xm, 1, 0, {97});
        play(xm);
        const std::vector<int> v = series(5, "set_volume 0");
        SCOPED_TRACE(envelope);
        EXPECT_EQ(ci[0].keyoff, -1);
        if (envelope) {
            // fading by half a full fade each tick after key off
            EXPECT_EQ(v, (std::vector<int>{255, 255, 255, 127, 0}));
        } else {
            EXPECT_EQ(v, (std::vector<int>{255, 255, 0, 0, 0}));
        }
    }
}

} // namespace
