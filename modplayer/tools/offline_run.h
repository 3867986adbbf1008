// trmplay's offline runs: the song once, looping off, through the software voices, either mixed
// into an audio file or traced tick by tick.
#ifndef TRMPLAY_OFFLINE_RUN_H
#define TRMPLAY_OFFLINE_RUN_H

#include "trmod.h"

// Renders to `out_path` at 44100 Hz, 16-bit stereo: WAV, FLAC or Ogg Vorbis by its extension, and
// WAV on standard output ("-"); prints the summary line. Returns the exit status.
int render_to_file(TRMOD *module, const char *out_path, double max_seconds);

// Prints one line per tick: order, row, tick, speed and BPM, then for each channel the sample,
// volume, pan and frequency last handed to its voice. Returns the exit status.
int trace_ticks(TRMOD *module, double max_seconds);

#endif
