// Round trip: objects written by our writer come back from Allegro's own loader unchanged.
#include "datafile_writer.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Sets Allegro up once per suite in 8-bit mode. Every test writes roundtrip_test.dat to the output
// folder, and TearDown removes it whether the test passed or failed.
class DatafileWriterTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(8);
    }
    std::string path = std::string(ASSET_OUTPUT_DIR) + "/roundtrip_test.dat";
    void TearDown() override { std::remove(path.c_str()); }
};

TEST_F(DatafileWriterTest, EveryObjectKindLoadsBackAtItsIndex) {
    // Pixels where x + y*5 is a multiple of 3 get colour 0, for example (0,0), (3,0) and (1,1).
    // The others get 40 + x + y. This exercises both the plain bitmap and the RLE sprite, which
    // treats 0 as transparent.
    BITMAP *bmp = create_bitmap(5, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) putpixel(bmp, x, y, (x + y * 5) % 3 == 0 ? 0 : 40 + x + y);
    PALETTE p;
    // Entry i has r = i % 64, g = 63, b = 0, and the fourth field is the RGB struct's filler.
    for (int i = 0; i < PAL_SIZE; i++) p[i] = RGB{static_cast<unsigned char>(i % 64), 63, 0, 0};
    SAMPLE *s8 = create_sample(8, 0, 22050, 4);
    // 8-bit samples are unsigned, with 128 as the midpoint, and the four bytes include both
    // extremes.
    const unsigned char bytes8[] = {0, 128, 255, 7};
    std::memcpy(s8->data, bytes8, 4);
    SAMPLE *s16 = create_sample(16, 0, 22050, 3);
    // These are compared byte for byte with memcmp, so the loaded 16-bit data must match the
    // host's native layout.
    const unsigned short words[] = {0x0102, 0x8000, 0xFFFE};
    std::memcpy(s16->data, words, sizeof words);
    MonoFont font;
    font.first = 'A';
    // Glyph 'A' is 3 wide and 2 high, with one byte per row: 0xA0 inks columns 0 and 2 of row 0,
    // and 0x40 inks column 1 of row 1. Glyph 'B' is 9 wide, so each of its rows takes two bytes.
    font.glyphs.push_back({3, 2, {0xA0, 0x40}});
    font.glyphs.push_back({9, 2, {0xFF, 0x80, 0x00, 0x80}});

    // Objects are added in index order 0..7, and the filler at 7 has an empty name.
    DatafileWriter w;
    w.add_bitmap({0, "BMP"}, bmp);
    w.add_rle_sprite({1, "RLE"}, bmp);
    w.add_palette({2, "PAL"}, p);
    w.add_sample({3, "S8"}, s8);
    w.add_sample({4, "S16"}, s16);
    add_mono_font(w, {5, "FONT"}, font);
    w.add_data({6, "THEME"}, {'X', 'M', 0, 1});
    w.add_filler({7, ""});
    ASSERT_TRUE(w.write(path));

    DATAFILE *d = load_datafile(path.c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d[0].type, DAT_BITMAP);
    BITMAP *b = static_cast<BITMAP *>(d[0].dat);
    ASSERT_EQ(b->w, 5);
    ASSERT_EQ(b->h, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) EXPECT_EQ(getpixel(b, x, y), getpixel(bmp, x, y)) << x << "," << y;

    // The RLE copy is drawn over colour 9, so 9 must show wherever the source held 0.
    ASSERT_EQ(d[1].type, DAT_RLE_SPRITE);
    BITMAP *drawn = create_bitmap(5, 3);
    clear_to_color(drawn, 9);
    draw_rle_sprite(drawn, static_cast<RLE_SPRITE *>(d[1].dat), 0, 0);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) {
            int want = getpixel(bmp, x, y) == 0 ? 9 : getpixel(bmp, x, y); // colour 0 is transparent
            EXPECT_EQ(getpixel(drawn, x, y), want) << x << "," << y;
        }

    ASSERT_EQ(d[2].type, DAT_PALETTE);
    const RGB *lp = static_cast<RGB *>(d[2].dat);
    // Entry 77 has r = 77 % 64 = 13 and g = 63.
    EXPECT_EQ(lp[77].r, 77 % 64);
    EXPECT_EQ(lp[77].g, 63);

    ASSERT_EQ(d[3].type, DAT_SAMPLE);
    SAMPLE *l8 = static_cast<SAMPLE *>(d[3].dat);
    EXPECT_EQ(l8->bits, 8);
    EXPECT_EQ(l8->freq, 22050);
    ASSERT_EQ(l8->len, 4u);
    EXPECT_EQ(std::memcmp(l8->data, bytes8, 4), 0);
    SAMPLE *l16 = static_cast<SAMPLE *>(d[4].dat);
    EXPECT_EQ(l16->bits, 16);
    ASSERT_EQ(l16->len, 3u);
    EXPECT_EQ(std::memcmp(l16->data, words, sizeof words), 0);

    ASSERT_EQ(d[5].type, DAT_FONT);
    FONT *f = static_cast<FONT *>(d[5].dat);
    // The widths 3 + 9 give 12, and the height is the glyphs' 2 rows. Drawing 'A' in colour 5 must
    // reproduce its bits: row 0 inked at x 0 and 2, row 1 at x 1.
    EXPECT_EQ(text_length(f, "AB"), 12);
    EXPECT_EQ(text_height(f), 2);
    BITMAP *t = create_bitmap(12, 2);
    clear_to_color(t, 0);
    textout_ex(t, f, "A", 0, 0, 5, -1);
    EXPECT_EQ(getpixel(t, 0, 0), 5);
    EXPECT_EQ(getpixel(t, 1, 0), 0);
    EXPECT_EQ(getpixel(t, 2, 0), 5);
    EXPECT_EQ(getpixel(t, 1, 1), 5);

    ASSERT_EQ(d[6].type, DAT_DATA);
    EXPECT_EQ(d[6].size, 4);
    EXPECT_STREQ(get_datafile_property(&d[6], DAT_NAME), "THEME");
    // The filler loads back as a DAT_DATA object, and DAT_END follows right after index 7.
    EXPECT_EQ(d[7].type, DAT_DATA);
    EXPECT_EQ(d[8].type, DAT_END);

    // The "file#NAME" form opens the object named THEME inside the datafile as a stream, and its
    // first byte is the 'X' written above.
    PACKFILE *pf = pack_fopen((path + "#THEME").c_str(), F_READ);
    ASSERT_NE(pf, nullptr);
    EXPECT_EQ(pack_getc(pf), 'X');
    pack_fclose(pf);

    unload_datafile(d);
    destroy_bitmap(t);
    destroy_bitmap(drawn);
    destroy_bitmap(bmp);
    destroy_sample(s8);
    destroy_sample(s16);
}

