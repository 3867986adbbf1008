// The player's interface over the recording backend: installation, voices, play control, clamps.
#include "alloc_hook.h"
#include "load_mod.h"
#include "loaded_module.h"
#include "mod_writer.h"
#include "engine.h"
#include "recording_backend.h"

#include <allegro/internal/aintern.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// 71590860 / ((speed x 24 x bpm) / 100)
constexpr long COUNT_125_BPM = 23863;

// Builds a six-channel MOD with two samples and loads it. A failed load is reported with
// ADD_FAILURE rather than ASSERT, because gtest's ASSERT macros only work in functions that return
// void. The six channels are more than the two to four voices most tests install, so tests can see
// how channels without a voice are treated.
Module load_fixture() {
    ModSpec spec;
    spec.signature = "6CHN";
    spec.channels = 6;
    spec.song_length = 3;
    spec.samples = {{"", 4, 0, 40, 0, 1, ramp(8)}, {"", 2, 0, 64, 0, 1, ramp(4)}};
    TempFile file(spec.bytes());
    Module j(load_m(file.path(), 31));
    if (!j) ADD_FAILURE() << trmod_error;
    return j;
}

// Each test gets a fresh RecordingSession. The recorder it exposes logs every backend call as a
// string, which the tests then compare in order.
class Interface : public ::testing::Test {
  protected:
    RecordingSession session;
    // Plants a known message so a test can check whether a call wrote to trmod_error or left it
    // alone.
    void mark_error() { std::strcpy(trmod_error, "untouched"); }
};

// An out-of-range count fails quietly: no message, mod_init stays 0, and no voice is requested
// from the backend.
TEST_F(Interface, InstallRejectsChannelCountsOutsideOneToSixtyFour) {
    for (int max_chn : {0, 65, -1, 1000}) {
        mark_error();
        EXPECT_EQ(install_mod(max_chn), -1) << max_chn;
        EXPECT_STREQ(trmod_error, "untouched") << max_chn;
        EXPECT_EQ(mod_init, 0);
    }
    EXPECT_TRUE(recorder.calls_starting("allocate").empty());
}

TEST_F(Interface, InstallStartsSilentVoicesOnce) {
    // The recorder is reset before each install and the player is removed after it, so each
    // channel count starts from a clean state.
    for (int max_chn : {1, 64}) {
        recorder = Recorder{};
        ASSERT_EQ(install_mod(max_chn), 1);
        EXPECT_EQ(recorder.live_voices.size(), static_cast<size_t>(max_chn));
        EXPECT_EQ(mi.max_chn, max_chn);
        remove_mod();
    }

    recorder = Recorder{};
    // Odd ratios are set before installing to show that install puts both back to 100.
    mi.speed_ratio = 7;
    mi.pitch_ratio = 9;
    ASSERT_EQ(install_mod(3), 1);
    // Each voice is allocated, muted and started before the next one is asked for.
    const Calls expected = {"allocate -> 0", "set_volume 0 0", "start 0",
                            "allocate -> 1", "set_volume 1 0", "start 1",
                            "allocate -> 2", "set_volume 2 0", "start 2"};
    EXPECT_EQ(recorder.calls, expected);
    // voice_table maps channel to voice, and -1 marks the channels past max_chn.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(voice_table[c], c);
    EXPECT_EQ(voice_table[3], -1);
    EXPECT_EQ(mi.max_chn, 3);
    EXPECT_EQ(mi.is_playing, 0);
    EXPECT_EQ(mi.speed_ratio, 100);
    EXPECT_EQ(mi.pitch_ratio, 100);
    EXPECT_EQ(mod_init, -1);
    ASSERT_NE(fake_sample, nullptr);
    EXPECT_EQ(fake_sample->len, 0u);
    EXPECT_EQ(fake_sample->priority, 192);
    EXPECT_NE(fake_sample->data, nullptr);

    // A second call changes nothing, whatever it asks for.
    recorder.clear();
    // Even 0 and 65 return 1 here. The already-installed check comes before the range check, so a
    // second install makes no backend call.
    for (int max_chn : {8, 0, 65}) EXPECT_EQ(install_mod(max_chn), 1);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(mi.max_chn, 3);
}

// Fails the allocation with this index (0 = the first).
int fail_allocation_at = -1;
int allocation_count = 0;

void *counting_allocator(size_t size) {
    return allocation_count++ == fail_allocation_at ? nullptr : std::calloc(1, size);
}

