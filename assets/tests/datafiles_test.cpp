// Loads the three generated datafiles the way the game does and checks every object the game names.
#include "datafiles.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const std::string data_dir = ROCKFALL_DATA_DIR;

// Loads the three datafiles once for the whole suite and unloads them at its end, skipping any
// that are null. SetUp stops each test at its start if any load failed, so the tests can index the
// files freely.
class Datafiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(8);
        tarv2 = load_datafile((data_dir + "/tarv2.dat").c_str());
        graphics = load_datafile((data_dir + "/graphics.dat").c_str());
        sounds = load_datafile((data_dir + "/sounds.dat").c_str());
    }
    static void TearDownTestSuite() {
        for (DATAFILE *d : {tarv2, graphics, sounds})
            if (d) unload_datafile(d);
    }
    void SetUp() override {
        ASSERT_NE(tarv2, nullptr);
        ASSERT_NE(graphics, nullptr);
        ASSERT_NE(sounds, nullptr);
    }

    // Counts objects up to the DAT_END entry that ends every loaded datafile array.
    static int count(const DATAFILE *d) {
        int n = 0;
        while (d[n].type != DAT_END) n++;
        return n;
    }
    static BITMAP *bitmap(DATAFILE *d, int i) { return static_cast<BITMAP *>(d[i].dat); }
    static RLE_SPRITE *rle(DATAFILE *d, int i) { return static_cast<RLE_SPRITE *>(d[i].dat); }
    static RGB *palette(DATAFILE *d, int i) { return static_cast<RGB *>(d[i].dat); }

    // These are static so every test shares the files loaded once per suite.
    static DATAFILE *tarv2, *graphics, *sounds;
};

DATAFILE *Datafiles::tarv2 = nullptr;
DATAFILE *Datafiles::graphics = nullptr;
DATAFILE *Datafiles::sounds = nullptr;

struct Expect {
    int index;
    int type;
};

// Checks that each listed index holds the listed object type, naming the file and index on
// failure.
void expect_types(DATAFILE *d, std::initializer_list<Expect> table, const char *file) {
    for (const Expect &e : table) EXPECT_EQ(d[e.index].type, e.type) << file << " object " << e.index;
}

TEST_F(Datafiles, EveryNamedIndexHoldsItsKindOfObject) {
    // Requires at least TARV2_COUNT objects before any named index is read, so the lookups stay
    // inside the array.
    ASSERT_GE(count(tarv2), TARV2_COUNT);
    // The rock frames ROCK0_0..ROCK4_17 form one contiguous block of sprites, and the flame frames
    // another.
    for (int i = TARV2_ROCK0_0; i <= TARV2_ROCK4_17; i++)
        EXPECT_EQ(tarv2[i].type, DAT_RLE_SPRITE) << "rock frame " << i;
    for (int i = TARV2_FLAME0; i <= TARV2_FLAME6; i++)
        EXPECT_EQ(tarv2[i].type, DAT_RLE_SPRITE) << "flame frame " << i;
    expect_types(tarv2,
                 {{TARV2_ROCK_DESTROYED, DAT_SAMPLE},
                  {TARV2_CREDITS_BACKDROP, DAT_BITMAP},
                  {TARV2_GAME_PALETTE, DAT_PALETTE},
                  {TARV2_OVERLAY, DAT_BITMAP},
                  {TARV2_PAUSE_FONT, DAT_FONT},
                  {TARV2_SHIP, DAT_RLE_SPRITE},
                  {TARV2_BULLET, DAT_RLE_SPRITE},
                  {TARV2_SHOT, DAT_SAMPLE},
                  {TARV2_STATUS_FONT, DAT_FONT},
                  {TARV2_TITLE_BACKDROP, DAT_BITMAP},
                  {TARV2_TITLE_PALETTE, DAT_PALETTE}},
                 "tarv2.dat");

    ASSERT_GE(count(graphics), GRAPHICS_COUNT);
    expect_types(graphics,
                 {{GRAPHICS_BUTTON_FACE, DAT_BITMAP},
                  {GRAPHICS_ARROW_LEFT, DAT_BITMAP},
                  {GRAPHICS_ARROW_RIGHT, DAT_BITMAP},
                  {GRAPHICS_TITLE_BUTTON_FACE, DAT_BITMAP},
                  {GRAPHICS_HEADING_FONT, DAT_FONT},
                  {GRAPHICS_BUTTON_FONT, DAT_FONT},
                  {GRAPHICS_MENU_LOGO, DAT_BITMAP},
                  {GRAPHICS_TABLE_FONT, DAT_FONT},
                  {GRAPHICS_MENU_TILE, DAT_BITMAP},
                  {GRAPHICS_MENU_PALETTE, DAT_PALETTE}},
                 "graphics.dat");

    // Key click is the highest index checked here, so at least that many objects plus one must
    // exist.
    ASSERT_GE(count(sounds), SOUNDS_KEY_CLICK + 1);
    expect_types(
        sounds,
        {{SOUNDS_BUTTON_CLICK, DAT_SAMPLE}, {SOUNDS_FANFARE, DAT_SAMPLE}, {SOUNDS_KEY_CLICK, DAT_SAMPLE}},
        "sounds.dat");
    // The music is looked up by its name property, not by an index.
    EXPECT_NE(find_datafile_object(sounds, "THEME"), nullptr);
}

