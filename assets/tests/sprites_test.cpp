// Checks of the sprite and front-end bitmap generators: sizes that fit the drawing and
// collision rules, colours inside their ramps, rotation that never clips, lighting from the
// top left, animation frames that really change, and output that does not depend on order.
#include "art.h"
#include "palette_layout.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Deleter that lets std::unique_ptr release generator output through destroy_bitmap rather than
// delete.
struct Free {
    void operator()(BITMAP *b) const { destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, Free>;

// Used to shift the result of atan2 from -pi..pi into 0..2pi, so the angle can be cut into whole
// sectors.
constexpr double pi = 3.14159265358979323846;

// Owns every frame that make_rock_frames returns and destroys them all when it leaves scope, even
// when an ASSERT ends the test early. Copying is deleted so that two owners can never destroy the
// same frames.
struct Frames {
    std::vector<BITMAP *> list;
    explicit Frames(std::vector<BITMAP *> frames) : list(std::move(frames)) {}
    Frames(const Frames &) = delete;
    Frames &operator=(const Frames &) = delete;
    ~Frames() {
        for (BITMAP *b : list) destroy_bitmap(b);
    }
};

class Sprites : public ::testing::Test {
  protected:
    // Allegro is installed without a system driver and set to 8-bit depth once for the whole
    // suite, before any generator makes a bitmap.
    static void SetUpTestSuite() {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(8);
    }
};

// Half-open range: a ramp with first 100 and count 4 covers colours 100 to 103.
bool in_ramp(pal::Ramp r, int c) {
    return c >= r.first && c < r.first + r.count;
}

// Bitmaps of different sizes never count as equal, and the scan stops at the first pixel that
// differs.
bool same_pixels(BITMAP *a, BITMAP *b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
    return true;
}

// Colour 0 is transparent, so this counts the pixels that would actually be drawn.
int opaque_count(BITMAP *b) {
    int n = 0;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) n += getpixel(b, x, y) != 0;
    return n;
}

// A weighted sum of the raw palette components, not gamma-linearised. It is only used here to
// compare colours with each other, never as an absolute value.
double luminance(const RGB &c) {
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}

// Every pixel must be transparent or drawn with one of the given colours.
struct ColourRule {
    // Label that the failure message uses to name the picture.
    std::string what;
    // Returns a new bitmap, which the loop below takes ownership of.
    std::function<BITMAP *()> make;
    std::function<bool(int)> allowed;
};

TEST_F(Sprites, EveryPixelUsesTheRampsOfItsPicture) {
    // Rock frames may be transparent, but only in colour 0.
    const auto rock = [](int c) {
        return c == 0 || in_ramp(pal::rock_brown, c) || in_ramp(pal::rock_grey, c);
    };
    // There is no 0 in this rule, so button faces and arrows must be fully opaque.
    const auto face = [](int c) {
        return c == pal::button_face || in_ramp(pal::metal, c) || in_ramp(pal::space, c);
    };
    // The menu tile's rule also leaves out 0, so the tile has no transparent pixels.
    const std::vector<ColourRule> rules = {
        {"ship", make_ship,
         [](int c) {
             return c == 0 || in_ramp(pal::metal, c) || in_ramp(pal::cockpit, c) || in_ramp(pal::accent, c);
         }},
        {"flame 0", [] { return make_flame(0); }, [](int c) { return c == 0 || in_ramp(pal::flame, c); }},
        {"flame 6", [] { return make_flame(6); }, [](int c) { return c == 0 || in_ramp(pal::flame, c); }},
        {"bullet", make_bullet, [](int c) { return c == 0 || in_ramp(pal::bullet, c); }},
        {"overlay", make_overlay, [](int c) { return c == 0 || in_ramp(pal::metal, c); }},
        {"menu tile", make_menu_tile, [](int c) { return in_ramp(pal::metal, c); }},
        {"button face", [] { return make_button_face(false); }, face},
        {"title button face", [] { return make_button_face(true); }, face},
        {"left arrow", [] { return make_arrow(false); },
         [&](int c) { return face(c) || c == pal::button_shadow; }},
        {"right arrow", [] { return make_arrow(true); },
         [&](int c) { return face(c) || c == pal::button_shadow; }},
    };
    // Each bitmap is wrapped in Bitmap, so it is destroyed even when the check fails. Bad colours
    // are kept in a std::set, so the message gives the number of distinct stray colours and the
    // smallest of them.
    for (const ColourRule &rule : rules) {
        Bitmap b(rule.make());
        std::set<int> bad;
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++)
                if (!rule.allowed(getpixel(b.get(), x, y))) bad.insert(getpixel(b.get(), x, y));
        // The empty check keeps *bad.begin() from being read on an empty set.
        EXPECT_TRUE(bad.empty()) << rule.what << " uses " << bad.size() << " colours outside its ramps, e.g. "
                                 << (bad.empty() ? 0 : *bad.begin());
    }
    // Rocks come as a vector of frames, so they are checked apart from the single-bitmap rules.
    // The ASSERT stops the test at the first bad pixel instead of flooding the log.
    for (int shape = 0; shape < rock_shapes; shape++) {
        Frames frames(make_rock_frames(shape));
        for (BITMAP *f : frames.list)
            for (int y = 0; y < f->h; y++)
                for (int x = 0; x < f->w; x++)
                    ASSERT_TRUE(rock(getpixel(f, x, y))) << "rock " << shape << " at " << x << "," << y;
    }
}