// Making the silent sample takes two allocations. Failing the first and failing the second give
// different messages. Neither failure leaves a sample behind or touches the backend, so the sample
// is made before any voice.
TEST_F(Interface, InstallReportsASilentSampleItCannotMake) {
    // The silent sample lives for the whole program; drop it to make it anew.
    if (fake_sample) {
        std::free(fake_sample->data);
        std::free(fake_sample);
        fake_sample = nullptr;
    }
    trmod_set_allocator(counting_allocator);
    const char *const messages[] = {"Unable to setup initialization sample",
                                    "TRMOD : Not enough memory to setup initialization sample"};
    for (int n = 0; n < 2; ++n) {
        allocation_count = 0;
        fail_allocation_at = n;
        EXPECT_EQ(install_mod(2), -1);
        EXPECT_STREQ(trmod_error, messages[n]);
        EXPECT_EQ(fake_sample, nullptr) << "a half-made sample is not kept";
        EXPECT_TRUE(recorder.calls.empty());
    }
    fail_allocation_at = -1;
    EXPECT_EQ(install_mod(2), 1);
    // The allocator hook goes back to nullptr only after the successful install, so that install's
    // allocations also pass through counting_allocator.
    trmod_set_allocator(nullptr);
    ASSERT_NE(fake_sample, nullptr);
    EXPECT_NE(fake_sample->data, nullptr);
}

// Most flags use -1 for true and 0 for false, the same convention is_mod_playing and is_mod_paused
// return.
TEST(Globals, StartValues) {
    EXPECT_EQ(enable_lasttrk_loop, -1);
    EXPECT_EQ(enable_m15, 0);
    EXPECT_EQ(fast_loading, -1);
    EXPECT_EQ(mod_volume, 255);
    EXPECT_EQ(mod_init, 0);
    EXPECT_EQ(of, nullptr);
    for (int v : voice_table) EXPECT_EQ(v, -1);
}

// The rule book starts classic; a choice names one of the two books, and only the next song plays by
// it (so the game, which never chooses, keeps its music's rules).
TEST(Globals, RuleBookChoice) {
    EXPECT_EQ(get_mod_rules(), TRMOD_RULES_CLASSIC);
    EXPECT_EQ(set_mod_rules(TRMOD_RULES_TRACKER), TRMOD_RULES_CLASSIC);
    EXPECT_EQ(get_mod_rules(), TRMOD_RULES_TRACKER);
    // A value that names neither book returns -1 and keeps the current choice.
    for (const int bad : {-1, 2, 99}) {
        EXPECT_EQ(set_mod_rules(bad), -1) << bad;
        EXPECT_EQ(get_mod_rules(), TRMOD_RULES_TRACKER) << bad;
    }
    EXPECT_EQ(set_mod_rules(TRMOD_RULES_CLASSIC), TRMOD_RULES_TRACKER);
    EXPECT_EQ(get_mod_rules(), TRMOD_RULES_CLASSIC);
}

TEST_F(Interface, InstallKeepsNoVoiceWhenOneCannotBeHad) {
    // The third voice request fails, so the two voices already obtained must be given back. The
    // test checks that live_voices ends up empty.
    recorder.fail_allocation_from = 2;
    EXPECT_EQ(install_mod(4), -1);
    EXPECT_STREQ(trmod_error, "TRMOD : Unable to allocate enough voices");
    EXPECT_TRUE(recorder.live_voices.empty());
    for (int v : voice_table) EXPECT_EQ(v, -1);
    EXPECT_EQ(mod_init, 0);

    // Once voices can be had, installing works.
    recorder = Recorder{};
    EXPECT_EQ(install_mod(4), 1);
    EXPECT_EQ(recorder.live_voices.size(), 4u);
}

TEST_F(Interface, RemoveReleasesEveryVoiceAndTheTimer) {
    ASSERT_EQ(install_mod(2), 1);
    Module j = load_fixture();
    play_mod(j.get(), 0);
    recorder.clear();
    // Removing clears of and mod_init, so a later install_mod starts from scratch.
    remove_mod();
    EXPECT_EQ(of, nullptr);
    EXPECT_EQ(is_mod_playing(), 0);
    // the module stops first, then the timer goes, then the voices
    const Calls expected = {"stop 0",       "set_volume 0 0", "stop 1",      "set_volume 1 0",
                            "remove_timer", "deallocate 0",   "deallocate 1"};
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_TRUE(recorder.live_voices.empty());
    for (int v : voice_table) EXPECT_EQ(v, -1);
    EXPECT_EQ(mod_init, 0);
}

