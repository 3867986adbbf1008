// Allegro's load_datafile trusts every count and size in the file and crashes on a datafile that
// is cut short or damaged. This walks the file first and says whether every object is whole.
#pragma once

// True when the datafile at `path` opens and every object, nested datafile and property lies
// within the file, and the standard objects (bitmaps, sprites, samples, palettes, fonts, MIDI)
// hold as many bytes as their own headers promise.
bool datafile_is_whole(const char *path);
