// Installation and voices: the player takes its voices from Allegro once, each holding a silent
// sample until a note needs it, and gives them back when it is removed.
#include "trmod.h"

#include "engine.h"
#include "error.h"
#include "module_record.h"
#include "trmod_backend.h"

#include <cstdlib>

namespace {

bool setup_fake_sample() {
    fake_sample = static_cast<SAMPLE *>(trmod_calloc(sizeof(SAMPLE)));
    if (!fake_sample) {
        trmod_set_error("Unable to setup initialization sample");
        return false;
    }
    // A zero-length block that is still a real address.
    if (!make_empty_sample(*fake_sample)) {
        trmod_set_error("TRMOD : Not enough memory to setup initialization sample");
        std::free(fake_sample);
        fake_sample = nullptr;
        return false;
    }
    return true;
}

} // namespace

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
