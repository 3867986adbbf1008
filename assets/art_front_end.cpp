// The front end's small bitmaps: button faces, the volume arrows and the menu tile.
#include "art.h"
#include "palette_layout.h"
#include "shading.h"
#include "sprite_canvas.h"

#include <cmath>

namespace {

// Colour 1 brushed with a few neighbouring shades: close enough to colour 1 that the
// labels in colour 14 read the same everywhere on the face.
void brushed_face(BITMAP *bmp, std::uint32_t seed) {
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++) {
            const double streak = shade::fractal_noise(x / 23.0, y * 0.8, seed, 3);
            const double v = streak + 0.16 * (0.5 - static_cast<double>(y) / bmp->h);
            int c = pal::button_face;
            if (v > 0.74)
                c = pal::metal.first + 5;
            else if (v > 0.66)
                c = pal::space.first + 13;
            else if (v < 0.3)
                c = pal::space.first + 11;
            putpixel(bmp, x, y, c);
        }
}

} // namespace

BITMAP *make_button_face(bool title) {
    // Wide enough for the widest button that is given this face (edges inclusive).
    BITMAP *bmp = title ? create_bitmap(141, 26) : create_bitmap(211, 31);
    brushed_face(bmp, title ? 0xFACE5u : 0xFACE1u);
    return bmp;
}

BITMAP *make_arrow(bool right) {
    constexpr int size = 30;
    BITMAP *bmp = create_bitmap(size, size);
    brushed_face(bmp, right ? 0xA4404u : 0xA4402u);

    // Pointing left; the right arrow is its mirror image, lit from the same side.
    std::vector<canvas::Point> arrow = {{6.5, 15},    {15.5, 6.5},  {15.5, 11.5}, {23.5, 11.5},
                                        {23.5, 18.5}, {15.5, 18.5}, {15.5, 23.5}};
    if (right)
        for (canvas::Point &p : arrow) p.x = size - p.x;
    std::vector<canvas::Point> shadow = arrow;
    for (canvas::Point &p : shadow) p.x += 1, p.y += 1;

    canvas::Canvas c(size, size);
    c.paint({shadow, canvas::Material::shadow, [](double, double) { return 0.0; }, 0, 0});
    c.paint({arrow, canvas::Material::metal, [](double, double) { return 0.82; }, 1.6, 0.3});
    BITMAP *art = c.to_bitmap();
    draw_sprite(bmp, art, 0, 0);
    destroy_bitmap(art);
    return bmp;
}

BITMAP *make_menu_tile() {
    constexpr int size = 32;
    BITMAP *bmp = create_bitmap(size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            // Brushed steel whose noise repeats every 32 pixels, so the tiles meet unseen;
            // each plate is bevelled, so the screen reads as a floor of bolted plates.
            double b = 0.13 + 0.1 * (shade::fractal_noise(x / 16.0, y / 2.0, 0x711Eu, 2, 2, 16) - 0.5);
            if (x == 0 || y == 0)
                b = 0.27;
            else if (x == size - 1 || y == size - 1)
                b = 0.0;
            else if (x == 1 || y == 1)
                b += 0.05;
            else if (x == size - 2 || y == size - 2)
                b -= 0.05;
            putpixel(bmp, x, y, shade::dithered(pal::metal, b, x, y));
        }
    for (int cy : {5, 26})
        for (int cx : {5, 26}) canvas::rivet(bmp, cx, cy);
    return bmp;
}
