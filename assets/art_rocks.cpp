// The five tumbling rocks: one lit master per shape, turned a full circle in 18 frames.
#include "art.h"
#include "palette_layout.h"
#include "shading.h"

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

struct RockStyle {
    int size; // frame side; the rock stays two pixels inside it
    pal::Ramp body;
    int corners; // facets of the outline
    int craters;
    std::uint64_t seed;
};

const RockStyle styles[rock_shapes] = {
    {48, pal::rock_brown, 11, 3, 0x5EED0001}, {56, pal::rock_grey, 13, 4, 0x5EED0002},
    {44, pal::rock_brown, 9, 2, 0x5EED0003},  {60, pal::rock_grey, 14, 4, 0x5EED0004},
    {52, pal::rock_brown, 12, 3, 0x5EED0005},
};

struct Crater {
    double x, y, radius, depth;
};

// Outline as a star-shaped polygon: radius per corner, corners at jittered angles.
struct Outline {
    std::vector<double> angle, radius;

    // Distance from the centre to the outline in direction `a` (linear between corners
    // along the chord, which keeps the facets straight).
    double at(double a) const {
        const int n = static_cast<int>(angle.size());
        for (int i = 0; i < n; i++) {
            const double a0 = angle[i];
            double a1 = angle[(i + 1) % n];
            double t = a;
            if (a1 <= a0) a1 += 2 * pi;
            if (t < a0) t += 2 * pi;
            if (t >= a0 && t < a1) {
                // Intersect the ray with the chord between the two corners.
                const double x0 = radius[i] * std::cos(a0), y0 = radius[i] * std::sin(a0);
                const double x1 = radius[(i + 1) % n] * std::cos(a1), y1 = radius[(i + 1) % n] * std::sin(a1);
                const double dx = std::cos(a), dy = std::sin(a);
                const double ex = x1 - x0, ey = y1 - y0;
                const double denom = dx * ey - dy * ex;
                return (x0 * ey - y0 * ex) / denom;
            }
        }
        return radius[0];
    }
};

Outline make_outline(const RockStyle &style, shade::Rng &rng, double max_radius) {
    Outline o;
    for (int i = 0; i < style.corners; i++) {
        o.angle.push_back((i + rng.range(-0.3, 0.3)) * 2 * pi / style.corners);
        o.radius.push_back(max_radius * rng.range(0.74, 1.0));
    }
    // A notch or two keeps the silhouettes from looking like polished pebbles.
    for (int k = 0; k < 2; k++) o.radius[rng.below(style.corners)] *= 0.84;
    return o;
}

// A square grid of doubles, one value per pixel.
struct Field {
    int n;
    std::vector<double> v;
    explicit Field(int size) : n(size), v(static_cast<std::size_t>(size) * size, 0.0) {}
    double &at(int x, int y) { return v[static_cast<std::size_t>(y) * n + x]; }
    double get(int x, int y) const {
        x = x < 0 ? 0 : x >= n ? n - 1 : x;
        y = y < 0 ? 0 : y >= n ? n - 1 : y;
        return v[static_cast<std::size_t>(y) * n + x];
    }
};

// Box blur with the given radius along both axes; three passes approach a Gaussian.
Field blurred(Field f, int radius) {
    for (int pass = 0; pass < 3; pass++) {
        for (int axis = 0; axis < 2; axis++) {
            Field out(f.n);
            for (int y = 0; y < f.n; y++)
                for (int x = 0; x < f.n; x++) {
                    double sum = 0;
                    for (int k = -radius; k <= radius; k++) sum += axis ? f.get(x, y + k) : f.get(x + k, y);
                    out.at(x, y) = sum / (2 * radius + 1);
                }
            f = out;
        }
    }
    return f;
}

