// The play state and the library's switches, with their start values.
#include "trmod.h"

TRMOD *of = nullptr;
MUSIC_INFO mi;
// One channel state per channel number; engine routines index it by ch, which stays below 64.
CHANNEL_INFO ci[TRMOD_MAX_CHANNELS];
// Every one of the 64 entries starts at -1.
int voice_table[TRMOD_MAX_CHANNELS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
SAMPLE *fake_sample = nullptr;
int mod_init = 0;
int mod_volume = 255;
int enable_lasttrk_loop = -1;
// find_m15 detects 15-sample MODs only when this is -1, so that detection starts switched off.
int enable_m15 = 0;
int fast_loading = -1;