TEST_F(Datafiles, PicturesHaveTheSizesTheScreensRelyOn) {
    for (int i : {TARV2_CREDITS_BACKDROP, TARV2_TITLE_BACKDROP}) {
        EXPECT_EQ(bitmap(tarv2, i)->w, 640) << i;
        EXPECT_EQ(bitmap(tarv2, i)->h, 480) << i;
    }
    EXPECT_EQ(bitmap(tarv2, TARV2_OVERLAY)->w, 640);
    for (int i : {GRAPHICS_ARROW_LEFT, GRAPHICS_ARROW_RIGHT}) {
        EXPECT_GE(bitmap(graphics, i)->w, 30) << i;
        EXPECT_GE(bitmap(graphics, i)->h, 30) << i;
    }
    // The logo may be smaller than 370x110 but no larger, while the tile must be exactly 32x32.
    EXPECT_LE(bitmap(graphics, GRAPHICS_MENU_LOGO)->w, 370);
    EXPECT_LE(bitmap(graphics, GRAPHICS_MENU_LOGO)->h, 110);
    EXPECT_EQ(bitmap(graphics, GRAPHICS_MENU_TILE)->w, 32);
    EXPECT_EQ(bitmap(graphics, GRAPHICS_MENU_TILE)->h, 32);
}

TEST_F(Datafiles, RockFramesShareOneSizePerShape) {
    // The rock frames are ROCK<shape>_<frame>, one shape after the other.
    const int frames = TARV2_ROCK1_0 - TARV2_ROCK0_0;
    for (int shape = 0; shape < 5; shape++) {
        const RLE_SPRITE *first = rle(tarv2, TARV2_ROCK0_0 + shape * frames);
        EXPECT_GE(first->w, 40) << shape;
        EXPECT_LE(first->w, 64) << shape;
        EXPECT_LE(first->h, 64) << shape;
        for (int f = 1; f < frames; f++) {
            const RLE_SPRITE *frame = rle(tarv2, TARV2_ROCK0_0 + shape * frames + f);
            EXPECT_EQ(frame->w, first->w) << "shape " << shape << " frame " << f;
            EXPECT_EQ(frame->h, first->h) << "shape " << shape << " frame " << f;
        }
    }
}

// Reads the first 17 bytes of the THEME object as a stream. An XM module begins with the
// 17-character text "Extended Module: ", so no terminator is needed for the memcmp.
TEST_F(Datafiles, ThemeOpensAsAnXmThroughItsObjectPath) {
    const std::string path = data_dir + "/sounds.dat#THEME";
    PACKFILE *f = pack_fopen(path.c_str(), F_READ);
    ASSERT_NE(f, nullptr);
    char magic[17] = {};
    EXPECT_EQ(pack_fread(magic, 17, f), 17);
    pack_fclose(f);
    EXPECT_EQ(std::memcmp(magic, "Extended Module: ", 17), 0);
}

// Compares entries on r, g and b only. level weights r, g and b by 3, 6 and 1 as a rough
// brightness, so white at (63, 63, 63) scores 630.
TEST_F(Datafiles, PalettesShareTheFixedIndices) {
    const RGB *game = palette(tarv2, TARV2_GAME_PALETTE);
    const RGB *title = palette(tarv2, TARV2_TITLE_PALETTE);
    const RGB *menu = palette(graphics, GRAPHICS_MENU_PALETTE);
    auto same = [](const RGB &a, const RGB &b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    auto level = [](const RGB &c) { return c.r * 3 + c.g * 6 + c.b; };

    // These indices must hold the same colour in all three palettes, so anything drawn with them
    // looks alike whichever palette is active.
    const int fixed[] = {0, 1, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 29, 142, 255};
    for (int i : fixed) {
        EXPECT_TRUE(same(game[i], title[i])) << "index " << i;
        EXPECT_TRUE(same(game[i], menu[i])) << "index " << i;
    }
    // Indices 18..38 must match across the palettes and grow strictly brighter by level at every
    // step.
    for (int i = 18; i <= 38; i++) {
        EXPECT_TRUE(same(game[i], title[i]) && same(game[i], menu[i])) << "heat ramp " << i;
        if (i > 18) {
            EXPECT_GT(level(game[i]), level(game[i - 1])) << "heat ramp brightens at " << i;
        }
    }
    // Components run 0..63, so index 0 must be black and index 15 full white.
    EXPECT_TRUE(game[0].r == 0 && game[0].g == 0 && game[0].b == 0);
    EXPECT_TRUE(game[15].r == 63 && game[15].g == 63 && game[15].b == 63);
    EXPECT_GT(game[18].r, game[18].g) << "the heat ramp starts red";
    // Each of indices 9..15 must be brighter than the index before it, so 8..15 rise step by step.
    for (int i = 9; i <= 15; i++) EXPECT_GT(level(game[i]), level(game[i - 1])) << "star shade " << i;
    EXPECT_GT(game[29].r, game[29].b) << "menu border is orange";
    // Index 142 must beat 141 by more than 40 in level, and index 255 must stay below 60.
    EXPECT_GT(level(game[142]), level(game[141]) + 40) << "dialog border stands out";
    EXPECT_LT(level(game[255]), 60) << "button shadow is dark";
}

} // namespace
