// Final volume and pan of a channel's voice.
#include "player.h"

#include "trmod.h"

#include <algorithm>

int calc_volume(int ch) {
    const CHANNEL_INFO &c = ci[ch];
    // 64 x 64 x 32768 >> 19 = 256, then 256 x 255 x 64 >> 14 = 255: every factor at its maximum.
    const long v = (static_cast<long>(c.temp_volume) * mi.global_volume * c.fade_volume) >> 19;
    return static_cast<int>((v * mod_volume * c.volenv.value) >> 14);
}

int calc_pan(int ch) {
    const CHANNEL_INFO &c = ci[ch];
    const int d = c.panenv.value - 32;
    const int p = c.temp_pan;
    // The envelope moves the pan towards the nearer edge in proportion to the room left there.
    const int result = p >= 128 ? p + (256 - p) * d / 32 : p + p * d / 32;
    return std::clamp(result, 0, 255);
}

void lock_trmod_player2(void) {}
