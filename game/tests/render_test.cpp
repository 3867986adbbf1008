// One frame of the play field drawn into a memory bitmap: where the stars, the flame, the ship,
// the rocks, the bullet and the status texts land, and which sprite frames are chosen.
#include "play_fixture.h"

#include <string>

namespace {

constexpr int ship_row = 438;

// The rock frames are ROCK<shape>_<frame>, one shape after the other.
constexpr int rock_frames = TARV2_ROCK1_0 - TARV2_ROCK0_0;

RLE_SPRITE *entry(int i) {
    return static_cast<RLE_SPRITE *>(data[i].dat);
}
FONT *status_font() {
    return static_cast<FONT *>(data[TARV2_STATUS_FONT].dat);
}
constexpr int rock(int shape, int frame) {
    return TARV2_ROCK0_0 + shape * rock_frames + frame;
}

class RenderTest : public PlayFixture {
  protected:
    static void SetUpTestSuite() {
        PlayFixture::SetUpTestSuite();
        generate_explosions();
    }

    static void TearDownTestSuite() {
        for (RLE_SPRITE *&f : explosion) {
            destroy_rle_sprite(f);
            f = nullptr;
        }
        PlayFixture::TearDownTestSuite();
    }

    // A quiet world: every star on one pixel in the middle, rocks and bullet away.
    void SetUp() override {
        PlayFixture::SetUp();
        std::srand(1);
        init_world();
        for (STAR &st : star) st = STAR{0, 320, 300};
        for (DUZE &d : duze) d = DUZE{100, -500, 1, -1, 0};
        frame = create_bitmap(640, 480);
        alone = create_bitmap(640, 480);
        retrace_count = 0;
    }

    void TearDown() override {
        destroy_bitmap(frame);
        destroy_bitmap(alone);
        PlayFixture::TearDown();
    }

    // Counts the pixels that `alone` shows (not 0) and the frame does not show the same way,
    // skipping those where `cover` (drawn later in the frame) is opaque.
    int mismatches(BITMAP *cover = nullptr) {
        int bad = 0;
        for (int y = 0; y < 480; y++) {
            for (int x = 0; x < 640; x++) {
                const int want = getpixel(alone, x, y);
                if (want == 0 || (cover && getpixel(cover, x, y) != 0)) continue;
                bad += getpixel(frame, x, y) != want;
            }
        }
        return bad;
    }

    int opaque_pixels() {
        int n = 0;
        for (int y = 0; y < 480; y++) {
            for (int x = 0; x < 640; x++) n += getpixel(alone, x, y) != 0;
        }
        return n;
    }

    // True when the sprite, placed by its centre, is what the frame shows there.
    bool shows_centred(RLE_SPRITE *sprite, int cx, int cy, BITMAP *cover = nullptr) {
        clear_bitmap(alone);
        draw_rle_sprite(alone, sprite, cx - sprite->w / 2, cy - sprite->h / 2);
        return opaque_pixels() > 0 && mismatches(cover) == 0;
    }

    BITMAP *frame = nullptr;
    BITMAP *alone = nullptr;
};

struct StarCase {
    int shade, x, y;
    int want_x; // -1: outside the bitmap
};

TEST_F(RenderTest, StarsFanOutByShadeAndFall) {
    const StarCase cases[] = {
        {0, 100, 300, 66},  // d 4: -220 * 555 / 480 = -254.4
        {2, 500, 150, 518}, // d 3: 180 * 530 / 480 = 198.75
        {7, 400, 479, 479}, // d 1 at the bottom: 80 * 959 / 480 = 159.8
        {7, 200, 479, 81},  // -120 * 959 / 480 = -239.75, truncated toward zero
        {6, 320, 400, 320}, // on the centre line nothing moves
        {5, 600, 200, -1},  // 280 * 580 / 480 = 338: off the right edge, clipped
        {3, 330, 240, 331}, // d 3: 10 * 560 / 480 = 11.7
    };
    for (int i = 0; i < 7; i++) star[i] = STAR{cases[i].shade, cases[i].x, cases[i].y};
    draw_play_field(frame);
    for (const StarCase &c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        if (c.want_x < 0) continue;
        EXPECT_EQ(getpixel(frame, c.want_x, c.y), 15 - c.shade);
    }
    EXPECT_EQ(getpixel(frame, 320, 300), 15); // the parked stars
    EXPECT_EQ(getpixel(frame, 639, 200), 0);  // the clipped star left no trace at the edge
}

TEST_F(RenderTest, ShipSitsOnItsRowAndTheFlameBurnsOnlyWithThrust) {
    pos = 200 * 8;
    ship_burn = 0;
    draw_play_field(frame);
    EXPECT_TRUE(shows_centred(entry(TARV2_SHIP), 200, ship_row));
    RLE_SPRITE *flame = entry(TARV2_FLAME0);
    clear_bitmap(alone);
    draw_rle_sprite(alone, flame, 200 - flame->w / 2, 480 - 24);
    EXPECT_GT(mismatches(), 0) << "no flame without thrust";

    struct {
        int retrace, flame_entry;
    } const cases[] = {
        {0, TARV2_FLAME0}, {7, TARV2_FLAME1}, {27, TARV2_FLAME6}, {28, TARV2_FLAME0}, {45, TARV2_FLAME4}};
    BITMAP *ship_cover = create_bitmap(640, 480);
    clear_bitmap(ship_cover);
    draw_rle_sprite(ship_cover, entry(TARV2_SHIP), 200 - entry(TARV2_SHIP)->w / 2,
                    ship_row - entry(TARV2_SHIP)->h / 2);
    ship_burn = -1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.retrace);
        retrace_count = c.retrace;
        draw_play_field(frame);
        RLE_SPRITE *want = entry(c.flame_entry);
        clear_bitmap(alone);
        draw_rle_sprite(alone, want, 200 - want->w / 2, 480 - 24);
        EXPECT_GT(opaque_pixels(), 0);
        EXPECT_EQ(mismatches(ship_cover), 0);
    }
    destroy_bitmap(ship_cover);
}

