/*
 * Loads a module file and renders it into memory, or returns only the loader's error when the load
 * fails.
 */
#include "rendered_song.h"

#include "loaded_module.h"

RenderedSong render_song(const std::string &path, double max_seconds) {
    Module module(load_mod(path.c_str()));
    if (!module) return {trmod_error, {}, {0, false}};
    RenderedSong song;
    song.length = render_to_memory(module.get(), max_seconds, song.audio);
    return song;
}
