// The start-game menu's logo: the name in metal letters with a burning rock falling behind
// them, masked on colour 0 so the menu's tiled plate shows around it.
#include "art.h"
#include "lettering.h"
#include "palette_layout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int logo_w = 370, logo_h = 110; // drawn at (135, 25): centred above the menu's buttons

// The rock's head and the far end of its trail: it falls from the top right to the bottom left.
constexpr double head_x = 42, head_y = 86, head_r = 12;
constexpr double tail_x = 350, tail_y = 8;

// Deterministic speckle in [0, 1) per pixel, so the trail frays into sparks at its tail.
double speckle(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffff) / 65536.0;
}

int heat_entry(double heat) {
    const int span = pal::heat_last - pal::heat_first;
    return pal::heat_first + std::clamp(static_cast<int>(heat * span + 0.5), 0, span);
}

// The trail: a tapering cone of flame, white-hot in its core behind the rock, cooling to red at
// its edges and fraying into sparks towards its far end.
void draw_trail(BITMAP *bmp) {
    const double len = std::hypot(tail_x - head_x, tail_y - head_y);
    const double ux = (tail_x - head_x) / len, uy = (tail_y - head_y) / len;
    for (int y = 1; y < logo_h - 1; y++)
        for (int x = 1; x < logo_w - 1; x++) {
            double along = ((x - head_x) * ux + (y - head_y) * uy) / len; // 0 at the rock, 1 at the tail
            double across = std::fabs((x - head_x) * -uy + (y - head_y) * ux);
            if (along < 0 || along > 1) continue;
            double half_width = 0.95 * head_r * std::pow(1 - along, 0.8) + 0.8;
            double edge = across / half_width;
            if (edge >= 1) continue;
            double heat = (1 - edge * edge) * std::pow(1 - along, 0.9);
            if (speckle(x, y) < along * 1.3 - 0.25) continue; // thins out into sparks
            if (heat > 0.04) putpixel(bmp, x, y, heat_entry(0.15 + 0.85 * heat));
        }
}

// The rock itself: a lumpy ball of the brown rock ramp lit from the top left, with a rim of fire
// on its back where the air burns against it.
void draw_head(BITMAP *bmp) {
    const double bx = (tail_x - head_x), by = (tail_y - head_y), bl = std::hypot(bx, by);
    for (int y = int(head_y - head_r) - 3; y <= int(head_y + head_r) + 3; y++)
        for (int x = int(head_x - head_r) - 3; x <= int(head_x + head_r) + 3; x++) {
            double dx = (x + 0.5 - head_x) / head_r, dy = (y + 0.5 - head_y) / head_r;
            double angle = std::atan2(dy, dx);
            double edge = 1 + 0.12 * std::sin(3 * angle + 1) + 0.07 * std::sin(5 * angle + 2);
            double d = std::hypot(dx, dy) / edge;
            double back = (dx * bx + dy * by) / bl; // towards the trail
            if (d < 1) {
                double z = std::sqrt(1 - d * d);
                double lit = std::max(0.0, -0.6 * dx - 0.5 * dy + 0.6 * z);
                putpixel(bmp, x, y, pal::rock_brown.at(0.12 + 0.8 * lit));
            } else if (d < 1.25 && back > 0.1) {
                putpixel(bmp, x, y, heat_entry(0.5 + 0.5 * back - (d - 1) * 1.5));
            }
        }
}

} // namespace

BITMAP *make_menu_logo() {
    BITMAP *bmp = create_bitmap(logo_w, logo_h);
    clear_to_color(bmp, pal::black);
    draw_trail(bmp);
    draw_head(bmp);
    // The letters fill the width, less a pixel of colour 0 all round, and sit a little above the
    // middle, so the rock falls out from under them.
    BITMAP *name = make_lettering("ROCKFALL", logo_w - 2, logo_h - 2);
    draw_sprite(bmp, name, (logo_w - name->w) / 2, std::max(1, (logo_h - name->h) / 2 - 8));
    destroy_bitmap(name);
    return bmp;
}
