// A voice is mixed in sweeps: each sweep runs, without a look at loop state, up to the last output
// frame whose two interpolation frames both lie inside the part of the sample being played. Only
// the frames at a loop point or at the sample's end take the slow path, once per pass.
#include "voice_mixer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trmod_render {

namespace {

constexpr std::int64_t ONE = std::int64_t{1} << FRAC_BITS;
// Samples are cut to this many frames so that positions and steps never overflow.
constexpr std::int64_t MAX_FRAMES = std::int64_t{1} << 30;
constexpr std::int64_t MAX_FREQUENCY = std::int64_t{1} << 24;
// Fraction bits of the interpolation weight: a level times a weight, and the sum of two such
// products, fit 32 bits, and a weight and its complement each fit a signed 16-bit lane.
constexpr int WEIGHT_BITS = 14;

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

// What a mixing loop does with the levels it reads: nothing (only the position moves), add them to the
// sums with the voice's gains, or pass them through the voice's filter before the gains.
enum class Output { Skip, Gains, Filtered };

template <Output O> inline void emit(MixState &v, std::int32_t *acc, int s) {
    if constexpr (O == Output::Gains) {
        acc[0] += (s * v.left_gain) >> 15;
        acc[1] += (s * v.right_gain) >> 15;
    } else if constexpr (O == Output::Filtered) {
        // A resonant filter goes past the 16-bit range: its products with the gains take 64 bits.
        const std::int64_t y = filter_level(v.filter, s);
        acc[0] += static_cast<std::int32_t>((y * v.left_gain) >> 15);
        acc[1] += static_cast<std::int32_t>((y * v.right_gain) >> 15);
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

inline std::uint32_t low_bits(std::int64_t pos) {
    return static_cast<std::uint32_t>(pos);
}

#if defined(__SSE2__)
// The frame pairs (i, i + 1) at four positions as eight signed 16-bit levels: a0 b0 a1 b1 ...
inline __m128i load_pairs(const std::uint8_t *d, std::int64_t pos, std::int64_t delta) {
    std::uint64_t packed = 0;
    for (int j = 0; j < 4; ++j) {
        std::uint16_t pair;
        std::memcpy(&pair, d + ((pos + j * delta) >> FRAC_BITS), sizeof pair);
        packed |= static_cast<std::uint64_t>(pair) << (16 * j);
    }
    const __m128i words =
        _mm_unpacklo_epi8(_mm_set_epi64x(0, static_cast<long long>(packed)), _mm_setzero_si128());
    return _mm_slli_epi16(_mm_sub_epi16(words, _mm_set1_epi16(128)), 8);
}

inline __m128i load_pairs(const std::uint16_t *d, std::int64_t pos, std::int64_t delta) {
    std::int32_t pairs[4];
    for (int j = 0; j < 4; ++j) std::memcpy(&pairs[j], d + ((pos + j * delta) >> FRAC_BITS), sizeof pairs[j]);
    const __m128i v = _mm_setr_epi32(pairs[0], pairs[1], pairs[2], pairs[3]);
    return _mm_xor_si128(v, _mm_set1_epi16(static_cast<short>(0x8000)));
}
#endif

// The inner loop: `n` frames with both interpolation frames known to be inside the data, resampled
// and added to the sums. With the gains alone, four frames at a time where the processor has SSE2:
// the interpolation a + (b - a) * w as a * (1 - w) + b * w, and both gains, each in one
// multiply-add of 16-bit lanes. Through the filter, one at a time: each output needs the one before.
template <typename T, Output O, bool Down> void sweep(MixState &v, const T *d, std::int32_t *acc, long n) {
    const std::int64_t delta = Down ? -v.step : v.step;
    if constexpr (O == Output::Skip) {
        (void)d;
        (void)acc;
        v.pos += delta * n;
    } else if constexpr (O == Output::Filtered) {
        for (long k = 0; k < n; ++k) {
            const std::int64_t i = v.pos >> FRAC_BITS;
            emit<O>(v, acc + 2 * k, interpolate(value(d[i]), value(d[i + 1]), v.pos));
            v.pos += delta;
        }
    } else {
        std::int64_t pos = v.pos;
        const int left = v.left_gain;
        const int right = v.right_gain;
        long k = 0;
#if defined(__SSE2__)
        const __m128i quad_delta = _mm_set1_epi32(static_cast<int>(low_bits(4 * delta)));
        const __m128i whole = _mm_set1_epi32(1 << WEIGHT_BITS);
        const __m128i gains = _mm_setr_epi16(static_cast<short>(left), 0, static_cast<short>(right), 0,
                                             static_cast<short>(left), 0, static_cast<short>(right), 0);
        __m128i frac = _mm_setr_epi32(
            static_cast<int>(low_bits(pos)), static_cast<int>(low_bits(pos + delta)),
            static_cast<int>(low_bits(pos + 2 * delta)), static_cast<int>(low_bits(pos + 3 * delta)));
        for (; k + 4 <= n; k += 4) {
            const __m128i levels = load_pairs(d, pos, delta);
            const __m128i w = _mm_srli_epi32(frac, 32 - WEIGHT_BITS);
            const __m128i weights = _mm_or_si128(_mm_sub_epi32(whole, w), _mm_slli_epi32(w, 16));
            const __m128i s = _mm_srai_epi32(_mm_madd_epi16(levels, weights), WEIGHT_BITS);
            // s0 s0 s1 s1 s2 s2 s3 s3, then each level twice over for its left and right gain.
            const __m128i doubled = _mm_unpacklo_epi16(_mm_packs_epi32(s, s), _mm_packs_epi32(s, s));
            __m128i *out = reinterpret_cast<__m128i *>(acc + 2 * k);
            const __m128i first = _mm_madd_epi16(_mm_unpacklo_epi32(doubled, doubled), gains);
            const __m128i second = _mm_madd_epi16(_mm_unpackhi_epi32(doubled, doubled), gains);
            _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), _mm_srai_epi32(first, 15)));
            _mm_storeu_si128(out + 1, _mm_add_epi32(_mm_loadu_si128(out + 1), _mm_srai_epi32(second, 15)));
            frac = _mm_add_epi32(frac, quad_delta);
            pos += 4 * delta;
        }
#endif
        for (; k < n; ++k) {
            const std::int64_t i = pos >> FRAC_BITS;
            const int s = interpolate(value(d[i]), value(d[i + 1]), pos);
            acc[2 * k] += (s * left) >> 15;
            acc[2 * k + 1] += (s * right) >> 15;
            pos += delta;
        }
        v.pos = pos;
    }
}

