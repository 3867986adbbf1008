// The player's interface: installation and voices, format dispatch, play control.
#include "trmod.h"

#include "error.h"
#include "file_io.h"
#include "load_it.h"
#include "load_mod.h"
#include "load_s3m.h"
#include "load_trm.h"
#include "load_xm.h"
#include "player.h"
#include "trmod_backend.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

int datafile_type_registered = 0;

// Number of 1/1193181 s timer units in one minute.
constexpr long TIMER_UNITS_PER_MINUTE = 71590860;

bool is_on(int flag) {
    return flag != 0;
}

// Every voice call skips a channel without a voice, so nothing reaches Allegro with voice -1
// (after remove_mod, for example).
int voice_of(int ch) {
    return voice_table[ch];
}

// The tick routine runs on the timer's own thread and reads forbid; it is written only while the
// ticks are held, so a tick sees it, and everything changed under it, whole. Raising forbid also
// waits out a tick that began before it, which may still read the module.
void set_forbid(int value) {
    if (value == -1) hold_ticks(1);
    mi.forbid = value;
    if (value == 0) hold_ticks(0);
}

void silence_channels() {
    for (int c = 0; c < mi.max_chn; ++c) {
        if (voice_of(c) < 0) continue;
        trmod_backend->stop(voice_of(c));
        trmod_backend->set_volume(voice_of(c), 0);
    }
}

void reset_channel(CHANNEL_INFO &c, int c2spd) {
    std::memset(&c, 0, sizeof c);
    c.fade_volume = 32768;
    c.volenv.value = 64;
    c.panenv.value = 32;
    c.tremolo_shift = 6;
    c.vibrato_shift = 5;
    c.c2spd = c2spd;
}

bool setup_fake_sample() {
    fake_sample = static_cast<SAMPLE *>(trmod_calloc(sizeof(SAMPLE)));
    if (!fake_sample) {
        trmod_set_error("Unable to setup initialization sample");
        return false;
    }
    fake_sample->bits = 8;
    fake_sample->stereo = 0;
    fake_sample->freq = 1000;
    fake_sample->priority = 192;
    fake_sample->len = 0;
    fake_sample->loop_start = 0;
    fake_sample->loop_end = 0;
    fake_sample->param = static_cast<unsigned long>(-1);
    // A zero-length block that is still a real address.
    fake_sample->data = trmod_calloc(1);
    if (!fake_sample->data) {
        trmod_set_error("TRMOD : Not enough memory to setup initialization sample");
        std::free(fake_sample);
        fake_sample = nullptr;
        return false;
    }
    return true;
}

// The module playing, as it stands once no tick is under way: a tick restarting its song clears
// `of` for a moment and sets it again.
TRMOD *settled_playing_module() {
    hold_ticks(1);
    TRMOD *const playing = of;
    hold_ticks(0);
    return playing;
}

// The requested order position plus 1 comes from the current one, read under the hold since a
// tick moves it.
template <typename SkipTrk> void request_track(SkipTrk skip_trk_from) {
    set_forbid(-1);
    mi.skip_pos = 1;
    mi.skip_trk = skip_trk_from(mi.trk);
    set_forbid(0);
}

} // namespace

long bpm_timer_count(int bpm) {
    // A BPM of 0 from a damaged file would divide by zero: the slowest rate stands in for it.
    const long ticks_per_minute = std::max(1L, (static_cast<long>(mi.speed_ratio) * 24 * bpm) / 100);
    return TIMER_UNITS_PER_MINUTE / ticks_per_minute;
}

int install_mod(int max_chn) {
    if (mod_init == -1) return 1;
    register_datafile_trmod();
    if (max_chn < 1 || max_chn > TRMOD_MAX_CHANNELS) return -1;
    if (!fake_sample && !setup_fake_sample()) return -1;

    bool failed = false;
    for (int c = 0; c < max_chn; ++c) {
        voice_table[c] = trmod_backend->allocate(fake_sample);
        if (voice_table[c] == -1) {
            failed = true;
            continue;
        }
        ci[c].volume = 0;
        trmod_backend->set_volume(voice_table[c], 0);
        trmod_backend->start(voice_table[c]);
    }
    if (failed) {
        for (int c = 0; c < max_chn; ++c) {
            if (voice_table[c] == -1) continue;
            trmod_backend->deallocate(voice_table[c]);
            voice_table[c] = -1;
        }
        // "TRMOD : ", blank before the colon, is part of the message; callers match it.
        trmod_set_error("TRMOD : Unable to allocate enough voices");
        return -1;
    }

    mi.max_chn = max_chn;
    set_play_flag(mi.is_playing, 0);
    mi.speed_ratio = 100;
    mi.pitch_ratio = 100;
    mod_init = -1;
    std::atexit(remove_mod);
    lock_trmod_mod();
    lock_trmod_player();
    lock_trmod_player2();
    lock_trmod_player3();
    lock_trmod_player4();
    return 1;
}

void remove_mod(void) {
    stop_mod();
    // Nothing to release before a successful install_mod (and atexit may run us a second time).
    if (mod_init != -1) return;
    trmod_backend->remove_timer(mod_interrupt);
    for (int &voice : voice_table) {
        if (voice >= 0) trmod_backend->deallocate(voice);
        voice = -1;
    }
    mod_init = 0;
}

