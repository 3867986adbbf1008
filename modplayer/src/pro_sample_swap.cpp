#include "pro_sample_swap.h"

#include "engine.h"
#include "song_control.h"
#include "trmod_backend.h"

#include <algorithm>

namespace {

// What each channel's voice plays while the channel's sample is another one.
constexpr int NO_SWAP = 0;
// The voice sits silent after a swap to a sample without a loop, and takes no other until a note.
constexpr int SILENT = -1;
// Otherwise the old sample plus 1, played on to its end.
int playing_on[TRMOD_MAX_CHANNELS];

bool loops(int sample) {
    return (of->si[sample].loop & 1) != 0;
}

// The frames of a sample that the voice moves through in one tick at the channel's pitch.
long long frames_per_tick(const CHANNEL_INFO &c) {
    const long long hz = static_cast<long long>(period2pitch(c.temp_period)) * mi.pitch_ratio / 100;
    return hz * bpm_timer_count(mi.bpm) / TIMER_UNITS_PER_SECOND;
}

// True while the old sample, at `position`, has more to play than this tick takes.
bool before_end(int old, int position, const CHANNEL_INFO &c) {
    const SAMPLE &s = of->s[old];
    const long end = loops(old) ? s.loop_end : s.len;
    return position + frames_per_tick(c) < end;
}

} // namespace

void swap_sample_later(int ch, int smp) {
    CHANNEL_INFO &c = ci[ch];
    c.volume = of->si[smp].volume;
    c.c2spd = of->si[smp].c2spd;
    // Before the channel's first note, or after a note of a sample without sound, no voice plays: the
    // sample is simply the channel's, for its next note. A sample of one frame at most has no sound (a
    // TRM file keeps an empty sample that has a volume as one silent frame).
    const bool sounding = c.period > 0 && of->s[c.sample].len > 1;
    if (sounding && smp != c.sample && playing_on[ch] == NO_SWAP) playing_on[ch] = c.sample + 1;
    c.sample = smp;
}

void swap_sample_at_loop_end(int ch, int voice) {
    const CHANNEL_INFO &c = ci[ch];
    int &on = playing_on[ch];
    // A note starts the channel's sample from its beginning.
    if (c.kick == -1) on = NO_SWAP;
    if (on == NO_SWAP || on == SILENT) return;
    // A voice that ran out of a sample without a loop takes the new loop at once.
    const int position = trmod_backend->get_position(voice);
    if (position >= 0 && before_end(on - 1, position, c)) return;
    if (!loops(c.sample)) {
        trmod_backend->stop(voice);
        on = SILENT;
        return;
    }
    trmod_backend->reallocate(voice, &of->s[c.sample]);
    trmod_backend->set_playmode(voice, PLAYMODE_LOOP);
    trmod_backend->set_position(voice, of->s[c.sample].loop_start);
    trmod_backend->start(voice);
    on = NO_SWAP;
}

void reset_pro_sample_swaps() {
    std::fill(std::begin(playing_on), std::end(playing_on), NO_SWAP);
}
