// Small deterministic tools shared by the sprite generators: a local random generator,
// smooth value noise (optionally tiling), lighting from the top left and ordered
// dithering onto a palette ramp.
#pragma once

#include "palette_layout.h"

#include <cstdint>

namespace shade {

// SplitMix64: each generator owns its state, so the pictures never depend on the order
// in which they are made.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();                   // [0, 1)
    double range(double lo, double hi); // [lo, hi)
    int below(int n);                   // 0 .. n-1, n > 0

  private:
    std::uint64_t state_;
};

// Smooth noise in [0, 1] over the plane, lattice cells of size 1. A period > 0 wraps the
// lattice every that many cells along its axis, so a picture sampled over whole periods tiles.
double value_noise(double x, double y, std::uint32_t seed, int period_x = 0, int period_y = 0);

// Sum of `octaves` value-noise layers, each twice as fine and half as strong; [0, 1].
// The periods are those of the coarsest layer (0: no wrapping).
double fractal_noise(double x, double y, std::uint32_t seed, int octaves, int period_x = 0, int period_y = 0);

struct Vec3 {
    double x, y, z;
};

Vec3 normalized(Vec3 v);

// Diffuse light from the top left and a little in front: 0 for surfaces facing away,
// 1 for a surface facing the light. Screen y grows downwards.
double top_left_light(Vec3 normal);

// Unit vector in the picture plane pointing towards the light (up and left).
constexpr double light_dx = -0.70710678;
constexpr double light_dy = -0.70710678;

// 4x4 ordered dither threshold in [-0.5, 0.5): the 1990s way to hide banding in a 256-colour ramp.
double bayer(int x, int y);

// Entry of `ramp` for brightness t in [0, 1], with a 4x4 ordered dither between the two
// nearest entries so that gradients keep their smoothness on a 16-entry ramp.
int dithered(pal::Ramp ramp, double t, int x, int y);

double clamp01(double t);

} // namespace shade
