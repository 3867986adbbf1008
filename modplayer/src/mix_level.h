// The level the trackers mix a song at: a factor on every voice volume, from the song's channel
// count and, for S3M, the master volume of its header.
#ifndef TRMOD_MIX_LEVEL_H
#define TRMOD_MIX_LEVEL_H

#include "trmod.h"

// The voice volume factor of j in 256ths.
int tracker_mix_gain(const TRMOD *j);

#endif
