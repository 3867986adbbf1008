/*
 * Paints hard-surface sprites into two parallel per-pixel buffers: a material and a brightness in
 * [0, 1]. A caller builds a Canvas and calls paint once for each Part; later parts overwrite
 * earlier pixels, so parts go back to front. It may then call outline once the silhouette is
 * complete, and finally to_bitmap, which maps each pixel's brightness through its material's
 * palette ramp. Coverage uses an even-odd point-in-polygon test at pixel centres. Bevels come from
 * the distance to the nearest polygon edge and how far that edge's outward normal points toward
 * the top-left light.
 */
#include "sprite_canvas.h"

#include "palette_layout.h"
#include "shading.h"

#include <cmath>

namespace canvas {
namespace {

constexpr double pi = 3.14159265358979323846;

// Even-odd ray cast: a ray from (x, y) toward +x flips `in` at each edge it crosses. The half-open
// test (a.y > y) != (b.y > y) counts a vertex shared by two edges once and skips horizontal edges,
// so the division never has a zero denominator. For the unit square (0,0),(1,0),(1,1),(0,1) and
// the point (0.5, 0.5), only the edge at x = 1 lies to the right, so there is one crossing and the
// result is true.
bool inside(const std::vector<Point> &poly, double x, double y) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point &a = poly[i], &b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Distance from (x, y) to the nearest border of the polygon, and how much that border
// faces the light (-1 away .. 1 towards).
struct Border {
    double distance;
    double facing;
};

// Projects the point onto each edge, clamping t to [0, 1] so the nearest point stays on the
// segment, and keeps the smallest distance. Zero-length edges from repeated points are skipped.
// The facing is worked out only when an edge wins, because it needs an inside() call over the
// whole polygon. If no edge comes nearer than 1e9, facing stays 0.
Border nearest_border(const std::vector<Point> &poly, double x, double y) {
    Border best{1e9, 0};
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point &a = poly[j], &b = poly[i];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double len2 = ex * ex + ey * ey;
        if (len2 == 0) continue;
        double t = ((x - a.x) * ex + (y - a.y) * ey) / len2;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        const double d = std::hypot(x - (a.x + t * ex), y - (a.y + t * ey));
        if (d >= best.distance) continue;
        const double len = std::sqrt(len2);
        // (ey, -ex)/len is one of the two unit normals, and which side it lands on depends on the
        // winding. A point 0.01 pixel off the edge's midpoint is probed, and the normal is flipped
        // if that point is inside. This way outlines of either winding bevel alike.
        double nx = ey / len, ny = -ex / len;
        const double mx = a.x + ex / 2, my = a.y + ey / 2;
        if (inside(poly, mx + nx * 0.01, my + ny * 0.01)) nx = -nx, ny = -ny; // point the normal outwards
        // facing is the dot product of the outward normal with the in-plane light direction. A
        // normal of (-0.707, -0.707), up and left, gives about 1, and its opposite about -1. A
        // left edge with normal (-1, 0) gives about 0.71.
        best = {d, nx * shade::light_dx + ny * shade::light_dy};
    }
    return best;
}

// Turns a material and a brightness into a palette index. shadow ignores brightness, and none
// gives colour 0, which to_bitmap relies on for unpainted pixels.
int colour(Material m, double brightness) {
    switch (m) {
    case Material::metal:
        return pal::metal.at(brightness);
    case Material::cockpit:
        return pal::cockpit.at(brightness);
    case Material::accent:
        return pal::accent.at(brightness);
    case Material::shadow:
        return pal::button_shadow;
    case Material::none:
        break;
    }
    return 0;
}

} // namespace

// Gives 32 points, one every pi/16 radians (11.25 degrees). It starts at (cx + rx, cy) and first
// moves toward larger y, so it runs clockwise on screen.
std::vector<Point> ellipse(double cx, double cy, double rx, double ry) {
    std::vector<Point> out;
    for (int i = 0; i < 32; i++)
        out.push_back({cx + rx * std::cos(i * pi / 16), cy + ry * std::sin(i * pi / 16)});
    return out;
}

