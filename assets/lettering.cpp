#include "lettering.h"

#include "freetype_face.h"
#include "palette_layout.h"
#include "shading.h"

#include <ft2build.h>
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {

constexpr double slant = 0.18;       // italic shear: x grows by this much per pixel of height
constexpr double tracking_em = 0.05; // extra room between letters, so bevels of neighbours never merge

// Light from the top left and slightly in front, as for every sprite of the game.
constexpr double light_x = -0.55, light_y = -0.70, light_z = 0.45;

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "lettering: %s (%s)\n", what, DEJAVU_SANS_BOLD);
    std::exit(1);
}

// A grid of values; reads outside it give zero, so neighbours can be read without checks.
template <typename T> struct Grid {
    int w = 0, h = 0;
    std::vector<T> v;
    Grid(int w_, int h_, T fill) : w(w_), h(h_), v(static_cast<std::size_t>(w_) * h_, fill) {}
    T &at(int x, int y) { return v[static_cast<std::size_t>(y) * w + x]; }
    T get(int x, int y) const {
        return x < 0 || y < 0 || x >= w || y >= h ? T{} : v[static_cast<std::size_t>(y) * w + x];
    }
};

// Loads each glyph of the word, slanted, at `pixel_size` with `load_flags`, and hands it to
// visit(slot, pen) with the pen position in pixels from the word's origin on the baseline.
template <typename Visit>
void for_each_glyph(FT_Face face, const char *text, int pixel_size, FT_Int32 load_flags, Visit visit) {
    FT_Set_Pixel_Sizes(face, 0, pixel_size);
    FT_Matrix shear{0x10000, static_cast<FT_Fixed>(slant * 0x10000), 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
    const long tracking = static_cast<long>(pixel_size * tracking_em * 64);
    long pen = 0; // 26.6 fixed point
    FT_UInt previous = 0;
    for (const char *c = text; *c; c++) {
        FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(*c));
        if (previous && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            if (!FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern)) pen += kern.x;
        }
        if (FT_Load_Glyph(face, glyph, load_flags)) fail("cannot load a glyph");
        visit(face->glyph, static_cast<int>(pen >> 6));
        pen += face->glyph->advance.x + tracking;
        previous = glyph;
    }
    FT_Set_Transform(face, nullptr, nullptr);
}

// Width and height in pixels that the word's outlines can cover at `pixel_size`: never less than
// its rendered ink, and cheap, since nothing is rendered.
void measure(FT_Face face, const char *text, int pixel_size, int &w, int &h) {
    long x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool first = true;
    for_each_glyph(
        face, text, pixel_size, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING, [&](FT_GlyphSlot slot, int pen) {
            FT_BBox box;
            FT_Outline_Get_CBox(&slot->outline, &box);
            long left = box.xMin + pen * 64L, right = box.xMax + pen * 64L;
            x0 = first ? left : std::min(x0, left), x1 = first ? right : std::max(x1, right);
            y0 = first ? box.yMin : std::min(y0, box.yMin), y1 = first ? box.yMax : std::max(y1, box.yMax);
            first = false;
        });
    w = static_cast<int>((x1 - x0 + 63) / 64) + 1;
    h = static_cast<int>((y1 - y0 + 63) / 64) + 1;
}

// The word's ink, cropped to its extent, with `lead` empty pixels left and above and at least
// `trail` right and below, so that both sides are multiples of `align`.
Grid<unsigned char> render_mask(FT_Face face, const char *text, int pixel_size, int lead, int trail,
                                int align) {
    struct Ink {
        int x, y;
    };
    std::vector<Ink> ink;
    for_each_glyph(face, text, pixel_size, FT_LOAD_RENDER | FT_LOAD_NO_HINTING,
                   [&](FT_GlyphSlot slot, int pen) {
                       const FT_Bitmap &b = slot->bitmap;
                       for (unsigned row = 0; row < b.rows; row++)
                           for (unsigned col = 0; col < b.width; col++)
                               if (b.buffer[row * b.pitch + col] >= 128)
                                   ink.push_back({pen + slot->bitmap_left + static_cast<int>(col),
                                                  -slot->bitmap_top + static_cast<int>(row)});
                   });
    if (ink.empty()) return Grid<unsigned char>(align, align, 0);

    int x0 = ink[0].x, x1 = ink[0].x, y0 = ink[0].y, y1 = ink[0].y;
    for (const Ink &p : ink) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    auto aligned = [align](int n) { return (n + align - 1) / align * align; };
    Grid<unsigned char> mask(aligned(x1 - x0 + 1 + lead + trail), aligned(y1 - y0 + 1 + lead + trail), 0);
    for (const Ink &p : ink) mask.at(p.x - x0 + lead, p.y - y0 + lead) = 1;
    return mask;
}

