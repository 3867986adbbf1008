// The explosion frames: their size, their colours, the empty first frame, the bright spot of
// the second, the drift of the cloud and the 128 random draws they consume.
#include "play_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The explosion frames live in the global explosion array, so every test frees them before the
// next one generates its own.
class ExplosionTest : public PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        canvas = create_bitmap_ex(8, 80, 80);
    }

    void TearDown() override {
        destroy_bitmap(canvas);
        // The frames are freed before the base teardown, so each test starts with all 64 entries
        // null.
        destroy_frames();
        PlayFixture::TearDown();
    }

    // Static so a test can call it between two generations with different seeds. Nulling the
    // entries keeps TearDown from freeing them again.
    static void destroy_frames() {
        for (RLE_SPRITE *&f : explosion) {
            if (f) destroy_rle_sprite(f);
            f = nullptr;
        }
    }

    // Frame f drawn over the given background colour.
    BITMAP *show(int f, int background = 0) {
        // The canvas is cleared first because colour 0 in an 8-bit RLE sprite is skipped, letting
        // the background show through.
        clear_to_color(canvas, background);
        draw_rle_sprite(canvas, explosion[f], 0, 0);
        return canvas;
    }

    BITMAP *canvas = nullptr;
};

// The box starts inverted, so the first lit pixel sets all four edges. x2 below zero means nothing
// was lit.
struct Box {
    int x1 = 80, y1 = 80, x2 = -1, y2 = -1;
    bool empty() const { return x2 < 0; }
};

Box lit_box(BITMAP *b) {
    Box box;
    for (int y = 0; y < b->h; y++) {
        for (int x = 0; x < b->w; x++) {
            if (getpixel(b, x, y) == 0) continue;
            box.x1 = std::min(box.x1, x);
            box.y1 = std::min(box.y1, y);
            box.x2 = std::max(box.x2, x);
            box.y2 = std::max(box.y2, y);
        }
    }
    return box;
}

// Colours are 16 plus a quarter of the heat, for heats from 8 to 90, which gives 16 + 2 = 18 up to
// 16 + 22 = 38.
TEST_F(ExplosionTest, SixtyFourFramesOf80By80InTheHeatRamp) {
    std::srand(1);
    generate_explosions();
    bool cap_reached = false;
    for (int f = 0; f < 64; f++) {
        SCOPED_TRACE(f);
        ASSERT_NE(explosion[f], nullptr);
        EXPECT_EQ(explosion[f]->w, 80);
        EXPECT_EQ(explosion[f]->h, 80);
        BITMAP *b = show(f);
        for (int y = 0; y < 80; y++) {
            for (int x = 0; x < 80; x++) {
                const int c = getpixel(b, x, y);
                ASSERT_TRUE(c == 0 || (c >= 18 && c <= 38)) << "colour " << c << " at " << x << "," << y;
                cap_reached = cap_reached || c == 38;
            }
        }
    }
    EXPECT_TRUE(cap_reached) << "the heat cap of 90 shows as colour 38 where the cloud is dense";
}

TEST_F(ExplosionTest, FirstFrameIsEntirelyTransparent) {
    std::srand(1);
    generate_explosions();
    // A background of 200 shows that the frame is fully transparent rather than painted black.
    BITMAP *b = show(0, 200);
    for (int y = 0; y < 80; y++) {
        for (int x = 0; x < 80; x++) ASSERT_EQ(getpixel(b, x, y), 200) << x << "," << y;
    }
}