// The head is the 3x3 block with r2 <= 2.5, shaded as a sphere. z = sqrt(3.2 - r2) stays at least
// sqrt(0.7), so every head pixel faces forward, and light maps onto 0.1..0.9 of the metal ramp.
// The shadow takes pixels with 2.5 < r2 <= 5 and dx + dy >= 2. Only (2,0), (0,2), (2,1) and (1,2)
// qualify, all below and right.
void rivet(BITMAP *bmp, int cx, int cy) {
    for (int dy = -2; dy <= 2; dy++)
        for (int dx = -2; dx <= 2; dx++) {
            const double r2 = dx * dx + dy * dy;
            if (r2 <= 2.5) {
                const double light = shade::top_left_light({1.0 * dx, 1.0 * dy, std::sqrt(3.2 - r2)});
                putpixel(bmp, cx + dx, cy + dy, pal::metal.at(0.1 + 0.8 * light));
            } else if (r2 <= 5 && dx + dy >= 2) {
                putpixel(bmp, cx + dx, cy + dy, pal::metal.at(0.02));
            }
        }
}

// Both buffers hold w*h entries in row-major order, at index y*w + x. The product is taken in
// size_t rather than int.
Canvas::Canvas(int w, int h)
    : w_(w), h_(h), material_(static_cast<std::size_t>(w) * h, Material::none),
      brightness_(static_cast<std::size_t>(w) * h, 0.0) {}

// Samples each pixel at its centre, (px + 0.5, py + 0.5). Within bevel_width of the nearest
// border, brightness gains bevel_strength * facing, fading linearly with distance. For example,
// with width 4, strength 0.3 and facing 1, a pixel 1 pixel in gets 0.3 * 0.75 = +0.225. Every
// canvas pixel is tested whatever the part's size.
void Canvas::paint(const Part &part) {
    for (int py = 0; py < h_; py++)
        for (int px = 0; px < w_; px++) {
            const double x = px + 0.5, y = py + 0.5;
            if (!inside(part.outline, x, y)) continue;
            double b = part.shade(x, y);
            const Border border = nearest_border(part.outline, x, y);
            if (border.distance < part.bevel_width)
                b += part.bevel_strength * border.facing * (1 - border.distance / part.bevel_width);
            set(px, py, part.material, b);
        }
}

// Writes outside the canvas are dropped. Brightness is clamped here, so outline and the palette
// ramps only ever see values in [0, 1].
void Canvas::set(int x, int y, Material m, double brightness) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    material_[static_cast<std::size_t>(y) * w_ + x] = m;
    brightness_[static_cast<std::size_t>(y) * w_ + x] = shade::clamp01(brightness);
}

// Neighbour tests read a snapshot of the materials, and anything past the canvas edge counts as
// empty. A pixel with empty space to its right or below is darkened by 0.2. Otherwise, one with
// empty space to its left or above is lightened by 0.12, so a one-pixel sliver takes the
// darkening. Each call applies the change again.
void Canvas::outline() {
    const std::vector<Material> m = material_;
    auto empty = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w_ || y >= h_ ||
               m[static_cast<std::size_t>(y) * w_ + x] == Material::none;
    };
    for (int y = 0; y < h_; y++)
        for (int x = 0; x < w_; x++) {
            const std::size_t i = static_cast<std::size_t>(y) * w_ + x;
            if (m[i] == Material::none) continue;
            if (empty(x + 1, y) || empty(x, y + 1))
                brightness_[i] = shade::clamp01(brightness_[i] - 0.2);
            else if (empty(x - 1, y) || empty(x, y - 1))
                brightness_[i] = shade::clamp01(brightness_[i] + 0.12);
        }
}

// The bitmap comes from create_bitmap at the current colour depth, and the caller must
// destroy_bitmap it.
BITMAP *Canvas::to_bitmap() const {
    BITMAP *bmp = create_bitmap(w_, h_);
    for (int y = 0; y < h_; y++)
        for (int x = 0; x < w_; x++) {
            const std::size_t i = static_cast<std::size_t>(y) * w_ + x;
            putpixel(bmp, x, y, colour(material_[i], brightness_[i]));
        }
    return bmp;
}

} // namespace canvas