// Distance in pixels from each pixel where `mask` equals `inside` to the nearest pixel where it
// does not (a 3-4 chamfer, close enough to Euclidean for shading); 0 elsewhere.
Grid<double> distance_to_edge(const Grid<unsigned char> &mask, bool inside) {
    constexpr int far = 1 << 20;
    Grid<int> d(mask.w, mask.h, 0);
    for (int y = 0; y < mask.h; y++)
        for (int x = 0; x < mask.w; x++) d.at(x, y) = (mask.get(x, y) != 0) == inside ? far : 0;
    auto relax = [&](int x, int y, int dx, int dy, int cost) {
        int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < d.w && ny < d.h)
            d.at(x, y) = std::min(d.at(x, y), d.at(nx, ny) + cost);
    };
    for (int y = 0; y < d.h; y++)
        for (int x = 0; x < d.w; x++) {
            relax(x, y, -1, 0, 3), relax(x, y, 0, -1, 3);
            relax(x, y, -1, -1, 4), relax(x, y, 1, -1, 4);
        }
    for (int y = d.h - 1; y >= 0; y--)
        for (int x = d.w - 1; x >= 0; x--) {
            relax(x, y, 1, 0, 3), relax(x, y, 0, 1, 3);
            relax(x, y, 1, 1, 4), relax(x, y, -1, 1, 4);
        }
    Grid<double> out(mask.w, mask.h, 0.0);
    for (std::size_t i = 0; i < d.v.size(); i++) out.v[i] = d.v[i] >= far ? 0.0 : d.v[i] / 3.0;
    return out;
}

// Brightness of the flat face at height t (0 top of the letters, 1 bottom): the classic chrome
// of a sky reflected above a bright horizon line and a dark ground that warms towards the bottom.
double chrome(double t) {
    if (t < 0.48) return 0.34 + 0.36 * (t / 0.48);
    if (t < 0.54) return 1.0;
    if (t < 0.60) return 0.14;
    return 0.30 + 0.50 * (t - 0.60) / 0.40;
}

// Sizes in output pixels; the shading works on `supersample` x `supersample` samples a pixel, so
// that slanted bevels come out smooth once the samples are averaged.
constexpr int supersample = 3;

struct Geometry {
    int outline, shadow, bevel;
    static Geometry for_size(int pixel_size) {
        return {std::max(2, pixel_size / 32), std::max(2, pixel_size / 18), std::max(3, pixel_size / 14)};
    }
};

// Box blur of radius r, rows then columns.
Grid<double> blur(const Grid<double> &in, int r) {
    Grid<double> rows(in.w, in.h, 0.0), out(in.w, in.h, 0.0);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            double sum = 0;
            for (int k = -r; k <= r; k++) sum += in.get(x + k, y);
            rows.at(x, y) = sum / (2 * r + 1);
        }
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            double sum = 0;
            for (int k = -r; k <= r; k++) sum += rows.get(x, y + k);
            out.at(x, y) = sum / (2 * r + 1);
        }
    return out;
}

// A four-pointed glint: long arms across, short ones on the diagonals, a bright heart of three
// pixels across, white fading to the metal's warm tone along each arm.
void draw_sparkle(BITMAP *bmp, int cx, int cy, int arm) {
    for (int k = arm; k >= 1; k--) {
        int c = pal::lettering.at(1.0 - 0.35 * k / arm);
        for (int d : {-k, k}) {
            putpixel(bmp, cx + d, cy, c);
            putpixel(bmp, cx, cy + d, c);
            if (3 * k <= arm) putpixel(bmp, cx + d, cy + d, c), putpixel(bmp, cx + d, cy - d, c);
        }
    }
    for (int d = -1; d <= 1; d++)
        putpixel(bmp, cx + d, cy, pal::lettering.at(1.0)), putpixel(bmp, cx, cy + d, pal::lettering.at(1.0));
}