struct RockCase {
    int index, retrace, sprite;
};

TEST_F(RenderTest, RocksTurnByIndexAndRetraceCount) {
    const RockCase cases[] = {
        {0, 0, rock(0, 0)},        // forward, divisor 6
        {0, 100, rock(0, 1)},      // (0 + 16) % 15
        {1, 10, rock(1, 17 - 3)},  // backward, divisor 5
        {2, 100, rock(2, 3)},      // divisor 6: (2 + 16) % 15
        {3, 9, rock(3, 17 - 4)},   // divisor 5
        {4, 7, rock(4, 7)},        // divisor 2
        {5, 20, rock(0, 17 - 10)}, // the sixth rock: first shape, backward, divisor 1
    };
    for (const RockCase &c : cases) {
        SCOPED_TRACE(c.index * 1000 + c.retrace);
        SetUp();
        duze_count = c.index + 1;
        duze[c.index] = DUZE{320, 240, 1, -1, 0};
        retrace_count = c.retrace;
        draw_play_field(frame);
        EXPECT_TRUE(shows_centred(entry(c.sprite), 320, 240));
        // The neighbouring rotation frame looks different, so the check above tells them apart.
        const int neighbour =
            (c.sprite - TARV2_ROCK0_0) % rock_frames == rock_frames - 1 ? c.sprite - 1 : c.sprite + 1;
        EXPECT_FALSE(shows_centred(entry(neighbour), 320, 240));
        TearDown();
    }
    SetUp();
}

TEST_F(RenderTest, ExplodingRocksShowTheirFrameAndTheBulletFlies) {
    duze_count = 2;
    duze[0] = DUZE{200, 200, 1, 137, -1};
    duze[1] = DUZE{460, 300, 1, 120, -1};
    bullet_flag = -1;
    x_bullet = 330;
    y_bullet = 120;
    draw_play_field(frame);
    EXPECT_TRUE(shows_centred(explosion[37], 200, 200));
    EXPECT_TRUE(shows_centred(explosion[20], 460, 300));
    EXPECT_TRUE(shows_centred(entry(TARV2_BULLET), 330, 120));

    bullet_flag = 0;
    draw_play_field(frame);
    EXPECT_FALSE(shows_centred(entry(TARV2_BULLET), 330, 120));
}

TEST_F(RenderTest, OverlayAndStatusLineOnTop) {
    score = 345;
    wave = 2;
    health = -3;
    duze_count = 1;
    duze[0] = DUZE{320, 10, 1, -1, 0}; // a rock under the status panel
    text_mode(0);                      // whatever the menus left, the status text is transparent
    draw_play_field(frame);

    EXPECT_EQ(std::string(msg), "Score : 345  ");
    EXPECT_EQ(std::string(wavetxt), "Wave : 2    ");
    EXPECT_EQ(std::string(healthtxt), "Health : -3   ");

    clear_bitmap(alone);
    text_mode(-1);
    textout(alone, status_font(), msg, 7, 1, 11);
    textout(alone, status_font(), wavetxt, 270, 1, 11);
    textout(alone, status_font(), healthtxt, 510, 1, 11);
    EXPECT_GT(opaque_pixels(), 0);
    EXPECT_EQ(mismatches(), 0);

    BITMAP *texts = create_bitmap(640, 480);
    blit(alone, texts, 0, 0, 0, 0, 640, 480);
    clear_bitmap(alone);
    draw_sprite(alone, static_cast<BITMAP *>(data[TARV2_OVERLAY].dat), 0, 0);
    EXPECT_GT(opaque_pixels(), 0);
    EXPECT_EQ(mismatches(texts), 0);
    destroy_bitmap(texts);
}

TEST_F(RenderTest, LongScoresGrowToTheRight) {
    score = 1234567;
    wave = 4939;
    draw_play_field(frame);
    EXPECT_EQ(std::string(msg), "Score : 1234567");
    EXPECT_EQ(std::string(wavetxt), "Wave : 4939 ");
}

} // namespace
