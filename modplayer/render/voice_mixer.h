// The mixing loops of one software voice: resampling with linear interpolation, loops, filter, gains.
#ifndef TRMOD_RENDER_VOICE_MIXER_H
#define TRMOD_RENDER_VOICE_MIXER_H

#include "resonant_filter.h"

#include <allegro.h>

#include <cstdint>

namespace trmod_render {

// Positions and steps are frames in 32.32 fixed point: exact enough that a tone keeps its pitch
// over a whole song, and one addition per output frame.
constexpr int FRAC_BITS = 32;

// Where one voice stands, in the form the mixing loops want it.
struct MixState {
    const SAMPLE *sample;
    std::int64_t pos;  // current frame, 32.32
    std::int64_t step; // sample frames per output frame, 32.32
    int left_gain;     // output = sample value * gain / 32768, at most 16384
    int right_gain;
    int playmode;  // Allegro PLAYMODE_ bits; PLAYMODE_BACKWARD is not supported
    bool backward; // going down inside a ping-pong loop
    bool ended;    // a one-shot ran off its end
    // When on, the resampled levels go through it before the gains.
    VoiceFilter filter;
};

// The step for a voice at `frequency` Hz on an output of `rate` Hz (negative frequencies count as 0).
std::int64_t mix_step(int frequency, int rate);

// Linear pan law with Allegro's per-voice scale for up to eight voices: a voice at volume 255 panned
// fully to one side reaches half of full scale there; centred, a quarter on each side.
void mix_gains(int volume, int pan, int &left, int &right);

// Whether the voice plays its sample once and stands at or beyond its end (a voice on an empty
// sample always does).
bool past_end(const MixState &v);

// Moves the voice `frames` output frames on and, with `acc` (interleaved stereo sums), adds its sound
// there. A one-shot that runs off its end is marked ended and leaves the rest of `acc` alone.
void run_voice(MixState &v, std::int32_t *acc, long frames);

// Clamps `count` sums to 16 bits: a sum too loud saturates instead of wrapping round.
void saturate(const std::int32_t *sums, std::int16_t *out, long count);

} // namespace trmod_render

#endif