TEST_F(ExplosionTest, SecondFrameIsASmallBrightSpotAtTheCentre) {
    for (unsigned seed : {1u, 2u, 99u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        generate_explosions();
        BITMAP *b = show(1);
        // Every hotspot sits within a pixel of (40, 40) and adds 1 there: 64 in all.
        EXPECT_EQ(getpixel(b, 40, 40), 16 + 64 / 4);
        const Box box = lit_box(b);
        ASSERT_FALSE(box.empty());
        EXPECT_GE(box.x1, 37);
        EXPECT_GE(box.y1, 37);
        EXPECT_LE(box.x2, 42);
        EXPECT_LE(box.y2, 42);
        // Freed before the next seed, because generate_explosions fills the same array.
        destroy_frames();
    }
}

TEST_F(ExplosionTest, CloudGrowsThenFadesAndStaysInsideTheFrame) {
    std::srand(1);
    generate_explosions();
    int previous_width = 0;
    // Measured on frames 1, 8, 16 and 32: the cloud's width must grow at each of them.
    for (int f : {1, 8, 16, 32}) {
        SCOPED_TRACE(f);
        const Box box = lit_box(show(f));
        ASSERT_FALSE(box.empty());
        EXPECT_GT(box.x2 - box.x1, previous_width);
        previous_width = box.x2 - box.x1;
    }
    for (int f = 1; f < 64; f++) {
        SCOPED_TRACE(f);
        const Box box = lit_box(show(f));
        if (box.empty()) continue; // late frames may have faded below the threshold everywhere
        // The model heats only pixels 1..79, and 16×16 sprite padding never enters into it. Spread
        // plus the threshold keeps the lit area two pixels clear of each edge.
        EXPECT_GE(box.x1, 2);
        EXPECT_GE(box.y1, 2);
        EXPECT_LE(box.x2, 77);
        EXPECT_LE(box.y2, 77);
    }
}

TEST_F(ExplosionTest, SameSeedSameFramesAndExactly128Draws) {
    // Makes 128 draws by hand and records the next value. If generation uses exactly 128 draws,
    // two for each of the 64 hotspots, the generator ends at that same value.
    std::srand(7);
    for (int i = 0; i < 128; i++) std::rand();
    const int next_draw = std::rand();

    std::srand(7);
    generate_explosions();
    EXPECT_EQ(std::rand(), next_draw);

    // Each frame is copied out, because show reuses the single canvas.
    BITMAP *first[64];
    for (int f = 0; f < 64; f++) {
        first[f] = create_bitmap_ex(8, 80, 80);
        blit(show(f), first[f], 0, 0, 0, 0, 80, 80);
    }
    destroy_frames();
    std::srand(7);
    generate_explosions();
    for (int f = 0; f < 64; f++) {
        SCOPED_TRACE(f);
        BITMAP *b = show(f);
        int differing = 0;
        for (int y = 0; y < 80; y++) {
            for (int x = 0; x < 80; x++) differing += getpixel(b, x, y) != getpixel(first[f], x, y);
        }
        EXPECT_EQ(differing, 0);
        destroy_bitmap(first[f]);
    }
}

// The particle model on plain arrays: 64 hotspots leave the centre at their drawn speeds; each
// frame sums their glow (the intensity halving every 3 steps of distance), caps each pixel at
// 90, and shows sums above 7 as 16 plus a quarter of the sum.
TEST_F(ExplosionTest, EveryFrameMatchesTheParticleModel) {
    struct Spot {
        // Positions and speeds in 16.16 fixed point: 40 × 65536 is pixel 40.
        int x, y, xc, yc;
    };
    Spot spots[64];
    std::srand(11);
    for (Spot &h : spots) {
        h.x = h.y = 40 * 65536;
        // (rand & 65535) - 32767 lies in -32767..32768, so each hotspot moves just under half a
        // pixel per frame on each axis.
        h.xc = (std::rand() & 65535) - 32767;
        h.yc = (std::rand() & 65535) - 32767;
    }
    // Reseeded to 11 so that generate_explosions makes the same draws as the loop above.
    std::srand(11);
    generate_explosions();

    // The intensity climbs by 1 a frame up to 16 at frame 16, then falls by 1 every four frames,
    // down to 4 at frame 63.
    const int intensity[64] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                               16, 15, 15, 15, 15, 14, 14, 14, 14, 13, 13, 13, 13, 12, 12, 12,
                               12, 11, 11, 11, 11, 10, 10, 10, 10, 9,  9,  9,  9,  8,  8,  8,
                               8,  7,  7,  7,  7,  6,  6,  6,  6,  5,  5,  5,  5,  4,  4,  4};
    for (int f = 0; f < 64; f++) {
        SCOPED_TRACE(f);
        // Static, so the 80 × 80 ints, 25,600 bytes, lie outside the stack. It is zeroed every
        // frame.
        static int heat[80][80];
        std::memset(heat, 0, sizeof heat);
        for (Spot &h : spots) {
            for (int ox = -6; ox <= 6; ox++) {
                for (int oy = -6; oy <= 6; oy++) {
                    const int px = (h.x >> 16) + ox;
                    const int py = (h.y >> 16) + oy;
                    if (px < 1 || px > 79 || py < 1 || py > 79) continue;
                    // The falloff goes by Manhattan distance. At intensity 16 and distance 7 the
                    // spot adds 16 >> 2 = 4, and at distance 12 it adds 16 >> 4 = 1.
                    heat[py][px] += intensity[f] >> ((std::abs(ox) + std::abs(oy)) / 3);
                    heat[py][px] = std::min(heat[py][px], 90);
                }
            }
            // Spots move after they are drawn, so frame f shows them after f steps and frame 0 is
            // centred.
            h.x += h.xc;
            h.y += h.yc;
        }
        BITMAP *b = show(f);
        int differing = 0;
        for (int y = 0; y < 80; y++) {
            for (int x = 0; x < 80; x++) {
                // Heats of 0..7 stay transparent. A heat of 90 shows as 16 + 22 = 38.
                const int want = heat[y][x] <= 7 ? 0 : 16 + heat[y][x] / 4;
                differing += getpixel(b, x, y) != want;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(ExplosionTest, OtherSeedsGiveOtherClouds) {
    std::srand(7);
    generate_explosions();
    BITMAP *seven = create_bitmap_ex(8, 80, 80);
    // Frame 40 is compared, a frame well after the centre spot, where the drawn speeds have spread
    // the hotspots apart.
    blit(show(40), seven, 0, 0, 0, 0, 80, 80);
    destroy_frames();
    std::srand(8);
    generate_explosions();
    BITMAP *b = show(40);
    int differing = 0;
    for (int y = 0; y < 80; y++) {
        for (int x = 0; x < 80; x++) differing += getpixel(b, x, y) != getpixel(seven, x, y);
    }
    EXPECT_GT(differing, 0);
    destroy_bitmap(seven);
}

} // namespace
