// The ship, its flame, the bullet and the status-bar overlay.
#include "art.h"
#include "palette_layout.h"
#include "shading.h"
#include "sprite_canvas.h"

#include <cmath>

namespace {

constexpr int ship_w = 48, ship_h = 40;
constexpr double ship_mid = ship_w / 2.0;

// The ship's right half, mirrored about the centre line for the left.
std::vector<canvas::Point> both_sides(std::vector<canvas::Point> right) {
    std::vector<canvas::Point> all = right;
    for (auto it = right.rbegin(); it != right.rend(); ++it) all.push_back({2 * ship_mid - it->x, it->y});
    return all;
}

// The left half's polygon from the right half's.
std::vector<canvas::Point> mirrored(const std::vector<canvas::Point> &poly) {
    std::vector<canvas::Point> out;
    for (auto it = poly.rbegin(); it != poly.rend(); ++it) out.push_back({2 * ship_mid - it->x, it->y});
    return out;
}

} // namespace

BITMAP *make_ship() {
    using canvas::Material;
    canvas::Canvas c(ship_w, ship_h);
    // No x below sits on a pixel centre (n + 0.5): a centre on a border would fall on one
    // side of it and not on the mirrored one.
    const auto flat = [](double value) { return [value](double, double) { return value; }; };
    // The wings lean down to the sides, so the left one catches more of the light.
    const auto wing_shade = [](double x, double) { return x < ship_mid ? 0.55 : 0.42; };
    const auto hull = [](double x, double) {
        // The fuselage is a cylinder: brightest left of its spine, falling off to the right.
        const double u = (x - ship_mid) / 4.5;
        return 0.66 - 0.2 * u - 0.12 * u * u;
    };
    auto pair = [&](const std::vector<canvas::Point> &right, Material m, const canvas::Shade &s, double width,
                    double strength) {
        c.paint({mirrored(right), m, s, width, strength});
        c.paint({right, m, s, width, strength});
    };

    pair({{27, 15}, {43, 27}, {45.6, 30}, {45.6, 34}, {36, 34}, {27, 32}}, Material::metal, wing_shade, 1.6,
         0.3);
    pair(
        {{31, 30.5}, {42, 30.5}, {42, 34}, {31, 34}}, Material::metal,
        [](double x, double) { return x < ship_mid ? 0.4 : 0.3; }, 1.0, 0.25); // flaps
    pair({{29.6, 20}, {39, 27}, {39, 29}, {29.6, 22.5}}, Material::accent, flat(0.25), 1.0, 0.15);
    pair({{27, 27}, {34, 33}, {34.6, 38.5}, {30, 38.5}, {27, 36}}, Material::metal, flat(0.45), 1.3, 0.3);
    pair({{43.6, 16}, {44.6, 16}, {44.6, 21}, {43.6, 21}}, Material::metal, flat(0.25), 0.8, 0.2);
    pair({{42.6, 21}, {45.6, 21}, {45.6, 35}, {42.6, 35}}, Material::metal, flat(0.58), 1.2, 0.35);

    c.paint({both_sides(
                 {{24, 0.5}, {25.6, 3}, {27, 8}, {28, 14}, {28.6, 22}, {28.6, 31}, {27.6, 36}, {26.6, 38}}),
             Material::metal, hull, 1.2, 0.22});
    pair({{27.6, 17}, {29.6, 19}, {29.6, 26}, {27.6, 26}}, Material::metal, flat(0.12), 0.8, 0.15); // intakes
    c.paint({both_sides({{27.6, 32}, {27.6, 37}, {26.6, 40}}), Material::metal, flat(0.3), 1.0, 0.25});
    c.paint({both_sides({{26, 35.5}, {26, 40}}), Material::metal, flat(0.08), 1.0, 0.1}); // nozzle
    c.paint({canvas::ellipse(ship_mid, 12.2, 3.4, 6.4), Material::metal, flat(0.2), 1.0, 0.2});
    c.paint({canvas::ellipse(ship_mid, 12, 2.6, 5.4), Material::cockpit,
             [](double x, double y) { return 0.72 - 0.1 * (x - ship_mid) - 0.09 * (y - 10); }, 1.0, 0.25});
    c.set(22, 9, Material::cockpit, 1.0); // glint on the canopy
    c.outline();
    c.set(44, 32, Material::accent, 1.0); // wing-tip lights
    c.set(3, 32, Material::accent, 1.0);
    return c.to_bitmap();
}