TEST_F(Sprites, RockFramesShareOneSizeAndNeverClipWhenTurned) {
    for (int shape = 0; shape < rock_shapes; shape++) {
        SCOPED_TRACE("rock " + std::to_string(shape));
        Frames frames(make_rock_frames(shape));
        ASSERT_EQ(frames.list.size(), static_cast<std::size_t>(rock_frames));
        const int size = frames.list[0]->w;
        EXPECT_GE(size, 40);
        EXPECT_LE(size, 64);
        const int area = opaque_count(frames.list[0]);
        // For a 48-pixel frame, the opaque area must exceed 768 pixels.
        EXPECT_GT(area, size * size / 3) << "the rock should fill most of its frame";
        for (int f = 0; f < rock_frames; f++) {
            BITMAP *b = frames.list[f];
            ASSERT_EQ(b->w, size);
            ASSERT_EQ(b->h, size);
            // Inside the inscribed circle a shape survives any turn; anything outside it
            // would be cut off by the square at some angle.
            const double c = size / 2.0;
            for (int y = 0; y < size; y++)
                for (int x = 0; x < size; x++)
                    if (getpixel(b, x, y) != 0) {
                        // The limit c - 1 keeps a one-pixel margin inside the circle. With size
                        // 48, c is 24: pixel (0,24) has its centre 23.5 from the middle and fails,
                        // while pixel (1,24) lies at 22.5 and passes.
                        ASSERT_LE(std::hypot(x + 0.5 - c, y + 0.5 - c), c - 1)
                            << "frame " << f << " at " << x << "," << y;
                    }
            // Turning keeps the rock's area, give or take the rounding of its edge.
            EXPECT_NEAR(opaque_count(b), area, area * 0.06) << "frame " << f;
        }
    }
}

// Compares every unordered pair of frames exactly once, because b always starts after a.
TEST_F(Sprites, RockFramesOfOneShapeAllDiffer) {
    for (int shape = 0; shape < rock_shapes; shape++) {
        Frames frames(make_rock_frames(shape));
        for (int a = 0; a < rock_frames; a++)
            for (int b = a + 1; b < rock_frames; b++)
                EXPECT_FALSE(same_pixels(frames.list[a], frames.list[b]))
                    << "rock " << shape << " frames " << a << " and " << b;
    }
}

// Ramp level (0 dark .. count-1 light) of a rock pixel.
int rock_level(int c) {
    // Any pixel that is not in the brown ramp is taken as grey. This test file only calls it for
    // opaque pixels, which the colour test limits to these two ramps.
    return in_ramp(pal::rock_brown, c) ? c - pal::rock_brown.first : c - pal::rock_grey.first;
}