// Height of the rock's surface in pixels: a pillow that follows the outline, broken up by
// ridged noise and dented by craters with thrown-up rims.
Field surface(const Field &mask, const std::vector<Crater> &craters, double max_radius, std::uint32_t seed) {
    const int n = mask.n;
    const Field pillow = blurred(mask, n / 7);
    Field h(n);
    const double centre = n / 2.0;
    for (int py = 0; py < n; py++)
        for (int px = 0; px < n; px++) {
            const double x = px + 0.5 - centre, y = py + 0.5 - centre;
            const double body = pillow.get(px, py);
            double z = 0.95 * max_radius * std::sqrt(body);
            const double ridge =
                1 - std::fabs(2 * shade::fractal_noise(x / 11.0 + 5, y / 11.0 + 9, seed, 3) - 1);
            z += 2.6 * ridge * ridge + 0.9 * shade::fractal_noise(x / 4.0, y / 4.0, seed ^ 0x3Cu, 2);
            for (const Crater &c : craters) {
                const double r = std::hypot(x - c.x, y - c.y) / c.radius;
                if (r < 1)
                    z -= c.depth * (1 - r * r);
                else if (r < 1.5)
                    z += 0.4 * c.depth * std::sin((r - 1) / 0.5 * pi);
            }
            h.at(px, py) = z;
        }
    return h;
}

std::vector<Crater> place_craters(const RockStyle &style, shade::Rng &rng, double max_radius) {
    std::vector<Crater> craters;
    for (int tries = 0; tries < 200 && static_cast<int>(craters.size()) < style.craters; tries++) {
        const double a = rng.range(0, 2 * pi), r = rng.range(0.1, 0.62) * max_radius;
        const double size = rng.range(0.1, 0.3) * max_radius;
        const Crater c{r * std::cos(a), r * std::sin(a), size, size * rng.range(0.35, 0.75)};
        bool apart = true;
        for (const Crater &o : craters)
            if (std::hypot(c.x - o.x, c.y - o.y) < 1.1 * (c.radius + o.radius)) apart = false;
        if (apart) craters.push_back(c);
    }
    return craters;
}

BITMAP *make_master(const RockStyle &style) {
    shade::Rng rng(style.seed);
    const int n = style.size;
    const double centre = n / 2.0;
    const double max_radius = n / 2.0 - 2.5;
    const Outline outline = make_outline(style, rng, max_radius);
    const std::vector<Crater> craters = place_craters(style, rng, max_radius);
    const std::uint32_t seed = static_cast<std::uint32_t>(style.seed);

    Field mask(n);
    for (int py = 0; py < n; py++)
        for (int px = 0; px < n; px++) {
            const double x = px + 0.5 - centre, y = py + 0.5 - centre;
            const double d = std::sqrt(x * x + y * y);
            mask.at(px, py) = d <= outline.at(std::atan2(y, x)) && d <= max_radius ? 1.0 : 0.0;
        }
    const Field h = surface(mask, craters, max_radius, seed);

    BITMAP *bmp = create_bitmap(n, n);
    clear_to_color(bmp, 0);
    for (int py = 0; py < n; py++)
        for (int px = 0; px < n; px++) {
            if (mask.get(px, py) == 0) continue;
            const double dhx = (h.get(px + 1, py) - h.get(px - 1, py)) / 2;
            const double dhy = (h.get(px, py + 1) - h.get(px, py - 1)) / 2;
            const double light = shade::top_left_light({-dhx, -dhy, 1.0});
            const double tone = shade::fractal_noise(px / 8.0, py / 8.0, seed ^ 0x77u, 2);
            // A gentle fall-off across the whole body sells the volume beyond the local slopes.
            const double across = -(px + py + 1 - 2 * centre) / (2.83 * max_radius);
            const double brightness =
                (0.04 + 0.9 * std::pow(light, 1.4)) * (0.8 + 0.4 * tone) * (0.8 + 0.35 * across);
            putpixel(bmp, px, py, shade::dithered(style.body, brightness, px, py));
        }
    return bmp;
}

} // namespace

std::vector<BITMAP *> make_rock_frames(int shape) {
    const RockStyle &style = styles[shape];
    BITMAP *master = make_master(style);
    std::vector<BITMAP *> frames;
    for (int f = 0; f < rock_frames; f++) {
        BITMAP *frame = create_bitmap(style.size, style.size);
        clear_to_color(frame, 0);
        rotate_sprite(frame, master, 0, 0, ftofix(f * 256.0 / rock_frames));
        frames.push_back(frame);
    }
    destroy_bitmap(master);
    return frames;
}
