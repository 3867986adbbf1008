// The two full-screen pictures: the title (space, a ringed planet, the name in metal letters)
// and the credits (a nebula with drifting rocks, calm in the middle where the text scrolls).
#include "art.h"
#include "lettering.h"
#include "palette_layout.h"
#include "shading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int width = 640, height = 480;

// Picture space: x right, y down, z towards the viewer.
struct Vec {
    double x, y, z;
    double dot(const Vec &o) const { return x * o.x + y * o.y + z * o.z; }
};

// Direction towards the light of every picture, normalised: the top left, in front of the screen,
// as for the lettering and the sprites.
const Vec light = [] {
    Vec v{-0.62, -0.50, 0.60};
    double n = std::sqrt(v.dot(v));
    return Vec{v.x / n, v.y / n, v.z / n};
}();

double smoothstep(double a, double b, double x) {
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A star: one pixel of grey 8..15; the brightest get a small cross of dimmer greys around them.
void draw_star(BITMAP *bmp, int x, int y, int grey) {
    if (grey >= pal::star_first + 6) {
        for (int d : {-1, 1}) {
            putpixel(bmp, x + d, y, grey - 4);
            putpixel(bmp, x, y + d, grey - 4);
        }
        if (grey == pal::star_last)
            for (int d : {-2, 2}) {
                putpixel(bmp, x + d, y, pal::star_first + 1);
                putpixel(bmp, x, y + d, pal::star_first + 1);
            }
    }
    putpixel(bmp, x, y, grey);
}

// Mostly faint stars, a few bright ones, none where keep_clear(x, y) holds.
template <typename Clear> void scatter_stars(BITMAP *bmp, shade::Rng &rng, int count, Clear keep_clear) {
    for (int i = 0; i < count; i++) {
        int x = static_cast<int>(rng.range(2, width - 2)), y = static_cast<int>(rng.range(2, height - 2));
        double r = rng.uniform();
        int grey = pal::star_first + static_cast<int>(r * r * r * 8);
        if (!keep_clear(x, y)) draw_star(bmp, x, y, std::min(grey, pal::star_last));
    }
}

// A rock seen from afar: a lumpy disc lit from the top left, with a few craters whose far
// walls catch the light.
struct Rock {
    double cx, cy, r;
    pal::Ramp ramp;
    std::uint32_t seed;

    double edge(double angle) const { // radius towards `angle`, in units of r
        double lumps = shade::fractal_noise(4 + 1.6 * std::cos(angle), 4 + 1.6 * std::sin(angle), seed, 3);
        return 0.8 + 0.4 * lumps;
    }

    void draw(BITMAP *bmp) const {
        struct Crater {
            double x, y, r;
        } craters[4];
        shade::Rng rng(seed);
        for (Crater &c : craters) c = {rng.range(-0.5, 0.5), rng.range(-0.5, 0.5), rng.range(0.14, 0.3)};

        for (int y = int(cy - 1.3 * r); y <= int(cy + 1.3 * r); y++)
            for (int x = int(cx - 1.3 * r); x <= int(cx + 1.3 * r); x++) {
                double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r;
                double e = edge(std::atan2(dy, dx));
                double d = std::sqrt(dx * dx + dy * dy) / e;
                if (d >= 1) continue;
                Vec n{dx / e, dy / e, std::sqrt(1 - d * d)};
                for (const Crater &c : craters) {
                    double ox = (dx - c.x) / c.r, oy = (dy - c.y) / c.r;
                    if (ox * ox + oy * oy < 1) n.x -= ox * 0.7, n.y -= oy * 0.7; // the bowl faces inwards
                }
                double bump = shade::fractal_noise(dx * 3, dy * 3, seed + 5, 3) - 0.5;
                double lit = smoothstep(-0.05, 1.0, n.dot(light) / std::sqrt(n.dot(n)) + bump * 0.35);
                putpixel(bmp, x, y, shade::dithered(ramp, 0.03 + 0.55 * lit, x, y));
            }
    }
};

// ---- Title ----

// The ringed planet, low on the right. The ring is a flat annulus through the planet's centre,
// turned by `turn` in the picture and opened by `opening` towards the viewer; its near half
// (lower on the screen) passes in front of the planet, its far half behind.
struct Planet {
    double cx = 470, cy = 352, radius = 132;
    double inner = 1.30, outer = 2.20; // ring edges, in planet radii
    double turn = 0.28, opening = 0.38;

    Vec major() const { return {std::cos(turn), std::sin(turn), 0}; }
    Vec minor() const {
        return {-std::sin(turn) * std::sin(opening), std::cos(turn) * std::sin(opening), std::cos(opening)};
    }
    Vec normal() const {
        return {-std::sin(turn) * std::cos(opening), std::cos(turn) * std::cos(opening), -std::sin(opening)};
    }

    // How much of the ring there is at distance r from the centre (in planet radii), 0..1: bands
    // of dust with a dark gap two thirds of the way out.
    double ring_density(double r) const {
        if (r < inner || r > outer) return 0;
        double t = (r - inner) / (outer - inner);
        double bands = 0.40 + 0.60 * shade::value_noise(t * 26, 0.5, 77);
        double gap = 1 - 0.9 * std::exp(-std::pow((t - 0.66) / 0.025, 2));
        double edges = smoothstep(0, 0.05, t) * smoothstep(1, 0.93, t);
        return bands * gap * edges;
    }

    // True when the planet's body stands between point p and the light.
    bool in_planet_shadow(const Vec &p) const {
        double along = p.dot(light);
        return along < 0 && p.dot(p) - along * along < radius * radius;
    }

    // Fraction of the light that the ring lets through to point p of the planet's surface.
    double ring_transmission(const Vec &p) const {
        Vec n = normal();
        double s = -p.dot(n) / light.dot(n);
        if (s <= 0) return 1;
        Vec hit{p.x + s * light.x, p.y + s * light.y, p.z + s * light.z};
        return 1 - 0.75 * ring_density(std::sqrt(hit.dot(hit)) / radius);
    }

    // Brightness of the surface point p (on the sphere, planet-centred), banded along latitude.
    double surface(const Vec &p) const {
        Vec n{p.x / radius, p.y / radius, p.z / radius};
        double latitude = n.dot(normal());
        double swirl = shade::fractal_noise(p.x / 40, p.y / 14, 31, 3) - 0.5;
        double band = 0.68 + 0.32 * std::sin(latitude * 17 + swirl * 2.2) *
                                 (0.6 + 0.4 * shade::value_noise(latitude * 9, 0, 13));
        double lambert = n.dot(light);
        double lit = smoothstep(-0.15, 0.55, lambert) * (0.75 + 0.25 * lambert);
        double limb = 0.55 + 0.45 * std::sqrt(std::max(0.0, n.z)); // darker towards the edge
        // A thin haze of atmosphere catches the light along the lit edge.
        double haze =
            std::pow(1 - std::max(0.0, n.z), 3) * std::max(0.0, n.x * light.x + n.y * light.y) * 1.2;
        return (0.05 + 0.95 * lit * ring_transmission(p)) * band * limb + haze;
    }
};

// Paints the planet and its ring over the space already drawn.
void draw_planet(BITMAP *bmp, const Planet &pl) {
    const Vec e1 = pl.major(), e2 = pl.minor();
    const double reach = pl.radius * pl.outer + 2;
    for (int y = std::max(0, int(pl.cy - reach)); y < height; y++)
        for (int x = std::max(0, int(pl.cx - reach)); x < std::min(width, int(pl.cx + reach)); x++) {
            double dx = x + 0.5 - pl.cx, dy = y + 0.5 - pl.cy;
            double a = dx * e1.x + dy * e1.y;    // along the ring's long axis
            double q = -dx * e1.y + dy * e1.x;   // across it, on the screen
            double b = q / std::sin(pl.opening); // across it, in the ring's plane
            Vec ring_point{a * e1.x + b * e2.x, a * e1.y + b * e2.y, b * e2.z};
            double density = pl.ring_density(std::sqrt(a * a + b * b) / pl.radius);

            double d2 = dx * dx + dy * dy, r2 = pl.radius * pl.radius;
            bool on_planet = d2 < r2;
            double z = on_planet ? std::sqrt(r2 - d2) : 0;
            bool ring_seen = density > 0.02 && (!on_planet || ring_point.z > z);

            if (ring_seen) {
                double toward_light = -ring_point.dot(light) / std::sqrt(ring_point.dot(ring_point));
                double lit =
                    pl.in_planet_shadow(ring_point)
                        ? 0.12
                        : (0.35 + 0.65 * std::fabs(pl.normal().dot(light))) * (0.8 + 0.2 * toward_light);
                double v = density * lit;
                // A thin ring over space lets the stars and space show through where it is faint.
                if (on_planet || v + shade::bayer(x, y) * 0.25 > 0.12)
                    putpixel(bmp, x, y, shade::dithered(pal::ring, v, x, y));
            } else if (on_planet) {
                putpixel(bmp, x, y, shade::dithered(pal::planet, pl.surface({dx, dy, z}), x, y));
            }
        }
}

// A small moon on the left, for balance; its craters are soft dark patches.
void draw_moon(BITMAP *bmp, double cx, double cy, double r) {
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; y++)
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; x++) {
            double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r, d2 = dx * dx + dy * dy;
            if (d2 >= 1) continue;
            Vec n{dx, dy, std::sqrt(1 - d2)};
            double lit = smoothstep(-0.1, 0.7, n.dot(light));
            double craters =
                0.75 + 0.25 * smoothstep(0.35, 0.65, shade::fractal_noise(dx * 3 + 7, dy * 3, 55, 3));
            putpixel(bmp, x, y, shade::dithered(pal::planet, 0.06 + 0.62 * lit * craters, x, y));
        }
}