TEST_F(Sprites, RocksAreCraggyAndLitFromTheTopLeft) {
    for (int shape = 0; shape < rock_shapes; shape++) {
        SCOPED_TRACE("rock " + std::to_string(shape));
        Frames frames(make_rock_frames(shape));
        BITMAP *b = frames.list[0]; // unturned, as lit
        const int n = b->w;
        const double c = n / 2.0;
        double lit = 0, shaded = 0;
        int lit_n = 0, shaded_n = 0;
        std::vector<double> reach(36, 0); // outline radius per 10-degree sector
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++) {
                const int p = getpixel(b, x, y);
                if (p == 0) continue;
                const double dx = x + 0.5 - c, dy = y + 0.5 - c;
                // y grows downward, so the top-left part has a negative dx + dy. A band of width
                // n/6 on each side of the diagonal is left out of both sums. For n = 48 a pixel
                // counts as lit only when dx + dy < -8.
                if (dx + dy < -n / 6.0) lit += rock_level(p), lit_n++;
                if (dx + dy > n / 6.0) shaded += rock_level(p), shaded_n++;
                // The angle now runs from 0 to 2pi. Times 36 over 2pi it gives sectors 0 to 35,
                // and the % 36 folds an angle of exactly 2pi back into sector 0.
                const double a = std::atan2(dy, dx) + pi;
                double &r = reach[static_cast<int>(a / (2 * pi) * 36) % 36];
                r = std::fmax(r, std::hypot(dx, dy));
            }
        ASSERT_GT(lit_n, 0);
        ASSERT_GT(shaded_n, 0);
        // The mean ramp level of the lit side must beat the shaded side by more than two levels.
        EXPECT_GT(lit / lit_n, shaded / shaded_n + 2) << "the top-left half should be clearly brighter";
        double nearest = n, farthest = 0;
        for (double r : reach) nearest = std::fmin(nearest, r), farthest = std::fmax(farthest, r);
        // For example, a farthest reach of 22 against a nearest of 19 gives about 1.16, which
        // passes; a round rock gives close to 1.
        EXPECT_GT(farthest / nearest, 1.12) << "the outline should be craggy, not round";
    }
}

TEST_F(Sprites, ShipIsASymmetricNoseUpFighterWithABlueCockpit) {
    Bitmap ship(make_ship());
    EXPECT_GE(ship->w, 40);
    EXPECT_LE(ship->w, 56);
    EXPECT_GE(ship->h, 32);
    EXPECT_LE(ship->h, 48);
    int cockpit_top = ship->h, cockpit_bottom = -1, widest_row = 0, widest = 0;
    for (int y = 0; y < ship->h; y++) {
        int width = 0;
        for (int x = 0; x < ship->w; x++) {
            const int p = getpixel(ship.get(), x, y);
            // Only transparency is mirrored here, so shading may differ between the two halves.
            EXPECT_EQ(p == 0, getpixel(ship.get(), ship->w - 1 - x, y) == 0)
                << "silhouette at " << x << "," << y;
            width += p != 0;
            // Rows are scanned downward, so cockpit_bottom ends on the last row that holds a
            // cockpit colour.
            if (in_ramp(pal::cockpit, p)) cockpit_top = std::min(cockpit_top, y), cockpit_bottom = y;
        }
        // The strict comparison keeps the first of several equally wide rows.
        if (width > widest) widest = width, widest_row = y;
    }
    // Nose up: a narrow tip at the top, the wings' full span in the lower half.
    int nose = 0;
    for (int x = 0; x < ship->w; x++) nose += getpixel(ship.get(), x, 1) != 0;
    EXPECT_LE(nose, 4);
    EXPECT_GT(widest_row, ship->h / 2);
    EXPECT_GE(widest, ship->w - 4);
    // cockpit_bottom stays at -1 only when no pixel is in the cockpit ramp.
    ASSERT_GE(cockpit_bottom, 0) << "no cockpit";
    EXPECT_LT(cockpit_top, ship->h / 2);
}

