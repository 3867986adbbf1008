// trmplay's live play: the song mixed on the software voices, as a render mixes it, and played
// through an Allegro audio stream, with a status line and keys.
#ifndef TRMPLAY_LIVE_PLAY_H
#define TRMPLAY_LIVE_PLAY_H

#include "trmod.h"

// What ended a song played live.
enum class LiveEnd { song_end, next_file, previous_file, quit, no_sound };

// The keys, for the line that introduces them.
extern const char LIVE_KEYS[];

// Plays `module` once through Allegro's sound until its end or a key that leaves it. Allegro's
// system driver must be installed (a display or a console). The sound is installed for the song
// and removed after it; when it cannot be, the reason is reported and the answer is no_sound.
LiveEnd play_live(TRMOD *module);

#endif
