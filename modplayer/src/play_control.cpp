// Play control: starting, stopping, pausing and moving the song, the master volume, speed and
// pitch, and the release of a module.
#include "trmod.h"

#include "engine.h"
#include "error.h"
#include "it_engine.h"
#include "module_record.h"
#include "song_control.h"
#include "tick_hold.h"
#include "trmod_backend.h"

#include <algorithm>

namespace {

// Every voice call skips a channel without a voice, so nothing reaches Allegro with voice -1
// (after remove_mod, for example).
int voice_of(int ch) {
    return voice_table[ch];
}

} // namespace

void play_mod(TRMOD *j, int loop) {
    if (!j) {
        // The message keeps its wording: callers match it.
        trmod_set_error("Can't play a TRMOD pointer with null value");
        return;
    }
    stop_song();
    // No tick runs while the state is reset and the timer set, so none sees it half done.
    hold_ticks(1);
    reset_song_state(j, loop);
    trmod_backend->install_timer(mod_interrupt, bpm_timer_count(mi.bpm));
    hold_ticks(0);
}

void stop_mod(void) {
    stop_song();
}

void destroy_mod(TRMOD *j) {
    if (!j) return;
    if (j == settled_playing_module()) stop_mod();
    free_module(j);
}

int is_mod_playing(void) {
    return play_flag(mi.is_playing);
}

void pause_mod(void) {
    set_forbid(-1);
    set_play_flag(mi.pause, -1);
    for (int c = 0; c < mi.max_chn; ++c) {
        if (voice_of(c) >= 0) trmod_backend->stop(voice_of(c));
    }
    set_forbid(0);
}

void resume_mod(void) {
    set_forbid(-1);
    set_play_flag(mi.pause, 0);
    // A voice that ran off the end of a one-shot sample stays silent.
    for (int c = 0; c < mi.max_chn; ++c) {
        if (voice_of(c) >= 0 && trmod_backend->get_position(voice_of(c)) >= 0) {
            trmod_backend->start(voice_of(c));
        }
    }
    set_forbid(0);
}

void toggle_pause_mode(void) {
    if (is_mod_paused() == -1) {
        resume_mod();
    } else {
        pause_mod();
    }
}

int is_mod_paused(void) {
    return play_flag(mi.is_playing) == -1 ? play_flag(mi.pause) : 0;
}

void next_mod_track(void) {
    request_track([](int trk) { return trk + 2; });
}

void prev_mod_track(void) {
    request_track([](int trk) { return std::max(trk, 1); });
}

void goto_mod_track(int new_track) {
    go_to_track(new_track);
}

// The volume, speed and pitch change fields and voices that a tick reads and writes: no tick runs
// meanwhile.
void set_mod_volume(int volume) {
    hold_ticks(1);
    mod_volume = std::clamp(volume, 0, 255);
    // An IT song's voices are not its channels: its next tick sets them.
    for (int c = 0; c < mi.max_chn && !it.song; ++c) {
        if (voice_of(c) >= 0) trmod_backend->set_volume(voice_of(c), calc_volume(c));
    }
    hold_ticks(0);
}

int get_mod_volume(void) {
    return mod_volume;
}

void set_mod_speed(int speed) {
    hold_ticks(1);
    mi.speed_ratio = std::clamp(speed, 1, 400);
    if (mi.is_playing == -1) trmod_backend->install_timer(mod_interrupt, bpm_timer_count(mi.bpm));
    hold_ticks(0);
}

void set_mod_pitch(int pitch) {
    hold_ticks(1);
    mi.pitch_ratio = std::clamp(pitch, 1, 400);
    hold_ticks(0);
}

SAMPLE *get_trmod_sample(TRMOD *j, int sample_no) {
    if (!j) {
        trmod_set_error("TRMOD pointer passed in is a NULL value");
        return nullptr;
    }
    if (sample_no < 0 || sample_no >= j->no_sample) {
        // The message keeps its wording: callers match it.
        trmod_set_error("Incorrect value of no sample found");
        return nullptr;
    }
    return &j->s[sample_no];
}

void lock_trmod_mod(void) {}