TEST_F(Sprites, FlameFramesFlickerWithAHotCore) {
    std::vector<Bitmap> flames;
    // All seven frames are built first so that each one can be compared with every later frame.
    for (int f = 0; f < 7; f++) flames.emplace_back(make_flame(f));
    for (int f = 0; f < 7; f++) {
        SCOPED_TRACE("flame " + std::to_string(f));
        BITMAP *b = flames[f].get();
        EXPECT_EQ(b->w, flames[0]->w);
        EXPECT_EQ(b->h, flames[0]->h);
        EXPECT_GE(b->w, 10);
        EXPECT_LE(b->w, 20);
        EXPECT_GE(b->h, 18);
        EXPECT_LE(b->h, 30);
        for (int g = f + 1; g < 7; g++)
            EXPECT_FALSE(same_pixels(b, flames[g].get())) << "same as frame " << g;
        // Row by row, the middle of the flame is hotter than its two fringes.
        double core = 0, fringe = 0;
        int rows = 0;
        // Only the upper half of the flame is measured.
        for (int y = 0; y < b->h / 2; y++) {
            int left = -1, right = -1;
            for (int x = 0; x < b->w; x++)
                if (getpixel(b, x, y) != 0) right = x, left = left < 0 ? x : left;
            // Skips rows narrower than four pixels. An empty row leaves both at -1, so it is
            // skipped as well.
            if (right - left < 4) continue;
            // Heat is measured as the offset into the flame ramp, so a higher offset means hotter.
            core += getpixel(b, (left + right) / 2, y) - pal::flame.first;
            fringe += (getpixel(b, left, y) + getpixel(b, right, y)) / 2.0 - pal::flame.first;
            rows++;
        }
        ASSERT_GT(rows, 4);
        // On average the core must be more than three ramp levels hotter than its edges.
        EXPECT_GT(core / rows, fringe / rows + 3);
        // With a 16-entry ramp, the mean core offset must be at least 11.2.
        EXPECT_GE(core / rows, pal::flame.count * 0.7) << "the core should be yellow";
    }
}

TEST_F(Sprites, BulletIsASmallBrightCyanBolt) {
    Bitmap bullet(make_bullet());
    EXPECT_GE(bullet->w, 2);
    EXPECT_LE(bullet->w, 6);
    EXPECT_GE(bullet->h, 8);
    EXPECT_LE(bullet->h, 16);
    int brightest = 0;
    for (int y = 0; y < bullet->h; y++)
        for (int x = 0; x < bullet->w; x++) brightest = std::max(brightest, getpixel(bullet.get(), x, y));
    // The colour test allows only 0 or the bullet ramp, so the highest index must be the ramp's
    // top, brightest entry.
    EXPECT_EQ(brightest, pal::bullet.first + pal::bullet.count - 1);
}

TEST_F(Sprites, OverlayIsAnOpaquePanelOverTransparentPlayField) {
    PALETTE p;
    pal::make_palette(p);
    Bitmap overlay(make_overlay());
    EXPECT_EQ(overlay->w, 640);
    ASSERT_GE(overlay->h, 22);
    ASSERT_LE(overlay->h, 40);
    // The status texts stand at y 1, about 14 pixels high, in colour 11, from x 7, 270 and
    // 510: the panel must be whole and, behind the texts, much darker than they are.
    const auto behind_text = [](int x, int y) {
        // These are the three text boxes described above, from y 1 to 16.
        return y >= 1 && y <= 16 && ((x >= 7 && x < 150) || (x >= 270 && x < 400) || (x >= 510 && x < 630));
    };
    // Only the top 20 rows must be solid; the rows below that are not checked for holes.
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 640; x++) {
            const int c = getpixel(overlay.get(), x, y);
            ASSERT_NE(c, 0) << "hole in the panel at " << x << "," << y;
            if (behind_text(x, y)) {
                // The panel's luminance must stay under three quarters of the status text's
                // luminance.
                ASSERT_LT(luminance(p[c]), luminance(p[pal::status_text]) * 0.75) << "at " << x << "," << y;
            }
        }
    // The bottom row must be fully transparent across the whole width.
    for (int x = 0; x < 640; x++) EXPECT_EQ(getpixel(overlay.get(), x, overlay->h - 1), 0) << "x " << x;
}