TEST_F(Interface, PlayWithoutModuleChangesNothing) {
    ASSERT_EQ(install_mod(2), 1);
    recorder.clear();
    // A null module only writes a message: nothing already playing is stopped and the backend is
    // not called.
    play_mod(nullptr, 1);
    EXPECT_STREQ(trmod_error, "Can't play a TRMOD pointer with null value");
    EXPECT_EQ(of, nullptr);
    EXPECT_EQ(is_mod_playing(), 0);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(Interface, PlayResetsTheStateAndInstallsTheTick) {
    ASSERT_EQ(install_mod(4), 1);
    Module j = load_fixture();
    // Every field below starts off its reset value, so each later expectation shows that play_mod
    // really reset it.
    j->pat_table[0] = 2;
    ci[2].volume = 33;
    ci[40].loop_times = 7;
    j->bpm = 150;
    j->tempo = 3;
    j->global_volume = 40;
    mi.skip_pos = 5; // left alone
    mi.skip_trk = 9; // left alone
    mi.pos = mi.trk = mi.new_pos = mi.new_trk = mi.pattern_delay = 4;
    mi.pause = mi.forbid = -1;
    recorder.clear();
    play_mod(j.get(), 1);

    EXPECT_EQ(of, j.get());
    // The timer count depends on bpm and speed_ratio, not on tempo: 100 × 24 × 150 / 100 = 3600
    // and 71590860 / 3600 = 19886 in integer division.
    EXPECT_EQ(recorder.calls, Calls{"install_timer 19886"}); // 71590860 / 3600
    EXPECT_EQ(mi.no_chn, 6);
    EXPECT_EQ(mi.tick, -1);
    EXPECT_EQ(mi.pos, 0);
    EXPECT_EQ(mi.pat, 2);
    EXPECT_EQ(mi.trk, 0);
    EXPECT_EQ(mi.bpm, 150);
    EXPECT_EQ(mi.tempo, 3);
    EXPECT_EQ(mi.global_volume, 40);
    EXPECT_EQ(mi.new_pos, 0);
    EXPECT_EQ(mi.new_trk, 0);
    EXPECT_EQ(mi.pattern_delay, 0);
    EXPECT_EQ(mi.pause, 0);
    EXPECT_EQ(mi.forbid, 0);
    EXPECT_EQ(mi.skip_trk, 9);
    EXPECT_EQ(mi.is_playing, -1);
    EXPECT_EQ(mi.loop, -1);
    EXPECT_EQ(mi.skip_pos, 5);
    EXPECT_EQ(mi.flag, TRMOD_FLAG_MOD);
    // All TRMOD_MAX_CHANNELS channels are reset, including ones like 40 that no module channel or
    // voice uses.
    for (int c = 0; c < TRMOD_MAX_CHANNELS; ++c) {
        EXPECT_EQ(ci[c].volume, 0);
        EXPECT_EQ(ci[c].loop_times, 0);
        EXPECT_EQ(ci[c].fade_volume, 32768);
        EXPECT_EQ(ci[c].volenv.value, 64);
        EXPECT_EQ(ci[c].panenv.value, 32);
        EXPECT_EQ(ci[c].tremolo_shift, 6);
        EXPECT_EQ(ci[c].vibrato_shift, 5);
        EXPECT_EQ(ci[c].c2spd, 8363);
        // only channels with a voice take the module's pan
        EXPECT_EQ(ci[c].pan, c < 4 ? j->panning[c] : 0) << c;
    }
    EXPECT_EQ(is_mod_playing(), -1);

    stop_mod();
    for (int loop : {0, 5}) {
        // Any nonzero loop argument is stored as -1.
        play_mod(j.get(), loop);
        EXPECT_EQ(mi.loop, loop ? -1 : 0);
    }
}

TEST_F(Interface, PlayOfAnXmStyleModuleStartsChannelsWithoutRate) {
    ASSERT_EQ(install_mod(2), 1);
    Module j = load_fixture();
    j->flag = TRMOD_FLAG_XM | TRMOD_FLAG_LINEAR;
    j->bpm = 0; // a damaged file: the slowest rate instead of a division by zero
    recorder.clear();
    play_mod(j.get(), 0);
    // The XM and linear flags are copied into mi.flag as they are, and an XM-style module leaves
    // c2spd at 0.
    EXPECT_EQ(mi.flag, 5);
    EXPECT_EQ(ci[0].c2spd, 0);
    // A bpm of 0 gives a divisor of 1 instead, so the count is 71590860 itself.
    EXPECT_EQ(recorder.calls, Calls{"install_timer 71590860"});
}

TEST_F(Interface, PlayingAnotherModuleStopsTheFirst) {
    ASSERT_EQ(install_mod(2), 1);
    Module first = load_fixture();
    Module second = load_fixture();
    play_mod(first.get(), 0);
    recorder.clear();
    play_mod(second.get(), 0);
    // The first module's voices are stopped and muted, and the new timer is installed without any
    // remove_timer call in between.
    const Calls expected = {"stop 0", "set_volume 0 0", "stop 1", "set_volume 1 0",
                            "install_timer " + std::to_string(COUNT_125_BPM)};
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_EQ(of, second.get());
}

TEST_F(Interface, StopSilencesEveryVoice) {
    ASSERT_EQ(install_mod(3), 1);
    Module j = load_fixture();
    play_mod(j.get(), 1);
    mi.trk = 2;
    recorder.clear();
    stop_mod();
    const Calls expected = {"stop 0",         "set_volume 0 0", "stop 1",
                            "set_volume 1 0", "stop 2",         "set_volume 2 0"};
    EXPECT_EQ(recorder.calls, expected);
    // recorder.forbid keeps mi.forbid as it was at each backend call. Every call made while forbid
    // was -1 shows that stop_mod holds the tick off and then releases it.
    EXPECT_EQ(recorder.forbid, std::vector<int>(expected.size(), -1)) << "voices changed unguarded";
    EXPECT_EQ(of, nullptr);
    EXPECT_EQ(mi.trk, 0);
    EXPECT_EQ(mi.forbid, 0);
    EXPECT_EQ(is_mod_playing(), 0);

    recorder.clear();
    stop_mod(); // nothing plays: nothing to do
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(Interface, DestroyingThePlayingModuleStopsIt) {
    ASSERT_EQ(install_mod(2), 1);
    Module j = load_fixture();
    play_mod(j.get(), 1);
    recorder.clear();
    // release() passes ownership to destroy_mod, so the Module wrapper does not free the module a
    // second time.
    destroy_mod(j.release());
    EXPECT_EQ(is_mod_playing(), 0);
    EXPECT_EQ(of, nullptr);
    EXPECT_EQ(recorder.calls_starting("stop").size(), 2u);

    // A null module must simply be ignored.
    destroy_mod(nullptr);
}

TEST_F(Interface, DestroyingAnotherModuleLeavesPlayAlone) {
    ASSERT_EQ(install_mod(2), 1);
    Module playing = load_fixture();
    play_mod(playing.get(), 1);
    recorder.clear();
    // Destroying a module that is not playing makes no backend call at all.
    destroy_mod(load_fixture().release());
    EXPECT_EQ(of, playing.get());
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(Interface, PauseAndResume) {
    ASSERT_EQ(install_mod(3), 1);
    Module j = load_fixture();
    play_mod(j.get(), 1);
    recorder.clear();
    pause_mod();
    // Pausing stops each voice but leaves its volume alone; there is no set_volume call.
    EXPECT_EQ(recorder.calls, (Calls{"stop 0", "stop 1", "stop 2"}));
    EXPECT_EQ(recorder.forbid, std::vector<int>(3, -1));
    EXPECT_EQ(is_mod_paused(), -1);
    EXPECT_EQ(mi.forbid, 0);

    // voice 1 ran off the end of a one-shot sample: it stays silent
    recorder.positions[1] = -1;
    recorder.clear();
    resume_mod();
    // Resume reads each voice's position and restarts only the voices whose position is not -1.
    const Calls expected = {"get_position 0", "start 0", "get_position 1", "get_position 2", "start 2"};
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_EQ(recorder.forbid, std::vector<int>(expected.size(), -1));
    EXPECT_EQ(mi.forbid, 0);
    EXPECT_EQ(is_mod_paused(), 0);

    toggle_pause_mode();
    EXPECT_EQ(is_mod_paused(), -1);
    toggle_pause_mode();
    EXPECT_EQ(is_mod_paused(), 0);
}

TEST_F(Interface, TogglePausesEvenWhenNothingPlays) {
    ASSERT_EQ(install_mod(1), 1);
    recorder.clear();
    toggle_pause_mode();
    EXPECT_EQ(mi.pause, -1);
    // The toggle sets mi.pause and stops the voice. is_mod_paused still says 0 because nothing
    // plays, so the next toggle pauses again instead of resuming.
    EXPECT_EQ(is_mod_paused(), 0); // nothing plays
    EXPECT_EQ(recorder.calls, Calls{"stop 0"});
    toggle_pause_mode(); // still not "paused": pauses again
    EXPECT_EQ(mi.pause, -1);
}

TEST_F(Interface, TrackRequests) {
    struct Case {
        const char *name;
        int trk;
        void (*request)();
        int skip_trk;
    };
    // skip_trk appears to hold the target track plus one. From track 3, next gives 5. From track
    // 4, prev gives 4. Anything below track 0 becomes 1. goto INT_MAX stays INT_MAX instead of
    // wrapping.
    const Case cases[] = {
        {"next from 3", 3, next_mod_track, 5},
        {"prev from 4", 4, prev_mod_track, 4},
        {"prev from 1 restarts", 1, prev_mod_track, 1},
        {"prev from 0 restarts", 0, prev_mod_track, 1},
        {"goto 0", 0, [] { goto_mod_track(0); }, 1},
        {"goto 5", 2, [] { goto_mod_track(5); }, 6},
        {"goto -3", 2, [] { goto_mod_track(-3); }, 1},
        {"goto INT_MAX", 2, [] { goto_mod_track(INT_MAX); }, INT_MAX},
        {"goto INT_MIN", 2, [] { goto_mod_track(INT_MIN); }, 1},
    };
    for (const Case &c : cases) {
        mi.trk = c.trk;
        mi.skip_pos = 0;
        c.request();
        EXPECT_EQ(mi.skip_pos, 1) << c.name;
        EXPECT_EQ(mi.skip_trk, c.skip_trk) << c.name;
        EXPECT_EQ(mi.forbid, 0) << c.name;
    }
}

TEST_F(Interface, VolumeIsClampedAndHeardAtOnce) {
    ASSERT_EQ(install_mod(2), 1);
    Module j = load_fixture();
    play_mod(j.get(), 1);
    ci[0].temp_volume = 64;
    mi.global_volume = 64;
    ci[1].temp_volume = 32;
    struct Case {
        int set, stored, voice0, voice1;
    };
    // Stored volume is clamped to 0..255 and pushed to each voice at once. Voice 1 has half the
    // temp volume, so 255 gives 255 × 32 / 64 = 127, truncated.
    const Case cases[] = {{300, 255, 255, 127}, {-5, 0, 0, 0}, {128, 128, 128, 64}, {255, 255, 255, 127}};
    for (const Case &c : cases) {
        recorder.clear();
        set_mod_volume(c.set);
        EXPECT_EQ(get_mod_volume(), c.stored) << c.set;
        const Calls expected = {"set_volume 0 " + std::to_string(c.voice0),
                                "set_volume 1 " + std::to_string(c.voice1)};
        EXPECT_EQ(recorder.calls, expected) << c.set;
    }
}

TEST_F(Interface, SpeedAndPitchAreClamped) {
    ASSERT_EQ(install_mod(1), 1);
    // Both ratios are held to 1..400.
    const int cases[][2] = {{0, 1}, {-7, 1}, {1, 1}, {150, 150}, {400, 400}, {1000, 400}};
    for (const auto &c : cases) {
        set_mod_speed(c[0]);
        EXPECT_EQ(mi.speed_ratio, c[1]) << c[0];
        set_mod_pitch(c[0]);
        EXPECT_EQ(mi.pitch_ratio, c[1]) << c[0];
    }
    // not playing: the timer stays as it is
    EXPECT_TRUE(recorder.calls_starting("install_timer").empty());

    Module j = load_fixture();
    set_mod_speed(100);
    play_mod(j.get(), 1);
    recorder.clear();
    set_mod_speed(150);
    // The count comes from 150 × 24 × 125 / 100 = 4500, at the module's 125 bpm.
    EXPECT_EQ(recorder.calls, Calls{"install_timer 15909"}); // 71590860 / 4500
    // the current BPM counts, not the module's
    mi.bpm = 100;
    recorder.clear();
    set_mod_speed(50);
    // The count comes from 50 × 24 × 100 / 100 = 1200, which uses mi.bpm rather than the module's
    // 125.
    EXPECT_EQ(recorder.calls, Calls{"install_timer 59659"}); // 71590860 / 1200
}

// The hooks Allegro holds for a datafile object type, and how many entries name the type.
int datafile_type_entries(int type, const DATAFILE_TYPE **entry) {
    // Scans Allegro's whole type table. *entry is left at the last match and stays unchanged if
    // nothing matches.
    int n = 0;
    for (int i = 0; i < MAX_DATAFILE_TYPES; ++i) {
        if (_datafile_type[i].type != type) continue;
        *entry = &_datafile_type[i];
        ++n;
    }
    return n;
}

TEST_F(Interface, InstallRegistersTheModuleObjectTypeOnceEvenWhenItFails) {
    EXPECT_EQ(DAT_TRMOD, 0x54524D20); // "TRM " packed big-endian
    // The channel count is refused, but the datafile type is still registered, so registration
    // happens before the range check.
    EXPECT_EQ(install_mod(0), -1);
    const DATAFILE_TYPE *entry = nullptr;
    ASSERT_EQ(datafile_type_entries(DAT_TRMOD, &entry), 1);
    EXPECT_EQ(entry->load, load_trm_datafile);
    EXPECT_EQ(entry->destroy, destroy_mod_datafile);

    // A second registration must find the existing entry instead of adding a duplicate.
    register_datafile_trmod();
    ASSERT_EQ(install_mod(1), 1);
    EXPECT_EQ(datafile_type_entries(DAT_TRMOD, &entry), 1);
}

TEST_F(Interface, GetSample) {
    Module j = load_fixture();
    EXPECT_EQ(get_trmod_sample(j.get(), 0), &j->s[0]);
    EXPECT_EQ(get_trmod_sample(j.get(), 30), &j->s[30]);
    // Valid indices run from 0 to 30. Both neighbours are refused with the same message, and the
    // call returns nullptr.
    for (int n : {-1, 31}) {
        mark_error();
        EXPECT_EQ(get_trmod_sample(j.get(), n), nullptr) << n;
        EXPECT_STREQ(trmod_error, "Incorrect value of no sample found") << n;
    }
    EXPECT_EQ(get_trmod_sample(nullptr, 0), nullptr);
    EXPECT_STREQ(trmod_error, "TRMOD pointer passed in is a NULL value");
}

TEST_F(Interface, CalcVolumeAndPan) {
    struct VolumeCase {
        int temp_volume, global_volume, fade_volume, master, envelope, expected;
    };
    // The expected values fit 255 scaled by temp/64, global/64, fade/32768, envelope/64 and
    // master/255, truncated. Halving any one factor turns 255 into 127.
    const VolumeCase volumes[] = {
        {64, 64, 32768, 255, 64, 255}, // every factor at its maximum
        {32, 64, 32768, 255, 64, 127}, {64, 32, 32768, 255, 64, 127}, {64, 64, 16384, 255, 64, 127},
        {64, 64, 32768, 255, 32, 127}, {64, 64, 32768, 0, 64, 0},     {0, 64, 32768, 255, 64, 0},
    };
    // mod_volume is restored after the loop, so code that runs afterwards sees its start value
    // again.
    const int saved_volume = mod_volume;
    for (const VolumeCase &c : volumes) {
        ci[0].temp_volume = c.temp_volume;
        mi.global_volume = c.global_volume;
        ci[0].fade_volume = c.fade_volume;
        mod_volume = c.master;
        ci[0].volenv.value = c.envelope;
        EXPECT_EQ(calc_volume(0), c.expected)
            << c.temp_volume << " " << c.global_volume << " " << c.fade_volume;
    }
    mod_volume = saved_volume;

    struct PanCase {
        int temp_pan, envelope, expected;
    };
    // The table fits a move of (envelope − 32) / 32 of the room 128 − |pan − 128|, capped at 255.
    // For pan 200 the room is 56: envelope 0 gives 200 − 56 = 144, and envelope 64 gives 256, held
    // at 255.
    const PanCase pans[] = {
        // envelope in the middle: the channel's pan; a right-hand pan moves by the room on its right
        {100, 32, 100}, {0, 64, 0},    {100, 64, 200}, {100, 0, 0},
        {200, 64, 255}, {200, 0, 144}, {128, 48, 192}, {255, 40, 255},
    };
    for (const PanCase &c : pans) {
        ci[1].temp_pan = c.temp_pan;
        ci[1].panenv.value = c.envelope;
        EXPECT_EQ(calc_pan(1), c.expected) << c.temp_pan << " " << c.envelope;
    }
}

} // namespace
