// trmplay FILE...: the files played live one after another.
#ifndef TRMPLAY_PLAYLIST_H
#define TRMPLAY_PLAYLIST_H

#include <vector>

// Plays the files in order; Enter and Backspace move to the next and the previous file, q quits.
// A file that does not load is reported and skipped in the direction of travel. With `loop` the
// list starts again after its last file (and Backspace on the first goes to the last). Returns 1
// when any file failed or no sound could be installed, else 0.
int play_list(const std::vector<const char *> &files, bool loop);

#endif
