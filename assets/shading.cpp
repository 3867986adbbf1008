/*
 * Deterministic building blocks for the art generators. They include a seeded 64-bit generator,
 * lattice value noise that can tile, and a fractal sum of that noise. They also include a fixed
 * top-left light and 4x4 ordered dithering onto a palette ramp. Nothing reads a clock or shared
 * random state, so equal seeds give equal pixels.
 */
#include "shading.h"

#include <cmath>

namespace shade {

std::uint64_t Rng::next() {
    // Steps the state by a fixed odd constant, then mixes it with xor-shifts and multiplies (the
    // splitmix64 finaliser), so neighbouring states give unrelated outputs.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform() {
    // Keeps the top 53 bits and scales them by 2^-53, giving a double in [0, 1).
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

double Rng::range(double lo, double hi) {
    return lo + (hi - lo) * uniform();
}

int Rng::below(int n) {
    // n must be positive, since it is the modulus.
    return static_cast<int>(next() % static_cast<std::uint64_t>(n));
}

namespace {

// Hashes a lattice corner together with the seed, then keeps 24 bits scaled into 0..1 inclusive.
double lattice(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x27D4EB2Du ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

int wrap(int i, int period) {
    // A period of zero or less means no wrapping. Otherwise the result is in [0, period); for
    // example, wrap(-1, 8) gives 7.
    if (period <= 0) return i;
    i %= period;
    return i < 0 ? i + period : i;
}

double smooth(double t) {
    // Smoothstep has zero slope at 0 and 1, so cell borders show no crease.
    return t * t * (3 - 2 * t);
}

} // namespace

double value_noise(double x, double y, std::uint32_t seed, int period_x, int period_y) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    // Wrapping the corners makes the noise repeat. With period_x 8, x = 7.5 blends corner 7 with
    // corner 0.
    const int xa = wrap(x0, period_x), xb = wrap(x0 + 1, period_x);
    const int ya = wrap(y0, period_y), yb = wrap(y0 + 1, period_y);
    const double top = lattice(xa, ya, seed) + (lattice(xb, ya, seed) - lattice(xa, ya, seed)) * tx;
    const double bottom = lattice(xa, yb, seed) + (lattice(xb, yb, seed) - lattice(xa, yb, seed)) * tx;
    return top + (bottom - top) * ty;
}

double fractal_noise(double x, double y, std::uint32_t seed, int octaves, int period_x, int period_y) {
    double sum = 0, weight = 1, total = 0;
    // Each octave doubles the frequency and the period, which keeps the tiling, and halves the
    // weight. Dividing by the total weight keeps the result in 0..1; three octaves, for example,
    // divide by 1.75. At least one octave is needed, since the total is the divisor.
    for (int o = 0; o < octaves; o++) {
        sum += weight * value_noise(x, y, seed + 101u * o, period_x, period_y);
        total += weight;
        x *= 2;
        y *= 2;
        period_x *= 2;
        period_y *= 2;
        weight *= 0.5;
    }
    return sum / total;
}

Vec3 normalized(Vec3 v) {
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / len, v.y / len, v.z / len};
}

double top_left_light(Vec3 normal) {
    // Light comes from up-left and toward the viewer. Normals facing away from it give 0.
    static const Vec3 light = normalized({-1.0, -1.0, 1.1});
    const Vec3 n = normalized(normal);
    const double d = n.x * light.x + n.y * light.y + n.z * light.z;
    return d > 0 ? d : 0;
}

double bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Gives a threshold in (-0.5, 0.5): cell 0 gives -0.46875 and cell 15 gives 0.46875.
    return (m[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
}

int dithered(pal::Ramp ramp, double t, int x, int y) {
    const double level = clamp01(t) * (ramp.count - 1);
    int base = static_cast<int>(level);
    const double frac = level - base;
    // The fraction rounds up where it beats the threshold. For example, a fraction of 0.5 rounds
    // up in 8 of the 16 cells, giving an even mix of two neighbouring entries.
    if (frac > bayer(x, y) + 0.5) base++;
    // Keeps the index inside the ramp at the top, where t clamped to 1 yields count - 1.
    if (base > ramp.count - 1) base = ramp.count - 1;
    return ramp.first + base;
}

double clamp01(double t) {
    return t < 0 ? 0 : t > 1 ? 1 : t;
}

} // namespace shade
