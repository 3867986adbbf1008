// trmplay's live play: the song through Allegro's sound, with a status line and keys.
#ifndef TRMPLAY_LIVE_PLAY_H
#define TRMPLAY_LIVE_PLAY_H

#include "trmod.h"

// Plays `module` once through Allegro's sound until its end or until the listener quits.
// Allegro's system driver must be installed (a display or a console). Returns the exit status.
int play_live(TRMOD *module);

#endif
