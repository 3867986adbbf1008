// A module file rendered in memory once, as `trmplay --render` renders it: the audio the tests
// measure against another player's render of the same file.
#ifndef TRMOD_TESTS_RENDERED_SONG_H
#define TRMOD_TESTS_RENDERED_SONG_H

#include "offline_run.h"

#include <cstdint>
#include <string>
#include <vector>

struct RenderedSong {
    std::string error; // the loader's message when the file did not load; then nothing else is set
    std::vector<std::int16_t> audio; // interleaved stereo frames at 44100 Hz
    SongLength length;
};

// Loads the module file and renders it at 44100 Hz to its end or to `max_seconds` of audio.
RenderedSong render_song(const std::string &path, double max_seconds);

#endif