BITMAP *make_flame(int frame) {
    constexpr int w = 16, h = 24;
    constexpr double mid = w / 2.0;
    shade::Rng rng(0xF1A3E000u + static_cast<std::uint64_t>(frame));
    const double length = rng.range(16.5, 23.5);
    const double bulge = rng.range(6.0, 7.6);
    const double sway = rng.range(-1.6, 1.6), phase = rng.range(0, 6.28);
    const std::uint32_t seed = 0xF1A3u + static_cast<std::uint32_t>(frame) * 7919u;

    BITMAP *bmp = create_bitmap(w, h);
    clear_to_color(bmp, 0);
    for (int py = 0; py < h; py++) {
        const double y = py + 0.5, along = y / length;
        if (along >= 1) break;
        // Narrow at the nozzle, widest a few pixels below it, then a tapering tongue that
        // sways a little further out the longer it gets.
        const double half =
            (4.0 + (bulge - 4.0) * std::sin(std::fmin(along * 3.2, 1.57))) * std::pow(1 - along, 0.6);
        const double centre = mid + sway * along * along + 0.6 * std::sin(y * 0.7 + phase) * along;
        for (int px = 0; px < w; px++) {
            const double across = std::fabs(px + 0.5 - centre) / half;
            if (across >= 1) continue;
            const double lick = shade::fractal_noise(px / 3.0, py / 4.0, seed, 2) - 0.5;
            const double heat = std::pow(1 - across, 0.6) * (1.1 - 0.8 * along) + 0.35 * lick;
            if (heat < 0.06) continue;
            // Even the coolest fringe stays orange-red; the dark reds are left to the explosions.
            putpixel(bmp, px, py, pal::flame.at(0.22 + 0.78 * heat));
        }
    }
    return bmp;
}

BITMAP *make_bullet() {
    constexpr int w = 4, h = 12;
    BITMAP *bmp = create_bitmap(w, h);
    clear_to_color(bmp, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const bool core = x == 1 || x == 2;
            // A rounded head, a white-hot core and a tail that cools to deep cyan.
            if (!core && (y == 0 || y >= h - 3)) continue;
            const double cooling = y < 3 ? 0 : (y - 3) / double(h - 3);
            const double b = (core ? 1.0 : 0.55) - 0.55 * cooling;
            putpixel(bmp, x, y, pal::bullet.at(b));
        }
    return bmp;
}

BITMAP *make_overlay() {
    constexpr int w = 640, h = 24;
    constexpr int edge = 21; // the light rim under the plate; a shadow line below it
    BITMAP *bmp = create_bitmap(w, h);
    clear_to_color(bmp, 0);
    for (int y = 0; y <= edge + 1; y++)
        for (int x = 0; x < w; x++) {
            double b;
            if (y == edge)
                b = 0.62;
            else if (y == edge + 1)
                b = 0.04;
            else if (y == edge - 1)
                b = 0.12; // the plate turns down into the rim
            else
                b = 0.2 + 0.1 * (shade::fractal_noise(x / 40.0, y * 0.9, 0x0BA5u, 3) - 0.5) - 0.004 * y;
            putpixel(bmp, x, y, shade::dithered(pal::metal, b, x, y));
        }
    // Vent grilles in the gaps between the three status texts, and rivets at the ends.
    for (int left : {196, 436})
        for (int slot = 0; slot < 14; slot++) {
            const int x = left + slot * 4;
            vline(bmp, x, 5, 15, pal::metal.at(0.02));
            vline(bmp, x + 1, 5, 15, pal::metal.at(0.38));
            putpixel(bmp, x, 4, pal::metal.at(0.3));
        }
    for (int x : {3, 636})
        for (int y : {5, 15}) canvas::rivet(bmp, x, y);
    return bmp;
}