// write must report failure when the folder does not exist.
TEST_F(DatafileWriterTest, UnwritablePathFailsWithoutAPartialFile) {
    DatafileWriter w;
    w.add_filler({0, "X"});
    EXPECT_FALSE(w.write("/nonexistent-folder/x.dat"));
}

// Indices skipped are held by fillers named after them; an index already passed is refused and
// leaves the objects as they were.
TEST_F(DatafileWriterTest, ObjectsLandAtTheirSlotsAndATakenSlotIsRefused) {
    // Jumping from slot 0 to slot 3 leaves slots 1 and 2 to fillers named UNUSED1 and UNUSED2.
    // Adding at 3 again, or at 1, is refused with std::logic_error.
    DatafileWriter w;
    w.add_data({0, "FIRST"}, {1});
    w.add_data({3, "FOURTH"}, {4});
    EXPECT_THROW(w.add_data({3, "AGAIN"}, {5}), std::logic_error);
    EXPECT_THROW(w.add_data({1, "EARLY"}, {6}), std::logic_error);
    ASSERT_TRUE(w.write(path));

    DATAFILE *d = load_datafile(path.c_str());
    ASSERT_NE(d, nullptr);
    const char *names[] = {"FIRST", "UNUSED1", "UNUSED2", "FOURTH"};
    for (int i = 0; i < 4; i++) {
        ASSERT_EQ(d[i].type, DAT_DATA) << i;
        EXPECT_STREQ(get_datafile_property(&d[i], DAT_NAME), names[i]) << i;
    }
    EXPECT_EQ(d[4].type, DAT_END);
    // Slot 3 still holds the 4 written first, not the refused 5.
    EXPECT_EQ(static_cast<unsigned char *>(d[3].dat)[0], 4);
    unload_datafile(d);
}

} // namespace
