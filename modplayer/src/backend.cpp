// The default voice and timer table: straight calls into Allegro.
#include "trmod_backend.h"

namespace {

// Allegro's install_int_ex takes its count as an int, so the table's long count is narrowed here.
int allegro_install_timer(void (*proc)(void), long count) {
    return install_int_ex(proc, count);
}

} // namespace

const TRMOD_BACKEND trmod_allegro_backend = {
    allocate_voice,      deallocate_voice,      reallocate_voice, voice_start,        voice_stop,
    voice_set_frequency, voice_set_volume,      voice_set_pan,    voice_set_position, voice_get_position,
    voice_set_playmode,  allegro_install_timer, remove_int,
};

// Starts at the Allegro table, so voice calls work before any trmod_set_backend.
const TRMOD_BACKEND *trmod_backend = &trmod_allegro_backend;

void trmod_set_backend(const TRMOD_BACKEND *backend) {
    // Null restores the Allegro table, so trmod_backend is never null.
    trmod_backend = backend ? backend : &trmod_allegro_backend;
}

const TRMOD_BACKEND_EXTRAS *trmod_backend_extras = nullptr;

// Unlike the backend, extras have no default: null leaves them unset.
void trmod_set_backend_extras(const TRMOD_BACKEND_EXTRAS *extras) {
    trmod_backend_extras = extras;
}