TRMOD *load_mod(const char *filename) {
    // Formats are tried in a fixed order; the 15-sample MOD has no signature and comes last.
    if (detect_trm(filename) == 1) {
        PACKFILE *f = trmod_fopen(filename, "rb");
        if (!f) {
            trmod_set_error("Unable to open %s", filename);
            return nullptr;
        }
        TRMOD *j = load_trm(f);
        trmod_fclose(f);
        return j;
    }
    if (detect_it(filename) == 1) return load_it(filename, 0);
    if (detect_xm(filename) == 1) return load_xm(filename, 0);
    if (detect_s3m(filename) == 1) return load_s3m(filename, 0);
    if (detect_m31(filename) == 1) return load_m(filename, 31);
    if (const int at = detect_unreal_it(filename); at > 0) return load_it(filename, at);
    if (const int at = detect_unreal_xm(filename); at > 0) return load_xm(filename, at);
    if (const int at = detect_unreal_s3m(filename); at > 0) return load_s3m(filename, at);
    if (enable_m15 == -1 && detect_m15(filename) == 1) return load_m(filename, 15);
    trmod_set_error("Unsupported MOD type or unable to open file");
    return nullptr;
}

int get_mod_info(const char *filename, TRMOD_INFO *info) {
    if (!info) return -1;
    if (detect_trm(filename) == 1) {
        // A detected file that does not open again simply falls through to the other formats.
        if (PACKFILE *f = trmod_fopen(filename, "rb")) {
            const int result = get_trm_info(f, info);
            trmod_fclose(f);
            return result;
        }
    }
    if (detect_it(filename) == 1) return get_it_info(filename, 0, info);
    if (detect_xm(filename) == 1) return get_xm_info(filename, 0, info);
    if (detect_s3m(filename) == 1) return get_s3m_info(filename, 0, info);
    if (detect_m31(filename) == 1) return get_m_info(filename, 31, info);
    if (const int at = detect_unreal_it(filename); at > 0) return get_it_info(filename, at, info);
    if (const int at = detect_unreal_xm(filename); at > 0) return get_xm_info(filename, at, info);
    if (const int at = detect_unreal_s3m(filename); at > 0) return get_s3m_info(filename, at, info);
    if (enable_m15 == -1 && detect_m15(filename) == 1) return get_m_info(filename, 15, info);
    trmod_set_error("Unsupported MOD type or unable to open file");
    return -1;
}

void play_mod(TRMOD *j, int loop) {
    if (!j) {
        // The message keeps its wording: callers match it.
        trmod_set_error("Can't play a TRMOD pointer with null value");
        return;
    }
    if (settled_playing_module()) stop_mod();
    // No tick runs while the state is reset and the timer set, so none sees it half done.
    hold_ticks(1);
    mi.flag = j->flag;

    const int c2spd = (mi.flag & TRMOD_FLAG_XM) ? 0 : 8363;
    for (int c = 0; c < TRMOD_MAX_CHANNELS; ++c) {
        reset_channel(ci[c], c2spd);
        if (c < mi.max_chn) ci[c].pan = j->panning[c];
    }

    mi.no_chn = j->no_chn;
    mi.tick = -1;
    mi.pos = 0;
    mi.pat = j->pat_table[0];
    mi.trk = 0;
    mi.bpm = j->bpm;
    mi.tempo = j->tempo;
    mi.global_volume = j->global_volume;
    mi.new_pos = 0;
    mi.new_trk = 0;
    mi.pattern_delay = 0;
    set_play_flag(mi.pause, 0);
    mi.forbid = 0;
    set_play_flag(mi.is_playing, -1);
    mi.loop = is_on(loop) ? -1 : 0;
    of = j;
    trmod_backend->install_timer(mod_interrupt, bpm_timer_count(mi.bpm));
    hold_ticks(0);
}

void stop_mod(void) {
    if (!settled_playing_module()) return;
    set_forbid(-1);
    set_play_flag(mi.is_playing, 0);
    mi.trk = 0;
    silence_channels();
    of = nullptr;
    set_forbid(0);
}

void destroy_mod(TRMOD *j) {
    if (!j) return;
    if (j == settled_playing_module()) stop_mod();
    // A module from a failed load may lack any piece, or hold fewer of them than its counts say.
    std::free(j->si);
    std::free(j->ii);
    if (j->pi) {
        for (int p = 0; p < j->no_pat; ++p) std::free(j->pi[p].ni);
        std::free(j->pi);
    }
    if (j->s) {
        for (int n = 0; n < j->no_sample; ++n) std::free(j->s[n].data);
        std::free(j->s);
    }
    std::free(j);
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
    // The position after INT_MAX would overflow; a position that large ends the song all the same.
    request_track([new_track](int) {
        return new_track < 0 ? 1 : new_track < INT_MAX ? new_track + 1 : INT_MAX;
    });
}

// The volume, speed and pitch change fields and voices that a tick reads and writes: no tick runs
// meanwhile.
void set_mod_volume(int volume) {
    hold_ticks(1);
    mod_volume = std::clamp(volume, 0, 255);
    for (int c = 0; c < mi.max_chn; ++c) {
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

void register_datafile_trmod(void) {
    if (datafile_type_registered == 0) {
        register_datafile_object(DAT_TRMOD, load_trm_datafile, destroy_mod_datafile);
    }
    datafile_type_registered = -1;
}

void destroy_mod_datafile(void *data) {
    destroy_mod(static_cast<TRMOD *>(data));
}

void lock_mod(TRMOD *j) {
    if (!j || !j->s) return;
    for (int n = 0; n < j->no_sample; ++n) lock_sample(&j->s[n]);
}

void lock_trmod_mod(void) {}

void *load_trm_datafile(PACKFILE *f, long size) {
    (void)size;
    if (TRMOD *j = load_trm(f)) return j;
    // Allegro frees parts of the datafile twice when a load hook gives nothing back, so a damaged
    // object becomes an empty module that plays nothing; trmod_error keeps the reason. Only when
    // even that cannot be allocated is there nothing to give.
    return trmod_calloc(sizeof(TRMOD));
}
