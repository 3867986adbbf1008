// S3M effects and the volume column.
#include "trmod.h"

void lock_trmod_player3(void) {}
