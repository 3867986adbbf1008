// Loads the three generated datafiles the way the game does and checks every object the game names.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const std::string data_dir = ROCKFALL_DATA_DIR;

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

    static int count(const DATAFILE *d) {
        int n = 0;
        while (d[n].type != DAT_END) n++;
        return n;
    }
    static BITMAP *bitmap(DATAFILE *d, int i) { return static_cast<BITMAP *>(d[i].dat); }
    static RLE_SPRITE *rle(DATAFILE *d, int i) { return static_cast<RLE_SPRITE *>(d[i].dat); }
    static RGB *palette(DATAFILE *d, int i) { return static_cast<RGB *>(d[i].dat); }

    static DATAFILE *tarv2, *graphics, *sounds;
};

DATAFILE *Datafiles::tarv2 = nullptr;
DATAFILE *Datafiles::graphics = nullptr;
DATAFILE *Datafiles::sounds = nullptr;

struct Expect {
    int index;
    int type;
};

void expect_types(DATAFILE *d, std::initializer_list<Expect> table, const char *file) {
    for (const Expect &e : table) EXPECT_EQ(d[e.index].type, e.type) << file << " object " << e.index;
}

TEST_F(Datafiles, EveryNamedIndexHoldsItsKindOfObject) {
    ASSERT_GE(count(tarv2), 110);
    for (int i = 0; i < 90; i++) EXPECT_EQ(tarv2[i].type, DAT_RLE_SPRITE) << "rock frame " << i;
    for (int i = 92; i <= 98; i++) EXPECT_EQ(tarv2[i].type, DAT_RLE_SPRITE) << "flame frame " << i;
    expect_types(tarv2,
                 {{90, DAT_SAMPLE},
                  {91, DAT_BITMAP},
                  {100, DAT_PALETTE},
                  {101, DAT_BITMAP},
                  {102, DAT_FONT},
                  {103, DAT_RLE_SPRITE},
                  {104, DAT_RLE_SPRITE},
                  {105, DAT_SAMPLE},
                  {106, DAT_FONT},
                  {108, DAT_BITMAP},
                  {109, DAT_PALETTE}},
                 "tarv2.dat");

    ASSERT_GE(count(graphics), 27);
    expect_types(graphics,
                 {{1, DAT_BITMAP},
                  {2, DAT_BITMAP},
                  {4, DAT_BITMAP},
                  {5, DAT_BITMAP},
                  {7, DAT_FONT},
                  {19, DAT_FONT},
                  {21, DAT_BITMAP},
                  {23, DAT_FONT},
                  {25, DAT_BITMAP},
                  {26, DAT_PALETTE}},
                 "graphics.dat");

    ASSERT_GE(count(sounds), 7);
    expect_types(sounds, {{0, DAT_SAMPLE}, {4, DAT_SAMPLE}, {6, DAT_SAMPLE}}, "sounds.dat");
    EXPECT_NE(find_datafile_object(sounds, "THEME"), nullptr);
}

TEST_F(Datafiles, PicturesHaveTheSizesTheScreensRelyOn) {
    for (int i : {91, 108}) {
        EXPECT_EQ(bitmap(tarv2, i)->w, 640) << i;
        EXPECT_EQ(bitmap(tarv2, i)->h, 480) << i;
    }
    EXPECT_EQ(bitmap(tarv2, 101)->w, 640);
    for (int i : {2, 4}) {
        EXPECT_GE(bitmap(graphics, i)->w, 30) << i;
        EXPECT_GE(bitmap(graphics, i)->h, 30) << i;
    }
    EXPECT_LE(bitmap(graphics, 21)->w, 370);
    EXPECT_LE(bitmap(graphics, 21)->h, 110);
    EXPECT_EQ(bitmap(graphics, 25)->w, 32);
    EXPECT_EQ(bitmap(graphics, 25)->h, 32);
}

TEST_F(Datafiles, RockFramesShareOneSizePerShape) {
    for (int shape = 0; shape < 5; shape++) {
        const RLE_SPRITE *first = rle(tarv2, shape * 18);
        EXPECT_GE(first->w, 40) << shape;
        EXPECT_LE(first->w, 64) << shape;
        EXPECT_LE(first->h, 64) << shape;
        for (int f = 1; f < 18; f++) {
            const RLE_SPRITE *frame = rle(tarv2, shape * 18 + f);
            EXPECT_EQ(frame->w, first->w) << "shape " << shape << " frame " << f;
            EXPECT_EQ(frame->h, first->h) << "shape " << shape << " frame " << f;
        }
    }
}

TEST_F(Datafiles, ThemeOpensAsAnXmThroughItsObjectPath) {
    const std::string path = data_dir + "/sounds.dat#THEME";
    PACKFILE *f = pack_fopen(path.c_str(), F_READ);
    ASSERT_NE(f, nullptr);
    char magic[17] = {};
    EXPECT_EQ(pack_fread(magic, 17, f), 17);
    pack_fclose(f);
    EXPECT_EQ(std::memcmp(magic, "Extended Module: ", 17), 0);
}

TEST_F(Datafiles, PalettesShareTheFixedIndices) {
    const RGB *game = palette(tarv2, 100);
    const RGB *title = palette(tarv2, 109);
    const RGB *menu = palette(graphics, 26);
    auto same = [](const RGB &a, const RGB &b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    auto level = [](const RGB &c) { return c.r * 3 + c.g * 6 + c.b; };

    const int fixed[] = {0, 1, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 29, 142, 255};
    for (int i : fixed) {
        EXPECT_TRUE(same(game[i], title[i])) << "index " << i;
        EXPECT_TRUE(same(game[i], menu[i])) << "index " << i;
    }
    for (int i = 18; i <= 38; i++) {
        EXPECT_TRUE(same(game[i], title[i]) && same(game[i], menu[i])) << "heat ramp " << i;
        if (i > 18) {
            EXPECT_GT(level(game[i]), level(game[i - 1])) << "heat ramp brightens at " << i;
        }
    }
    EXPECT_TRUE(game[0].r == 0 && game[0].g == 0 && game[0].b == 0);
    EXPECT_TRUE(game[15].r == 63 && game[15].g == 63 && game[15].b == 63);
    EXPECT_GT(game[18].r, game[18].g) << "the heat ramp starts red";
    for (int i = 9; i <= 15; i++) EXPECT_GT(level(game[i]), level(game[i - 1])) << "star shade " << i;
    EXPECT_GT(game[29].r, game[29].b) << "menu border is orange";
    EXPECT_GT(level(game[142]), level(game[141]) + 40) << "dialog border stands out";
    EXPECT_LT(level(game[255]), 60) << "button shadow is dark";
}

} // namespace
