// The tick routine that play_mod installs on the timer.
#include "trmod.h"

// Rows, effects and voice updates are driven from here once the sequencer is built; until then a
// tick changes nothing, so an installed timer is harmless.
void mod_interrupt(void) {}

void lock_trmod_player(void) {}