TEST_F(Sprites, ButtonFacesAreColourOneWithASubtleTexture) {
    PALETTE p;
    pal::make_palette(p);
    struct Face {
        bool title;
        int min_w, min_h; // the widest button that shows the face: x2 - x1 by y2 - y1
    };
    for (const Face &face : {Face{false, 210, 30}, Face{true, 140, 25}}) {
        SCOPED_TRACE(face.title ? "title face" : "labelled face");
        Bitmap b(make_button_face(face.title));
        EXPECT_GE(b->w, face.min_w);
        EXPECT_GE(b->h, face.min_h);
        int plain = 0;
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++) {
                const RGB &c = p[getpixel(b.get(), x, y)];
                const RGB &one = p[pal::button_face];
                plain += getpixel(b.get(), x, y) == pal::button_face;
                // The difference is summed over all three components in Allegro's 0..63 units, so
                // a texel may stray from colour 1 by at most 10 in total.
                ASSERT_LE(std::abs(c.r - one.r) + std::abs(c.g - one.g) + std::abs(c.b - one.b), 10)
                    << "texture too loud at " << x << "," << y;
            }
        // Over half the face must be exactly colour 1, yet not all of it, so that some texture is
        // left.
        EXPECT_GT(plain, b->w * b->h / 2);
        EXPECT_LT(plain, b->w * b->h) << "no texture at all";
    }
}

TEST_F(Sprites, ArrowsPointTheirWayInsideTheVisibleSquare) {
    PALETTE p;
    pal::make_palette(p);
    for (bool right : {false, true}) {
        SCOPED_TRACE(right ? "right arrow" : "left arrow");
        Bitmap b(make_arrow(right));
        ASSERT_GE(b->w, 30);
        ASSERT_GE(b->h, 30);
        // Light pixels: the arrow itself, far brighter than the face.
        std::vector<int> span(30, 0);
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++) {
                // A pixel counts as arrow only when it is at least twice as bright as the face.
                if (luminance(p[getpixel(b.get(), x, y)]) < 2 * luminance(p[pal::button_face])) continue;
                // The button's two-pixel frame covers the outer ring of the 30x30 square.
                ASSERT_TRUE(x >= 2 && x <= 27 && y >= 2 && y <= 27) << "hidden at " << x << "," << y;
                span[x]++;
            }
        int first = 0, last = 29;
        while (first < 30 && span[first] == 0) first++;
        while (last >= 0 && span[last] == 0) last--;
        // The arrow must cover more than eight columns between its first and last lit column.
        ASSERT_LT(first + 8, last) << "no arrow";
        // The tip is the lit-pixel count of the column at the pointing end, and it must be smaller
        // than the count at the other end.
        const int tip = right ? span[last] : span[first], tail = right ? span[first] : span[last];
        EXPECT_LT(tip, tail) << "the narrow tip should be on the " << (right ? "right" : "left");
    }
}

TEST_F(Sprites, MenuTileIsDarkBehindWhiteText) {
    PALETTE p;
    pal::make_palette(p);
    Bitmap tile(make_menu_tile());
    EXPECT_EQ(tile->w, 32);
    EXPECT_EQ(tile->h, 32);
    double sum = 0;
    std::set<int> shades;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            sum += luminance(p[getpixel(tile.get(), x, y)]);
            shades.insert(getpixel(tile.get(), x, y));
        }
    // The mean luminance must stay under 30% of white's luminance.
    EXPECT_LT(sum / (32 * 32), luminance(p[pal::white]) * 0.3);
    EXPECT_GE(shades.size(), 5u) << "a plate with bevels and rivets, not a flat fill";
}

// Each picture is made twice, with other rocks, flames and faces made in between and in a
// different order. The copies must match, so no generator may carry state from one call to the
// next.
TEST_F(Sprites, OutputDoesNotDependOnWhatWasMadeBefore) {
    Bitmap ship(make_ship());
    Bitmap flame(make_flame(4));
    Frames rock(make_rock_frames(3));
    Bitmap face(make_button_face(false));
    // Another order, with other pictures in between.
    Frames other(make_rock_frames(1));
    Bitmap flame2(make_flame(2));
    Bitmap face_again(make_button_face(false));
    Frames rock_again(make_rock_frames(3));
    Bitmap flame_again(make_flame(4));
    Bitmap ship_again(make_ship());
    EXPECT_TRUE(same_pixels(ship.get(), ship_again.get()));
    EXPECT_TRUE(same_pixels(flame.get(), flame_again.get()));
    EXPECT_TRUE(same_pixels(face.get(), face_again.get()));
    for (int f = 0; f < rock_frames; f++)
        EXPECT_TRUE(same_pixels(rock.list[f], rock_again.list[f])) << "frame " << f;
}

} // namespace
