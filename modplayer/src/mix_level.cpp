#include "mix_level.h"

#include "s3m_header_extras.h"

#include <algorithm>
#include <cmath>

namespace {

// Up to four channels mix at three quarters of full volume: a voice at full volume panned to one
// side gives half the output's range there, so two such voices a side leave a quarter of headroom.
// More channels share the range: the level falls with the square root of their number, as the
// loudness of unrelated voices adds up.
constexpr double FOUR_CHANNEL_LEVEL = 0.75;
constexpr int FEWEST_SHARING = 4;
// Scream Tracker 3's master volume: 48 is its usual setting and mixes at the level above; it counts
// no lower than 16, 0 stands for 48, and a mono song mixes at 8/11 of it (one channel of output
// carries every voice).
constexpr int USUAL_MASTER = 48;
constexpr int LOWEST_MASTER = 16;
constexpr int MASTER_BITS = 0x7F;
constexpr int STEREO_BIT = 0x80;

double s3m_master_factor(const TRMOD *j) {
    const S3mHeaderExtras *extras = s3m_header_extras_of(j);
    if (!extras) return 1.0;
    int master = extras->master_volume & MASTER_BITS;
    master = master == 0 ? USUAL_MASTER : std::max(master, LOWEST_MASTER);
    double factor = static_cast<double>(master) / USUAL_MASTER;
    if ((extras->master_volume & STEREO_BIT) == 0) factor = factor * 8 / 11;
    return factor;
}

} // namespace

int tracker_mix_gain(const TRMOD *j) {
    const int channels = std::max(j->no_chn, FEWEST_SHARING);
    double gain = FOUR_CHANNEL_LEVEL * std::sqrt(static_cast<double>(FEWEST_SHARING) / channels);
    if (j->flag & TRMOD_FLAG_S3M) gain *= s3m_master_factor(j);
    return static_cast<int>(std::lround(256 * gain));
}
