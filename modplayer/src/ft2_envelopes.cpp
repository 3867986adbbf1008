// FastTracker 2's envelopes, played under the tracker rule book: an envelope is a tick position that
// moves on by one each tick, its value read from the points around it. The loop and the sustain act
// only where the position meets their points exactly, so a position set past them (Lxx) runs on.
#include "engine.h"

#include "xm_envelope.h"

#include <algorithm>

namespace {

// Not an instrument's flag: the channel's pan envelope reached its sustain point with the key held,
// and FastTracker 2 keeps it there for the rest of the note, key-off or not.
constexpr int ENV_HELD_FOR_GOOD = 0x100;
// Not an instrument's flag either: the position moved past the sustain point with the key held.
constexpr int ENV_PAST_SUSTAIN = 0x200;

int value_at(const ENVELOPE_INFO &e, int position) {
    const int last = e.points - 1;
    int next = 0;
    while (next < last && e.x[next] < position) ++next;
    if (next == 0 || position >= e.x[next]) return e.y[next];
    return interpolate(position, e.x[next - 1], e.x[next], e.y[next - 1], e.y[next]);
}

void process_ft2_envelope(ENVELOPE_INFO *env, int default_value, int keyoff, bool pan) {
    ENVELOPE_INFO &e = *env;
    e.value = default_value;
    if (e.points <= 0 || (e.flag & ENV_ON) == 0) return;
    e.points = std::min(e.points, MAX_ENVELOPE_POINTS);
    const bool released = keyoff != 0;
    // The position went just past the sustain point on the tick before; the key held, or released on
    // the row's first tick, takes it back to the point. A key released on a later tick (Kxx, a delayed
    // key-off) lets it run on at once.
    const bool held = (e.flag & ENV_PAST_SUSTAIN) && e.pos == e.x[e.env_sustain_end] + 1;
    if (held && (!released || mi.tick == 0 || (e.flag & ENV_HELD_FOR_GOOD))) e.pos = e.x[e.env_sustain_start];
    e.flag &= ~ENV_PAST_SUSTAIN;
    // Point values above 64 (a damaged file) would push the voice past its full volume.
    e.value = std::clamp(value_at(e, e.pos), 0, 64);
    if (e.flag & ENV_HELD_FOR_GOOD) return;

    int position = e.pos + 1;
    // A sustain point on the loop's end lets the loop go once the key is released.
    const bool escapes_loop = (e.flag & ENV_SUSTAIN) && released && e.env_sustain_end == e.env_loop_end;
    if ((e.flag & ENV_LOOP) && position == e.x[e.env_loop_end] && !escapes_loop)
        position = e.x[e.env_loop_start];
    if ((e.flag & ENV_SUSTAIN) && !released) {
        if (position == e.x[e.env_sustain_end] + 1) {
            e.flag |= ENV_PAST_SUSTAIN;
            if (pan) e.flag |= ENV_HELD_FOR_GOOD;
        }
    } else {
        position = std::min(position, e.x[e.points - 1]);
    }
    e.pos = position;
}

} // namespace

void process_ft2_envelopes(CHANNEL_INFO &c) {
    // A channel playing an instrument the song lacks has no envelopes: their positions stand where
    // they were, for a later note that plays on without an instrument number.
    if (c.instrument >= of->no_instrument) return;
    process_ft2_envelope(&c.volenv, 64, c.keyoff, false);
    process_ft2_envelope(&c.panenv, 32, c.keyoff, true);
}

void set_ft2_envelope_position(CHANNEL_INFO &c, int position) {
    c.volenv.pos = position;
    c.volenv.flag &= ~ENV_PAST_SUSTAIN;
    // FastTracker 2 moves the pan envelope along only when the volume envelope has a sustain point.
    if (c.volenv.flag & ENV_SUSTAIN) c.panenv.pos = position;
}
