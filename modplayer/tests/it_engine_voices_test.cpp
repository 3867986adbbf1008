// The IT engine's voices through the recording backend: what a replaced note does (new-note actions
// and their S73-S76 override), the duplicate checks, the past-note commands S70-S72, the voice a note
// takes when none is free, the fade-out; the volume envelope tick by tick (points, loops, the sustain
// loop a note off lets go of, S77 and S78 pausing it), the pan envelope, and a sample's sustain loop,
// held until the note off and then left for the sample's own loop from where the voice stands.
#include "engine_fixture.h"
#include "it_effects_codes.h"
#include "it_songs.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Ints = std::vector<int>;

constexpr int NNA_CUT = 0, NNA_CONTINUE = 1, NNA_OFF = 2, NNA_FADE = 3;
constexpr int DCT_NOTE = 1, DCT_SAMPLE = 2, DCT_INSTRUMENT = 3;
constexpr int DCA_CUT = 0, DCA_OFF = 1, DCA_FADE = 2;
constexpr int IT_G5 = 67;
constexpr int FULL = 255;
// A fade-out of 256 takes a quarter of the fade count (1024) away on each tick.
constexpr int FADE_QUARTER = 256;
constexpr int TONE_C6_HZ = 2 * TONE_HZ;

// Held at 64 on its sustain point (tick 2); let go, it falls to 0 at tick 4, where the note ends.
ItEnvelopeSpec held_envelope() {
    return {ENV_ON | ENV_SUSTAIN, -1, 0, 0, 1, 1, {{0, 64}, {2, 64}, {4, 0}}};
}

// What voice 0 plays on ticks 0-6 when the C-5 it struck on tick 0 meets something on tick 3: it goes
// on at full volume; it is let go (held_envelope leaves its sustain point); it fades in four ticks.
const Ints HELD(7, FULL);
const Ints LET_GO = {FULL, FULL, FULL, FULL, it_volume(0.5), 0, 0};
const Ints FADED = {FULL, FULL, FULL, it_volume(0.75), it_volume(0.5), it_volume(0.25), 0};

// The last four of those ticks.
Ints from_tick_3(const Ints &outcome) {
    return Ints(outcome.begin() + 3, outcome.end());
}

// An instrument that fades its notes out in four ticks.
ItInstrumentSpec fading_instrument(int nna, const ItEnvelopeSpec &volume, int dct = 0, int dca = 0) {
    ItInstrumentSpec ins;
    ins.nna = nna;
    ins.dct = dct;
    ins.dca = dca;
    ins.fadeout = FADE_QUARTER;
    ins.volume = volume;
    return ins;
}

// Speed 3; the instrument holds its notes with held_envelope and fades them out in four ticks.
ItSpec held_song(int nna) {
    ItSpec spec = it_song(3);
    spec.instruments = {fading_instrument(nna, held_envelope())};
    return spec;
}