// ---- Credits ----

// How far (x, y) is into the calm glow where the credits scroll: 1 over the middle, falling to
// 0 at the sides and in the corners; a tall oval with a ragged edge, so it reads as gas.
double calm(int x, int y) {
    double ex = (x - width / 2) / 300.0, ey = (y - height / 2) / 700.0;
    double r2 = (ex * ex + ey * ey) * (0.85 + 0.3 * shade::fractal_noise(x / 90.0, y / 90.0, 49, 3));
    return std::exp(-r2 * r2 * 2.2);
}

} // namespace

BITMAP *make_title_backdrop() {
    BITMAP *bmp = create_bitmap(width, height);
    const Planet planet;

    // Space: darkest at the top, a little lighter below, with a faint glow around the planet's lit
    // side and a wisp of nebula crossing from the top left.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            double t = 0.06 + 0.30 * y / height;
            double dx = x - planet.cx, dy = y - planet.cy;
            double beyond = std::sqrt(dx * dx + dy * dy) - planet.radius;
            double facing = std::max(0.0, (dx * light.x + dy * light.y) / (planet.radius + beyond));
            if (beyond > 0) t += 0.55 * std::exp(-beyond / 38) * (0.3 + 0.7 * facing);
            t += (shade::fractal_noise(x / 90.0, y / 90.0, 5, 3) - 0.5) * 0.12;

            double across = (y - 250 + x * 0.35) / 110.0;
            double warp = shade::fractal_noise(x / 160.0, y / 160.0, 21, 3) * 3;
            double wisp = smoothstep(0.45, 0.80, shade::fractal_noise(x / 150.0 + warp, y / 60.0, 9, 5)) *
                          std::exp(-across * across);
            if (wisp + shade::bayer(x, y) * 0.3 > 0.22)
                putpixel(bmp, x, y, shade::dithered(pal::nebula, 0.04 + 0.52 * std::pow(wisp, 1.5), x, y));
            else
                putpixel(bmp, x, y, shade::dithered(pal::space, t, x, y));
        }

    shade::Rng rng(0x5eed71);
    scatter_stars(bmp, rng, 520, [](int, int) { return false; });
    draw_moon(bmp, 92, 300, 21);
    // A few far rocks drifting across the open sky, coloured like the planet's dust.
    const struct {
        double x, y, r;
    } far_rocks[] = {{232, 176, 10}, {60, 196, 5}, {336, 214, 6}, {150, 392, 7}, {118, 452, 9}};
    for (const auto &p : far_rocks)
        Rock{p.x, p.y, p.r, pal::planet, static_cast<std::uint32_t>(rng.next())}.draw(bmp);
    draw_planet(bmp, planet);

    // The name sits between y 14 and 86, clear of the buttons' row below it (y 90..115).
    BITMAP *name = make_lettering("ROCKFALL", 580, 72);
    draw_sprite(bmp, name, (width - name->w) / 2, 86 - name->h);
    destroy_bitmap(name);
    return bmp;
}

