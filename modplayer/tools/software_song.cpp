#include "software_song.h"

#include <algorithm>

SoftwareSong::SoftwareSong(TRMOD *module) : renderer_(SONG_RATE) {
    // One voice per channel; a module without channels still gets one, so install succeeds. An IT
    // module gets every voice: the notes its new-note actions keep sounding need voices of their own.
    install_mod((module->flag & TRMOD_FLAG_IT) ? TRMOD_MAX_CHANNELS
                                               : std::clamp(module->no_chn, 1, TRMOD_MAX_CHANNELS));
    play_mod(module, 0);
}

SoftwareSong::~SoftwareSong() {
    // The voices belong to the software mixer: give them back before it goes.
    remove_mod();
}

bool SoftwareSong::tick(std::vector<std::int16_t> *out) {
    renderer_.step(out);
    return is_mod_playing() == -1;
}
