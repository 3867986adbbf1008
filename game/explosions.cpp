// The explosion of a rock, computed once at start-up: 64 hotspots drift out from the centre of
// an 80x80 heat map; each frame sums their glow, and the sums above 7 map onto the heat ramp
// of the palette (colours 18..38). The frames are kept as RLE sprites, which draw cheaply.
#include "gameplay.h"

#include "game.h"

#include <cstdlib>

namespace {

constexpr int frame_size = 80;
constexpr int frame_count = 64;
constexpr int hotspot_count = 64;
constexpr int glow_radius = 6;
constexpr int heat_cap = 90;

struct Hotspot {
    int32_t x, y;   // 16.16 fixed point
    int32_t xc, yc; // velocity per frame, 16.16
};

int intensity(int frame) {
    return frame < 16 ? frame : (80 - frame) / 4;
}

void paint_hotspot(BITMAP *work, const Hotspot &h, int v) {
    const int px0 = h.x >> 16;
    const int py0 = h.y >> 16;
    for (int ox = -glow_radius; ox <= glow_radius; ox++) {
        for (int oy = -glow_radius; oy <= glow_radius; oy++) {
            const int px = px0 + ox;
            const int py = py0 + oy;
            // Row 0 and column 0 stay unpainted.
            if (px < 1 || px > frame_size - 1 || py < 1 || py > frame_size - 1) continue;
            const int add = v >> ((std::abs(ox) + std::abs(oy)) / 3);
            unsigned char &p = work->line[py][px];
            p = static_cast<unsigned char>(p + add > heat_cap ? heat_cap : p + add);
        }
    }
}

// Faint heat stays transparent; the rest lands on the ramp 18..38.
void map_to_heat_ramp(BITMAP *work) {
    for (int y = 0; y < frame_size; y++) {
        for (int x = 0; x < frame_size; x++) {
            unsigned char &p = work->line[y][x];
            p = p <= 7 ? 0 : static_cast<unsigned char>(16 + p / 4);
        }
    }
}

} // namespace

void generate_explosions() {
    BITMAP *work = create_bitmap_ex(8, frame_size, frame_size);
    if (!work) Error("Cannot create the explosion work bitmap");

    Hotspot spot[hotspot_count];
    for (Hotspot &h : spot) {
        h.x = 40 << 16;
        h.y = 40 << 16;
        h.xc = (rand() & 65535) - 32767;
        h.yc = (rand() & 65535) - 32767;
    }

    for (int c = 0; c < frame_count; c++) {
        clear_to_color(work, 0);
        const int v = intensity(c);
        for (Hotspot &h : spot) {
            paint_hotspot(work, h, v);
            h.x += h.xc;
            h.y += h.yc;
        }
        map_to_heat_ramp(work);
        explosion[c] = get_rle_sprite(work);
        if (!explosion[c]) Error("Cannot create an explosion frame");
    }

    destroy_bitmap(work);
}