BITMAP *make_credits_backdrop() {
    BITMAP *bmp = create_bitmap(width, height);

    // The nebula: a glowing cloud down the middle, swirls of teal and magenta of one middle
    // brightness and low contrast, so that the scrolling text reads on it at any height whether
    // drawn light or dark; a bright pink edge, then darker purple wisps and space towards the
    // sides. One cloud texture runs through all of it, so the glow's ragged edge follows the gas.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const double c = calm(x, y), dither = shade::bayer(x, y);
            double warp = shade::fractal_noise(x / 180.0, y / 180.0, 41, 3) * 2.5;
            double gas = shade::fractal_noise(x / 120.0 + warp, y / 120.0, 43, 5);
            double filaments = shade::fractal_noise(x / 40.0 + warp * 2, y / 40.0, 44, 3) - 0.5;
            double front = c + (gas - 0.5) * 0.9; // how deep into the glowing middle
            int colour;
            if (front + dither * 0.25 > 0.62) {
                double hue = shade::fractal_noise(x / 150.0 + warp, y / 110.0, 51, 3);
                double shade = (gas - 0.5) * 0.16 + filaments * 0.10;
                colour = hue + dither * 0.3 > 0.52 ? shade::dithered(pal::nebula_glow, 0.50 + shade, x, y)
                                                   : shade::dithered(pal::nebula, 0.55 + shade * 0.6, x, y);
            } else if (front + dither * 0.25 > 0.56) {
                colour = shade::dithered(pal::nebula, 0.66 + 0.2 * filaments, x, y);
            } else {
                double wisps = std::max(smoothstep(0.40, 0.80, gas), c * 0.7);
                colour = wisps + dither * 0.2 > 0.16
                             ? shade::dithered(pal::nebula, 0.04 + 0.44 * wisps + 0.2 * filaments, x, y)
                             : shade::dithered(pal::space, 0.08 + 0.3 * gas, x, y);
            }
            putpixel(bmp, x, y, colour);
        }

    shade::Rng rng(0xc2ed17);
    scatter_stars(bmp, rng, 260, [](int x, int y) { return calm(x, y) > 0.2; });

    // A few rocks drifting at the sides, big ones near, small ones far.
    const struct {
        double x, y, r;
    } places[] = {{70, 90, 34},   {585, 150, 26}, {40, 300, 14}, {600, 380, 40},
                  {110, 420, 22}, {540, 40, 12},  {150, 220, 9}, {500, 280, 8}};
    for (const auto &p : places)
        Rock{p.x, p.y, p.r, rng.uniform() < 0.5 ? pal::rock_brown : pal::rock_grey,
             static_cast<std::uint32_t>(rng.next())}
            .draw(bmp);
    return bmp;
}
