// A voice is mixed in sweeps: each sweep runs, without a look at loop state, up to the last output
// frame whose two interpolation frames both lie inside the part of the sample being played. Only
// the frames at a loop point or at the sample's end take the slow path, once per pass.
#include "voice_mixer.h"

#include <algorithm>

namespace trmod_render {

namespace {

constexpr std::int64_t ONE = std::int64_t{1} << FRAC_BITS;
// Samples are cut to this many frames so that positions and steps never overflow.
constexpr std::int64_t MAX_FRAMES = std::int64_t{1} << 30;
constexpr std::int64_t MAX_FREQUENCY = std::int64_t{1} << 24;
// Fraction bits of the interpolation weight: the product with a 17-bit difference fits an int.
constexpr int WEIGHT_BITS = 15;

// Allegro's sample data is unsigned; the mix works on signed 16-bit values.
inline int value(std::uint8_t x) {
    return (static_cast<int>(x) - 128) * 256;
}
inline int value(std::uint16_t x) {
    return static_cast<int>(x) - 32768;
}

inline int interpolate(int a, int b, std::int64_t pos) {
    const int weight = static_cast<int>(pos >> (FRAC_BITS - WEIGHT_BITS)) & ((1 << WEIGHT_BITS) - 1);
    return a + (((b - a) * weight) >> WEIGHT_BITS);
}

template <bool Mix> inline void emit(std::int32_t *acc, int s, int left, int right) {
    if constexpr (Mix) {
        acc[0] += (s * left) >> 16;
        acc[1] += (s * right) >> 16;
    }
}

// The frames a voice plays, from its sample and play mode, in 32.32 positions.
struct Bounds {
    std::int64_t len;
    std::int64_t loop_start, loop_end; // inside the sample, start below end, when looping
    bool loop, bidir;
};

Bounds bounds_of(const MixState &v) {
    Bounds b{};
    const SAMPLE *s = v.sample;
    if (!s || !s->data) return b;
    const std::int64_t len = static_cast<std::int64_t>(std::min<unsigned long>(s->len, MAX_FRAMES));
    const std::int64_t loop_end = std::min<std::int64_t>(s->loop_end, len);
    const std::int64_t loop_start = std::min<std::int64_t>(s->loop_start, len);
    b.len = len * ONE;
    // A loop that holds no frame plays as a one-shot rather than spinning on nothing.
    b.loop = (v.playmode & PLAYMODE_LOOP) && loop_end > loop_start;
    b.bidir = b.loop && (v.playmode & PLAYMODE_BIDIR);
    b.loop_start = loop_start * ONE;
    b.loop_end = loop_end * ONE;
    return b;
}

// Output frames until a position moving by `step` has covered `distance` (> 0), at most `limit`.
long frames_to_cover(std::int64_t distance, std::int64_t step, long limit) {
    if (step <= 0) return limit;
    return static_cast<long>(std::min<std::int64_t>((distance + step - 1) / step, limit));
}

// The inner loop: `n` frames with both interpolation frames known to be inside the data.
template <typename T, bool Mix, bool Down>
std::int64_t sweep(const T *d, std::int64_t pos, std::int64_t step, std::int32_t *acc, long n, int left,
                   int right) {
    const std::int64_t delta = Down ? -step : step;
    if constexpr (!Mix) {
        (void)d;
        (void)acc;
        (void)left;
        (void)right;
        return pos + delta * n;
    } else {
        for (long k = 0; k < n; ++k) {
            const std::int64_t i = pos >> FRAC_BITS;
            const int s = interpolate(value(d[i]), value(d[i + 1]), pos);
            acc[2 * k] += (s * left) >> 16;
            acc[2 * k + 1] += (s * right) >> 16;
            pos += delta;
        }
        return pos;
    }
}

// Frames mixed by one round of a play mode; 0 when the round only moved the position.
template <typename T, bool Mix>
long one_shot(MixState &v, const T *d, const Bounds &b, std::int32_t *acc, long n) {
    if (v.pos >= b.len) {
        v.ended = true;
        return n;
    }
    const std::int64_t last = b.len - ONE;
    if (v.pos < last) {
        const long done = frames_to_cover(last - v.pos, v.step, n);
        v.pos = sweep<T, Mix, false>(d, v.pos, v.step, acc, done, v.left_gain, v.right_gain);
        return done;
    }
    // The last frame has nothing after it to lean towards.
    emit<Mix>(acc, value(d[last >> FRAC_BITS]), v.left_gain, v.right_gain);
    v.pos += v.step;
    return 1;
}

// Brings a position that has passed a loop point back into the loop; false when it had not. A
// ping-pong position that passes one end is mirrored back (several times over when a step is
// longer than the loop).
bool fold(MixState &v, const Bounds &b) {
    if (!b.loop) return false;
    if (!b.bidir) {
        if (v.pos < b.loop_end) return false;
        v.pos = b.loop_start + (v.pos - b.loop_start) % (b.loop_end - b.loop_start);
        return true;
    }
    const std::int64_t top = b.loop_end - ONE;
    const std::int64_t bottom = b.loop_start;
    const std::int64_t span = top - bottom;
    if (v.backward && (span == 0 || v.pos > top)) {
        v.backward = false;
        return true;
    }
    if (!v.backward && v.pos > top) {
        if (span == 0) {
            v.pos = top;
            return true;
        }
        const std::int64_t q = (v.pos - top) % (2 * span);
        v.backward = q <= span;
        v.pos = v.backward ? top - q : bottom + (q - span);
        return true;
    }
    if (v.backward && v.pos < bottom) {
        const std::int64_t q = (bottom - v.pos) % (2 * span);
        v.backward = q > span;
        v.pos = v.backward ? top - (q - span) : bottom + q;
        return true;
    }
    return false;
}

template <typename T, bool Mix>
long forward_loop(MixState &v, const T *d, const Bounds &b, std::int32_t *acc, long n) {
    if (fold(v, b)) return 0;
    const std::int64_t last = b.loop_end - ONE;
    if (v.pos < last) {
        const long done = frames_to_cover(last - v.pos, v.step, n);
        v.pos = sweep<T, Mix, false>(d, v.pos, v.step, acc, done, v.left_gain, v.right_gain);
        return done;
    }
    // The loop's last frame leans towards its first.
    const int s = interpolate(value(d[last >> FRAC_BITS]), value(d[b.loop_start >> FRAC_BITS]), v.pos);
    emit<Mix>(acc, s, v.left_gain, v.right_gain);
    v.pos += v.step;
    return 1;
}

// Ping-pong between the first and the last frame of the loop; each is played once per turn.
template <typename T, bool Mix>
long ping_pong(MixState &v, const T *d, const Bounds &b, std::int32_t *acc, long n) {
    if (fold(v, b)) return 0;
    const std::int64_t top = b.loop_end - ONE;
    const std::int64_t bottom = b.loop_start;
    if (v.pos == top) {
        const int s = value(d[top >> FRAC_BITS]);
        if (top == bottom) {
            // A one-frame loop holds that frame.
            if constexpr (Mix) {
                for (long k = 0; k < n; ++k) emit<Mix>(acc + 2 * k, s, v.left_gain, v.right_gain);
            }
            return n;
        }
        // The turn: the last frame has no partner on either side.
        emit<Mix>(acc, s, v.left_gain, v.right_gain);
        v.pos += v.backward ? -v.step : v.step;
        return 1;
    }
    if (!v.backward) {
        const long done = frames_to_cover(top - v.pos, v.step, n);
        v.pos = sweep<T, Mix, false>(d, v.pos, v.step, acc, done, v.left_gain, v.right_gain);
        return done;
    }
    const long done =
        v.step > 0 ? static_cast<long>(std::min<std::int64_t>((v.pos - bottom) / v.step + 1, n)) : n;
    v.pos = sweep<T, Mix, true>(d, v.pos, v.step, acc, done, v.left_gain, v.right_gain);
    return done;
}

template <typename T, bool Mix> void run(MixState &v, const T *d, std::int32_t *acc, long n) {
    const Bounds b = bounds_of(v);
    if (!b.bidir) v.backward = false;
    while (n > 0 && !v.ended) {
        const long done = !b.loop   ? one_shot<T, Mix>(v, d, b, acc, n)
                          : b.bidir ? ping_pong<T, Mix>(v, d, b, acc, n)
                                    : forward_loop<T, Mix>(v, d, b, acc, n);
        n -= done;
        if constexpr (Mix) acc += 2 * done;
    }
    // The position a caller reads is inside the loop, or the one-shot has ended.
    while (fold(v, b)) {
    }
    if (!b.loop && v.pos >= b.len) v.ended = true;
}

template <typename T> void run_width(MixState &v, std::int32_t *acc, long frames) {
    const T *d = v.sample ? static_cast<const T *>(v.sample->data) : nullptr;
    if (acc && (v.left_gain != 0 || v.right_gain != 0)) {
        run<T, true>(v, d, acc, frames);
    } else {
        run<T, false>(v, d, nullptr, frames);
    }
}

} // namespace

std::int64_t mix_step(int frequency, int rate) {
    const std::int64_t f = std::clamp<std::int64_t>(frequency, 0, MAX_FREQUENCY);
    return ((f << FRAC_BITS) + rate / 2) / rate;
}

void mix_gains(int volume, int pan, int &left, int &right) {
    const int v = std::clamp(volume, 0, 255);
    const int p = std::clamp(pan, 0, 255);
    left = v * (255 - p) * 32768 / (255 * 255);
    right = v * p * 32768 / (255 * 255);
}

bool past_end(const MixState &v) {
    const Bounds b = bounds_of(v);
    return !b.loop && v.pos >= b.len;
}

void run_voice(MixState &v, std::int32_t *acc, long frames) {
    if (v.ended || frames <= 0) return;
    if (v.sample && v.sample->bits == 16) {
        run_width<std::uint16_t>(v, acc, frames);
    } else {
        run_width<std::uint8_t>(v, acc, frames);
    }
}

} // namespace trmod_render