// Frames mixed by one round of a play mode; 0 when the round only moved the position.
template <typename T, Output O>
long one_shot(MixState &v, const T *d, const Bounds &b, std::int32_t *acc, long n) {
    if (v.pos >= b.len) {
        v.ended = true;
        return n;
    }
    const std::int64_t last = b.len - ONE;
    if (v.pos < last) {
        const long done = frames_to_cover(last - v.pos, v.step, n);
        sweep<T, O, false>(v, d, acc, done);
        return done;
    }
    // The last frame has nothing after it to lean towards.
    emit<O>(v, acc, value(d[last >> FRAC_BITS]));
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

template <typename T, Output O>
long forward_loop(MixState &v, const T *d, const Bounds &b, std::int32_t *acc, long n) {
    if (fold(v, b)) return 0;
    const std::int64_t last = b.loop_end - ONE;
    if (v.pos < last) {
        const long done = frames_to_cover(last - v.pos, v.step, n);
        sweep<T, O, false>(v, d, acc, done);
        return done;
    }
    // The loop's last frame leans towards its first.
    const int s = interpolate(value(d[last >> FRAC_BITS]), value(d[b.loop_start >> FRAC_BITS]), v.pos);
    emit<O>(v, acc, s);
    v.pos += v.step;
    return 1;
}

// Ping-pong between the first and the last frame of the loop; each is played once per turn.
template <typename T, Output O>
long ping_pong(MixState &v, const T *d, const Bounds &b, std::int32_t *acc, long n) {
    if (fold(v, b)) return 0;
    const std::int64_t top = b.loop_end - ONE;
    const std::int64_t bottom = b.loop_start;
    if (v.pos == top) {
        const int s = value(d[top >> FRAC_BITS]);
        if (top == bottom) {
            // A one-frame loop holds that frame.
            if constexpr (O != Output::Skip) {
                for (long k = 0; k < n; ++k) emit<O>(v, acc + 2 * k, s);
            }
            return n;
        }
        // The turn: the last frame has no partner on either side.
        emit<O>(v, acc, s);
        v.pos += v.backward ? -v.step : v.step;
        return 1;
    }
    if (!v.backward) {
        const long done = frames_to_cover(top - v.pos, v.step, n);
        sweep<T, O, false>(v, d, acc, done);
        return done;
    }
    const long done =
        v.step > 0 ? static_cast<long>(std::min<std::int64_t>((v.pos - bottom) / v.step + 1, n)) : n;
    sweep<T, O, true>(v, d, acc, done);
    return done;
}

template <typename T, Output O> void run(MixState &v, const T *d, std::int32_t *acc, long n) {
    const Bounds b = bounds_of(v);
    if (!b.bidir) v.backward = false;
    while (n > 0 && !v.ended) {
        const long done = !b.loop   ? one_shot<T, O>(v, d, b, acc, n)
                          : b.bidir ? ping_pong<T, O>(v, d, b, acc, n)
                                    : forward_loop<T, O>(v, d, b, acc, n);
        n -= done;
        if constexpr (O != Output::Skip) acc += 2 * done;
    }
    // The position a caller reads is inside the loop, or the one-shot has ended.
    while (fold(v, b)) {
    }
    if (!b.loop && v.pos >= b.len) v.ended = true;
}

template <typename T> void run_width(MixState &v, std::int32_t *acc, long frames) {
    const T *d = v.sample ? static_cast<const T *>(v.sample->data) : nullptr;
    if (acc && v.filter.on) {
        // Even at volume 0, so that the filter's memory follows what the voice plays.
        run<T, Output::Filtered>(v, d, acc, frames);
    } else if (acc && (v.left_gain != 0 || v.right_gain != 0)) {
        run<T, Output::Gains>(v, d, acc, frames);
    } else {
        run<T, Output::Skip>(v, d, nullptr, frames);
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
    left = v * (255 - p) * 16384 / (255 * 255);
    right = v * p * 16384 / (255 * 255);
}

bool past_end(const MixState &v) {
    const Bounds b = bounds_of(v);
    return !b.loop && v.pos >= b.len;
}

void saturate(const std::int32_t *sums, std::int16_t *out, long count) {
    long i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sums + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sums + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packs_epi32(low, high));
    }
#endif
    for (; i < count; ++i) out[i] = static_cast<std::int16_t>(std::clamp(sums[i], -32768, 32767));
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