// `mask` is at `supersample` resolution, its sides multiples of it.
BITMAP *light_lettering(const Grid<unsigned char> &mask, const Geometry &g) {
    const int n = supersample;
    const double outline = g.outline * n, shadow = g.shadow * n, bevel = g.bevel * n;
    const Grid<double> inner = distance_to_edge(mask, true);
    const Grid<double> outer = distance_to_edge(mask, false);

    // Height of the bevel, rising at 45 degrees to the flat face, softened so the normals are smooth.
    Grid<double> rise(mask.w, mask.h, 0.0);
    for (std::size_t i = 0; i < rise.v.size(); i++) rise.v[i] = std::min(inner.v[i], bevel);
    const Grid<double> height = blur(rise, n);

    int top = mask.h, bottom = 0;
    for (int y = 0; y < mask.h; y++)
        for (int x = 0; x < mask.w; x++)
            if (mask.get(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);

    const double ln = std::sqrt(light_x * light_x + light_y * light_y + light_z * light_z);
    const double lx = light_x / ln, ly = light_y / ln, lz = light_z / ln;

    auto metal = [&](int x, int y) {
        if (inner.get(x, y) >= bevel) return chrome(double(y - top) / std::max(1, bottom - top));
        double gx = (height.get(x + 1, y) - height.get(x - 1, y)) / 2;
        double gy = (height.get(x, y + 1) - height.get(x, y - 1)) / 2;
        double lambert = (-gx * lx - gy * ly + lz) / std::sqrt(gx * gx + gy * gy + 1);
        double value = 0.52 + 1.1 * (lambert - lz);
        if (lambert > 0.93) value += (lambert - 0.93) * 4; // glint where a bevel faces the light
        return value;
    };
    auto rim = [&](int x, int y) { // outline, and the drop shadow of letters and outline together
        double shadow_edge = outer.get(x - int(shadow), y - int(shadow));
        return outer.get(x, y) <= outline || mask.get(x - int(shadow), y - int(shadow)) ||
               (shadow_edge > 0 && shadow_edge <= outline);
    };

    BITMAP *bmp = create_bitmap(mask.w / n, mask.h / n);
    clear_to_color(bmp, pal::black);
    // The brightest bevel pixel of the word's left and right thirds gets a sparkle.
    struct Spot {
        int x = -1, y = -1;
        double value = 0;
    } sparkles[2];
    for (int py = 0; py < bmp->h; py++)
        for (int px = 0; px < bmp->w; px++) {
            int metal_samples = 0, rim_samples = 0;
            double sum = 0;
            for (int y = py * n; y < py * n + n; y++)
                for (int x = px * n; x < px * n + n; x++) {
                    if (mask.get(x, y))
                        metal_samples++, sum += metal(x, y);
                    else if (rim(x, y))
                        rim_samples++;
                }
            if (2 * metal_samples >= n * n) {
                double value = sum / metal_samples;
                putpixel(bmp, px, py, shade::dithered(pal::lettering, value, px, py));
                int third = px * 3 / bmp->w;
                bool on_bevel = inner.get(px * n + n / 2, py * n + n / 2) < bevel;
                if (third != 1 && on_bevel && value > sparkles[third / 2].value)
                    sparkles[third / 2] = {px, py, value};
            } else if (2 * (metal_samples + rim_samples) >= n * n) {
                putpixel(bmp, px, py, pal::lettering.first);
            }
        }
    for (const Spot &spot : sparkles)
        if (spot.x >= 0) draw_sparkle(bmp, spot.x, spot.y, std::max(4, bmp->h / 4));
    return bmp;
}

// The lettering's font; a build without it fails loudly rather than drawing no name.
FreetypeFace open_face() {
    try {
        return FreetypeFace(DEJAVU_SANS_BOLD);
    } catch (const std::exception &e) {
        fail(e.what());
    }
}

} // namespace

BITMAP *make_lettering(const char *text, int max_w, int max_h) {
    const FreetypeFace face = open_face();
    // Walk down from a size too large for the height until the outlines, with the outline and
    // the shadow around them, fit; then render that size, or the next one down should rounding
    // at the larger scale leave it a pixel too big.
    for (int size = max_h * 3 / 2; size > 4; size--) {
        const Geometry g = Geometry::for_size(size);
        int w, h;
        measure(face.get(), text, size, w, h);
        if (w + 2 * g.outline + g.shadow > max_w || h + 2 * g.outline + g.shadow > max_h) continue;
        BITMAP *bmp =
            light_lettering(render_mask(face.get(), text, size * supersample, g.outline * supersample,
                                        (g.outline + g.shadow) * supersample, supersample),
                            g);
        if (bmp->w <= max_w && bmp->h <= max_h) return bmp;
        destroy_bitmap(bmp);
    }
    fail("no size fits the requested box");
}
