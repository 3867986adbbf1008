// XM note handling, envelopes and XM effects.
#include "trmod.h"

void lock_trmod_player4(void) {}