// A C-5 on row 0 and an E-5 on row 1 of channel 0 (ticks 0 and 3): what becomes of the C-5, heard on
// voice 0 over ticks 0-6, and where the E-5 plays. (The fading ones are in the fade-out's test.)
TEST_F(Engine, ItNewNoteActionDecidesWhatTheReplacedNoteDoes) {
    struct Case {
        const char *name;
        int nna;
        int s7x;          // an S7x beside the C-5, -1 none
        bool sample_mode; // no instruments: the cells name samples
        Ints old_heard;   // voice 0, ticks 0-6
        bool same_voice;  // the E-5 restarts voice 0 rather than taking voice 1
    };
    const Case cases[] = {
        {"cut", NNA_CUT, -1, false, HELD, true},
        {"continue", NNA_CONTINUE, -1, false, HELD, false},
        {"note off", NNA_OFF, -1, false, LET_GO, false},
        {"S73 cuts a note of a continuing instrument", NNA_CONTINUE, 0x73, false, HELD, true},
        {"S74 continues a note of a cut instrument", NNA_CUT, 0x74, false, HELD, false},
        {"S75 lets go of a note of a cut instrument", NNA_CUT, 0x75, false, LET_GO, false},
        {"sample mode always cuts", NNA_CONTINUE, -1, true, HELD, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItSpec spec = held_song(c.nna);
        if (c.sample_mode) spec.flags &= ~IT_FLAGS_INSTRUMENTS;
        put(spec, 0, 0, IT_C5, 1, -1, c.s7x < 0 ? -1 : it_fx::SPECIAL, c.s7x < 0 ? 0 : c.s7x);
        put(spec, 1, 0, IT_E5, 1);
        play(spec);
        const auto ticks = run(7);
        EXPECT_EQ(heard(ticks, 0), c.old_heard);
        EXPECT_EQ(values(ticks, "set_frequency 0")[3], c.same_voice ? TONE_E5_HZ : TONE_HZ);
        EXPECT_EQ(values(ticks, "set_frequency 1")[3], c.same_voice ? -1 : TONE_E5_HZ);
    }
}

// Two voices, notes on channel 0 with NNA continue: each new note leaves the one before it in the
// background. The third finds no free voice and takes the quietest background note's, which may be
// the note it replaces; with every voice some channel's current note, a note is not played.
TEST_F(Engine, ItNoteWithoutAFreeVoiceTakesTheQuietestBackgroundNotesVoice) {
    struct Case {
        const char *name;
        int voices;
        std::vector<ItCellSpec> cells;
        Ints frequencies, volumes; // what each voice plays on tick 2
    };
    const Case cases[] = {
        {"the replaced note is the quietest",
         2,
         {{0, 0, IT_C5, 1, 48}, {1, 0, IT_E5, 1, 16}, {2, 0, IT_C6, 1}},
         {TONE_HZ, TONE_C6_HZ},
         {it_volume(0.75), FULL}},
        {"an older background note is the quietest",
         2,
         {{0, 0, IT_C5, 1, 16}, {1, 0, IT_E5, 1, 48}, {2, 0, IT_C6, 1}},
         {TONE_C6_HZ, TONE_E5_HZ},
         {FULL, it_volume(0.75)}},
        {"no background note to give way", 1, {{0, 0, IT_C5, 1}, {0, 1, IT_E5, 1}}, {TONE_HZ}, {FULL}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItSpec spec = it_song(1);
        spec.instruments[0].nna = NNA_CONTINUE;
        spec.patterns[0].cells = c.cells;
        play(spec, 0, c.voices);
        const auto ticks = run(3);
        for (int v = 0; v < c.voices; ++v) {
            const std::string voice = std::to_string(v);
            EXPECT_EQ(values(ticks, "set_frequency " + voice)[2], c.frequencies[v]) << "voice " << v;
            EXPECT_EQ(heard(ticks, v)[2], c.volumes[v]) << "voice " << v;
        }
    }
}

// The instrument continues replaced notes, but a duplicate of the C-5 on row 0 (the same note, sample
// or instrument, as the check asks) meets the check's action first. G-5 plays the second sample.
TEST_F(Engine, ItDuplicateCheckActsOnTheNoteThatANewOneDuplicates) {
    struct Case {
        const char *name;
        int type, action, note;
        Ints old_heard;  // voice 0, ticks 0-6
        bool same_voice; // the new note restarts voice 0
    };
    const Case cases[] = {
        {"same note, cut", DCT_NOTE, DCA_CUT, IT_C5, HELD, true},
        {"another note is no duplicate", DCT_NOTE, DCA_CUT, IT_E5, HELD, false},
        {"same sample, note off", DCT_SAMPLE, DCA_OFF, IT_E5, LET_GO, false},
        {"another sample is no duplicate", DCT_SAMPLE, DCA_OFF, IT_G5, HELD, false},
        {"same instrument, cut", DCT_INSTRUMENT, DCA_CUT, IT_G5, HELD, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItSpec spec = held_song(NNA_CONTINUE);
        spec.samples.push_back(spec.samples[0]);
        ItInstrumentSpec &ins = spec.instruments[0];
        ins.dct = c.type;
        ins.dca = c.action;
        for (int n = 0; n < 120; ++n) ins.keyboard.push_back({n, n == IT_G5 ? 2 : 1});
        put(spec, 0, 0, IT_C5, 1);
        put(spec, 1, 0, c.note, 1);
        play(spec);
        const auto ticks = run(7);
        EXPECT_EQ(heard(ticks, 0), c.old_heard);
        EXPECT_EQ(values(ticks, "set_frequency 1")[3] < 0, c.same_voice);
    }
}

// Channels 0 and 1 each leave a C-5 in the background (voices 0 and 1) for an E-5 (voices 2 and 3);
// on row 2 (tick 6) an S70 or S71 of channel 0 reaches channel 0's background note only. (S72 is in
// the fade-out's test.)
TEST_F(Engine, ItPastNoteCommandsReachTheChannelsBackgroundNotes) {
    struct Case {
        int s7x;
        Ints past_heard; // voice 0, ticks 6-9
    };
    const Case cases[] = {
        {0x70, {0, 0, 0, 0}},
        {0x71, from_tick_3(LET_GO)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.s7x);
        ItSpec spec = held_song(NNA_CONTINUE);
        for (int ch = 0; ch < 2; ++ch) {
            put(spec, 0, ch, IT_C5, 1);
            put(spec, 1, ch, IT_E5, 1);
        }
        put_effect(spec, 2, 0, it_fx::SPECIAL, c.s7x);
        play(spec);
        const auto ticks = run(10);
        for (int v = 0; v < 4; ++v) {
            const Ints all = heard(ticks, v);
            const Ints row_2(all.begin() + 6, all.end());
            EXPECT_EQ(row_2, v == 0 ? c.past_heard : Ints(4, FULL)) << "voice " << v;
        }
        EXPECT_EQ(values(ticks, "set_frequency 2")[6], TONE_E5_HZ);
    }
}

// Once a note fades, the fade count (1024) loses the instrument's fade-out on each tick, starting
// with the tick the fade begins on; the note ends when the count reaches 0. Voice 0's C-5 of row 0
// fades from row 1 (tick 3), or for S72 from row 2 (tick 6), while a new note plays on voice 1.
TEST_F(Engine, ItFadeOutCountsDownFromTheTickTheFadeStarts) {
    struct Case {
        const char *name;
        ItInstrumentSpec instrument;
        std::vector<ItCellSpec> cells;
        Ints heard; // voice 0 from tick 0
    };
    const ItEnvelopeSpec none{};
    const ItEnvelopeSpec looping{ENV_ON | ENV_LOOP, -1, 0, 1, 0, 0, {{0, 64}, {2, 64}}};
    const ItEnvelopeSpec ending{ENV_ON, -1, 0, 0, 0, 0, {{0, 64}, {2, 64}}};
    const ItCellSpec c5{0, 0, IT_C5, 1}, e5{1, 0, IT_E5, 1};
    ItInstrumentSpec no_fade = fading_instrument(NNA_CUT, none);
    no_fade.fadeout = 0;
    const Case cases[] = {
        {"a note fade", fading_instrument(NNA_CUT, none), {c5, {1, 0, IT_FADE}}, FADED},
        {"a note off without a volume envelope",
         fading_instrument(NNA_CUT, none),
         {c5, {1, 0, IT_OFF}},
         FADED},
        {"a note off with a looping volume envelope",
         fading_instrument(NNA_CUT, looping),
         {c5, {1, 0, IT_OFF}},
         FADED},
        {"the end of the volume envelope", fading_instrument(NNA_CUT, ending), {c5}, FADED},
        {"NNA fade", fading_instrument(NNA_FADE, held_envelope()), {c5, e5}, FADED},
        {"S76 over NNA cut",
         fading_instrument(NNA_CUT, held_envelope()),
         {{0, 0, IT_C5, 1, -1, it_fx::SPECIAL, 0x76}, e5},
         FADED},
        {"a duplicate check of the instrument with DCA fade",
         fading_instrument(NNA_CONTINUE, held_envelope(), DCT_INSTRUMENT, DCA_FADE),
         {c5, e5},
         FADED},
        {"S72 on the background note",
         fading_instrument(NNA_CONTINUE, held_envelope()),
         {c5, e5, {2, 0, -1, -1, -1, it_fx::SPECIAL, 0x72}},
         {FULL, FULL, FULL, FULL, FULL, FULL, it_volume(0.75), it_volume(0.5), it_volume(0.25), 0}},
        {"fade-out 0 fades nothing", no_fade, {c5, {1, 0, IT_FADE}}, HELD},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItSpec spec = it_song(3);
        spec.instruments = {c.instrument};
        spec.patterns[0].cells = c.cells;
        play(spec);
        EXPECT_EQ(heard(run(static_cast<int>(c.heard.size())), 0), c.heard);
    }
}

// A C-5 on tick 0 at speed 3: the envelope's value on each tick, read where the envelope stands and
// then moved a tick on. A loop plays its end point and goes back to its start; a sustain loop does the
// same until a note off (tick 6), then the envelope runs on to its end.
TEST_F(Engine, ItVolumeEnvelopeTickByTick) {
    struct Case {
        const char *name;
        ItEnvelopeSpec envelope;
        std::vector<ItCellSpec> later_cells;
        Ints values; // the envelope's value heard on ticks 0, 1, ...
    };
    const Case cases[] = {
        {"points, between them a straight line, after the last its value",
         {ENV_ON, -1, 0, 0, 0, 0, {{0, 0}, {4, 64}, {8, 32}}},
         {},
         {0, 16, 32, 48, 64, 56, 48, 40, 32, 32, 32}},
        {"a loop over ticks 0-2",
         {ENV_ON | ENV_LOOP, -1, 0, 1, 0, 0, {{0, 64}, {2, 32}, {4, 0}}},
         {},
         {64, 48, 32, 64, 48, 32, 64, 48, 32}},
        {"a sustain loop let go by a note off",
         {ENV_ON | ENV_SUSTAIN, -1, 0, 0, 0, 1, {{0, 64}, {2, 32}, {4, 0}}},
         {{2, 0, IT_OFF}},
         {64, 48, 32, 64, 48, 32, 64, 48, 32, 16, 0, 0}},
        {"a sustain loop, then the loop after the note off",
         {ENV_ON | ENV_SUSTAIN | ENV_LOOP, -1, 2, 3, 0, 1, {{0, 64}, {2, 32}, {4, 16}, {6, 48}}},
         {{2, 0, IT_OFF}},
         {64, 48, 32, 64, 48, 32, 64, 48, 32, 24, 16, 32, 48, 16, 32, 48}},
        {"a new note of the instrument starts the envelope again",
         {ENV_ON, -1, 0, 0, 0, 0, {{0, 64}, {8, 0}}},
         {{1, 0, IT_E5, 1}},
         {64, 56, 48, 64, 56, 48}},
        {"an envelope that carries goes on from where the last note's stood",
         {ENV_ON | ENV_CARRY, -1, 0, 0, 0, 0, {{0, 64}, {8, 0}}},
         {{1, 0, IT_E5, 1}},
         {64, 56, 48, 40, 32, 24}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItSpec spec = it_song(3);
        spec.instruments[0].volume = c.envelope;
        spec.patterns[0].cells = c.later_cells;
        put(spec, 0, 0, IT_C5, 1);
        play(spec);
        const Ints expected = it_volumes(c.values);
        EXPECT_EQ(heard(run(static_cast<int>(expected.size())), 0), expected);
    }
}

// S77 (row 1, tick 3) pauses the volume envelope of the channel's note on the value it has: the
// envelope stays on, its position stops. S78 (row 2, tick 6) lets it go on from there.
TEST_F(Engine, ItS77PausesTheVolumeEnvelope) {
    const ItEnvelopeSpec falling{ENV_ON, -1, 0, 0, 0, 0, {{0, 64}, {8, 0}}};
    struct Case {
        const char *name;
        std::vector<ItCellSpec> later_cells;
        Ints values; // the envelope's value heard on ticks 0-8
    };
    const Case cases[] = {
        {"S77 pauses the envelope, S78 lets it go on",
         {{1, 0, -1, -1, -1, it_fx::SPECIAL, 0x77}, {2, 0, -1, -1, -1, it_fx::SPECIAL, 0x78}},
         {64, 56, 48, 48, 48, 48, 40, 32, 24}},
        {"S77 alone holds the value",
         {{1, 0, -1, -1, -1, it_fx::SPECIAL, 0x77}},
         {64, 56, 48, 48, 48, 48, 48, 48, 48}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItSpec spec = it_song(3);
        spec.instruments[0].volume = falling;
        spec.patterns[0].cells = c.later_cells;
        put(spec, 0, 0, IT_C5, 1);
        play(spec);
        EXPECT_EQ(heard(run(9), 0), it_volumes(c.values));
    }
}

// The pan envelope moves the channel's pan within the room it has on its nearer side: at the centre,
// -32 is hard left and 32 hard right; from pan 16, 32 reaches the centre.
TEST_F(Engine, ItPanEnvelopeMovesThePanWithinItsRoom) {
    struct Case {
        int channel_pan;
        std::vector<std::pair<int, int>> points;
        Ints pans; // set_pan on ticks 0-4: pan x 4, at most 255
    };
    const Case cases[] = {
        {32, {{0, -32}, {4, 32}}, {0, 64, 128, 192, 255}},
        {16, {{0, 32}}, Ints(5, 128)},
        {16, {{0, -16}}, Ints(5, 32)},
        {48, {{0, 32}}, Ints(5, 255)},
        {48, {{0, -32}}, Ints(5, 128)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channel_pan);
        ItSpec spec = it_song(6);
        spec.channel_pan[0] = static_cast<std::uint8_t>(c.channel_pan);
        spec.instruments[0].pan_envelope = {ENV_ON, -1, 0, 0, 0, 0, c.points};
        put(spec, 0, 0, IT_C5, 1);
        play(spec);
        EXPECT_EQ(series(5, "set_pan 0"), c.pans);
    }
}

// A sample with a sustain loop (frames 16-32) plays its sustain-loop view of the frames until the note
// off of row 1 (tick 3); there its voice switches to the sample itself, with the sample's own loop or
// none, at the frame it had reached, and goes on playing.
TEST_F(Engine, ItSampleSustainLoopHoldsUntilTheNoteOff) {
    constexpr int SUSTAIN_START = 16, SUSTAIN_END = 32, REACHED = 20;
    constexpr int SUSTAIN = 0x20, LOOP = 0x10, PING_PONG_LOOP = 0x40, PING_PONG_SUSTAIN = 0x80;
    struct Case {
        const char *name;
        int flags;
        int held_mode, released_mode; // the playmodes before and after the note off
    };
    const Case cases[] = {
        {"forward loops", 0x01 | SUSTAIN | LOOP, PLAYMODE_LOOP, PLAYMODE_LOOP},
        {"a ping-pong sustain loop", 0x01 | SUSTAIN | PING_PONG_SUSTAIN | LOOP,
         PLAYMODE_LOOP | PLAYMODE_BIDIR, PLAYMODE_LOOP},
        {"a ping-pong loop after it", 0x01 | SUSTAIN | LOOP | PING_PONG_LOOP, PLAYMODE_LOOP,
         PLAYMODE_LOOP | PLAYMODE_BIDIR},
        {"no loop after it", 0x01 | SUSTAIN, PLAYMODE_LOOP, PLAYMODE_PLAY},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItSpec spec = it_song(3);
        ItSampleSpec &s = spec.samples[0];
        s.flags = c.flags;
        s.sustain_start = SUSTAIN_START;
        s.sustain_end = SUSTAIN_END;
        put(spec, 0, 0, IT_C5, 1);
        put(spec, 1, 0, IT_OFF);
        play(spec);
        const SAMPLE *own = &module->s[0];

        const std::vector<std::string> first = tick();
        const SAMPLE *held = recorder.voice_samples[0];
        ASSERT_NE(held, own);
        EXPECT_EQ(held->data, own->data);
        EXPECT_EQ(held->loop_start, static_cast<unsigned long>(SUSTAIN_START));
        EXPECT_EQ(held->loop_end, static_cast<unsigned long>(SUSTAIN_END));
        EXPECT_EQ(values({first}, "set_playmode 0"), Ints{c.held_mode});
        EXPECT_EQ(values({first}, "set_position 0"), Ints{0});

        EXPECT_EQ(values(run(2), "set_position 0"), Ints(2, -1)) << "held on its sustain loop";
        recorder.positions[0] = REACHED;
        const std::vector<std::string> off = tick();
        EXPECT_EQ(recorder.voice_samples[0], own);
        EXPECT_EQ(values({off}, "set_playmode 0"), Ints{c.released_mode});
        EXPECT_EQ(values({off}, "set_position 0"), Ints{REACHED});
        EXPECT_EQ(std::count(off.begin(), off.end(), "start 0"), 1);
        EXPECT_EQ(values(run(3), "set_position 0"), Ints(3, -1)) << "let go for good";
        EXPECT_EQ(recorder.voice_samples[0], own);
    }
}

} // namespace
