// trmplay's offline runs: the song once, looping off, through the software voices, either mixed
// into an audio file, traced tick by tick, or only timed.
#ifndef TRMPLAY_OFFLINE_RUN_H
#define TRMPLAY_OFFLINE_RUN_H

#include "trmod.h"

#include <cstdint>
#include <string>
#include <vector>

// How much audio a run made, and whether the song ended or the limit stopped it.
struct SongLength {
    long frames;
    bool ended;
    double seconds() const;
    const char *ended_by() const; // "song-end" or "limit"
    std::string describe() const; // "7.68 seconds, ended: song-end"
};

// Renders to `out_path` at 44100 Hz, 16-bit stereo: WAV, FLAC or Ogg Vorbis by its extension, and
// WAV on standard output ("-"); prints the summary line, naming the output at its end when
// `name_output` is set. Returns the exit status.
int render_to_file(TRMOD *module, const char *out_path, double max_seconds, bool name_output);

// The same run kept in memory: the interleaved stereo frames that render_to_file would write are
// appended to `audio`.
SongLength render_to_memory(TRMOD *module, double max_seconds, std::vector<std::int16_t> &audio);

// Prints one line per tick: order, row, tick, speed and BPM, then for each channel the sample,
// volume, pan and frequency last handed to its voice. Returns the exit status.
int trace_ticks(TRMOD *module, double max_seconds);

// The length of the song as a render would make it, without mixing any audio.
SongLength measure_song(TRMOD *module, double max_seconds);

#endif
