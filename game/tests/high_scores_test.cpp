// A finished game's entry into the table: the insertion walk over ties, the bottom and the top,
// and the name typed into the dialog with its limits, Backspace, Enter and ignored keys.
#include "game.h"
#include "high_scores.h"
#include "highscore_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Entry i of the starting table scores 1500 - 100 i, reached wave i + 1 and is named "e<i>".
void fill_descending_table() {
    // Scores fall strictly from 1500 to 100 in steps of 100, so the ties in the cases below can
    // each match exactly one entry.
    for (int i = 0; i < high_score_count; ++i) {
        HighScores[i].score = 1500 - 100 * i;
        HighScores[i].wave = i + 1;
        std::snprintf(HighScores[i].name, sizeof HighScores[i].name, "e%d", i);
    }
}

void fill_default_table() {
    // The default entries get distinct names here, so that the order check can tell them apart.
    set_default_high_scores();
    for (int i = 0; i < high_score_count; ++i)
        std::snprintf(HighScores[i].name, sizeof HighScores[i].name, "e%d", i);
}

// No starting entry has a negative index, so -1 cannot be mistaken for one.
constexpr int fresh = -1; // the new result in an expected order

TEST(HighScoreInsertionTest, ResultLandsBelowEveryEntryThatScoresAsMuchAndTheLastDropsOut) {
    struct Case {
        const char *what;
        void (*fill)();
        int32_t score;
        int slot;
        std::vector<int> order; // the starting entries (or the fresh one) from the top down
    };
    const std::vector<int> unchanged = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // For example, 800 ties entry 7 (1500 − 700). It enters at slot 8, below entry 7, and entry 14
    // (100) drops off the end.
    const Case cases[] = {
        {"equal to the 15th does not enter", fill_descending_table, 100, -1, unchanged},
        {"below the 15th does not enter", fill_descending_table, 99, -1, unchanged},
        {"one more than the 15th replaces it",
         fill_descending_table,
         101,
         14,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, fresh}},
        {"equal to an entry above lands directly below it",
         fill_descending_table,
         800,
         8,
         {0, 1, 2, 3, 4, 5, 6, 7, fresh, 8, 9, 10, 11, 12, 13}},
        {"between two entries",
         fill_descending_table,
         850,
         7,
         {0, 1, 2, 3, 4, 5, 6, fresh, 7, 8, 9, 10, 11, 12, 13}},
        {"equal to the best lands second",
         fill_descending_table,
         1500,
         1,
         {0, fresh, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"a new best shifts all",
         fill_descending_table,
         1501,
         0,
         {fresh, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"zero on the default table does not enter", fill_default_table, 0, -1, unchanged},
        {"any points top a table of equal entries",
         fill_default_table,
         15,
         0,
         {fresh, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.fill();
        HighScoreEntry before[high_score_count];
        // The table as it was, so each place can be checked against the entry that should now sit
        // there.
        std::copy(std::begin(HighScores), std::end(HighScores), before);

        const int slot = enter_high_score(c.score, 42);
        EXPECT_EQ(slot, c.slot);
        // The test does not specify the name left in the new slot, so it is set to "fresh" before
        // the comparison.
        if (slot >= 0) std::snprintf(HighScores[slot].name, sizeof HighScores[slot].name, "fresh");

        for (int i = 0; i < high_score_count; ++i) {
            SCOPED_TRACE("place " + std::to_string(i));
            const int from = c.order[i];
            const HighScoreEntry expected =
                from == fresh ? HighScoreEntry{c.score, 42, "fresh"} : before[from];
            EXPECT_EQ(HighScores[i].score, expected.score);
            EXPECT_EQ(HighScores[i].wave, expected.wave);
            EXPECT_STREQ(HighScores[i].name, expected.name);
        }
    }
}

// The front end's screens drawn on a memory bitmap standing in for the screen, with the real
// fonts and pattern of graphics.dat, under a graphics driver that only reports a 640x480 screen.
class RealGraphicsTest : public ::testing::Test {
  protected:
    // Allegro is installed once per process. It is skipped when another suite has already set a
    // system driver.
    static void SetUpTestSuite() {
        if (!system_driver) {
            ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, std::atexit), 0);
        }
        set_color_depth(8);
        // The global graphics is swapped for the real file and restored afterwards, so other
        // suites see what they had.
        saved_graphics = graphics;
        graphics = load_datafile("graphics.dat");
        ASSERT_NE(graphics, nullptr) << "graphics.dat must be in the working directory";
    }
    static void TearDownTestSuite() {
        unload_datafile(graphics);
        graphics = saved_graphics;
    }
    void SetUp() override {
        // A zeroed driver carrying only a width and height, read by the code that centres or
        // places by screen size.
        std::memset(&size_only, 0, sizeof size_only);
        size_only.w = 640;
        size_only.h = 480;
        saved_driver = gfx_driver;
        gfx_driver = &size_only;
        saved_screen = screen;
        screen = create_bitmap(640, 480);
        // Colour 3 marks what the code under test never touches.
        clear_to_color(screen, 3);
    }
    void TearDown() override {
        destroy_bitmap(screen);
        screen = saved_screen;
        gfx_driver = saved_driver;
    }

    static inline DATAFILE *saved_graphics;
    GFX_DRIVER size_only;
    GFX_DRIVER *saved_driver = nullptr;
    BITMAP *saved_screen = nullptr;
};

// The name-entry dialog with a script of keys in place of the keyboard.
class NameEntryTest : public RealGraphicsTest {
  protected:
    // The dialog reads keys and plays clicks through these two function pointers. Because they
    // take no context, the script and the counters are static.
    void SetUp() override {
        RealGraphicsTest::SetUp();
        keys.clear();
        next = 0;
        clicks = 0;
        read_name_key = scripted_key;
        play_key_click = count_click;
    }

    static NameKey scripted_key() {
        // A script that runs out would leave the dialog waiting forever; Enter ends it instead.
        if (next >= keys.size()) {
            ADD_FAILURE() << "the dialog read more keys than the script holds";
            return enter;
        }
        // Keys are handed out in script order, and next counts how many the dialog read.
        return keys[next++];
    }
    static void count_click() { ++clicks; }

    // The characters typed one by one with neither Backspace nor Enter held, then `then`.
    static std::vector<NameKey> typed(const std::string &characters, const std::vector<NameKey> &then) {
        std::vector<NameKey> script;
        for (char c : characters) script.push_back(NameKey{c, FALSE, FALSE});
        script.insert(script.end(), then.begin(), then.end());
        return script;
    }

    // Character 13 with Enter held, and character 8 with Backspace held.
    static constexpr NameKey enter{13, FALSE, TRUE};
    static constexpr NameKey backspace{8, TRUE, FALSE};

    static inline std::vector<NameKey> keys;
    static inline std::size_t next;
    static inline int clicks;
};

TEST_F(NameEntryTest, NameKeepsAtMostFourteenPrintableCharacters) {
    struct Case {
        const char *what;
        std::vector<NameKey> script;
        const char *name;
        int clicks;
    };
    // The click counts follow the keys that changed the name. For example, 16 typed characters
    // keep 14, then Backspace and z add 2, giving 16.
    const Case cases[] = {
        {"Enter at once stores an empty name", {enter}, "", 0},
        {"15 printable characters keep the first 14", typed("ABCDEFGHIJKLMNO", {enter}), "ABCDEFGHIJKLMN",
         14},
        {"blank and tilde are printable", typed(" ~x", {enter}), " ~x", 3},
        {"Backspace at an empty name does nothing", {backspace, backspace, enter}, "", 0},
        {"Backspace removes the last character", typed("abc", {backspace, {'d', FALSE, FALSE}, enter}), "abd",
         5},
        {"Backspace after the limit frees a place",
         typed("ABCDEFGHIJKLMNOP", {backspace, {'z', FALSE, FALSE}, enter}), "ABCDEFGHIJKLMz", 16},
        {"non-printable keys are ignored",
         typed("a", {{9, FALSE, FALSE},
                     {27, FALSE, FALSE},
                     {127, FALSE, FALSE},
                     {0, FALSE, FALSE},
                     {200, FALSE, FALSE},
                     enter}),
         "a", 1},
        {"a printable key is typed even with Backspace or Enter held",
         {{'q', TRUE, FALSE}, {'r', FALSE, TRUE}, enter},
         "qr",
         2},
        {"at the limit a printable key with Enter held ends the entry",
         typed("ABCDEFGHIJKLMN", {{'O', FALSE, TRUE}}), "ABCDEFGHIJKLMN", 14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        keys = c.script;
        next = 0;
        clicks = 0;
        // Prefilled so that an empty result shows the dialog cleared text itself.
        std::snprintf(text, sizeof text, "left over");
        GetHighScore();
        EXPECT_STREQ(text, c.name);
        EXPECT_EQ(clicks, c.clicks) << "one click per character typed or erased";
        // The dialog must stop at the key that ends the entry and read nothing after it.
        EXPECT_EQ(next, keys.size()) << "the entry ends at Enter";
    }
}

// The box as a fresh dialog would show `name`: the name and the cursor after it on black.
void expect_box_shows(const char *name) {
    BITMAP *reference = create_bitmap(640, 480);
    // Drawn on black, so the comparison also proves that the box interior is cleared behind the
    // text.
    clear_to_color(reference, 0);
    FONT *f = static_cast<FONT *>(graphics[GRAPHICS_TABLE_FONT].dat);
    text_mode(-1);
    textout(reference, f, name, 245, 212, 15);
    textout(reference, f, "_", 245 + text_length(f, name), 212, 15);
    int differing = 0;
    for (int y = 201; y <= 239; ++y)
        for (int x = 241; x <= 379; ++x) differing += getpixel(screen, x, y) != getpixel(reference, x, y);
    EXPECT_EQ(differing, 0) << "the box shows \"" << name << "_\" and nothing else";
    destroy_bitmap(reference);
}

TEST_F(NameEntryTest, BoxShowsTheNameWithItsCursorAfterEveryKey) {
    struct Case {
        const char *what;
        std::vector<NameKey> script;
        const char *shown;
    };
    const Case cases[] = {
        {"only the cursor at first", {enter}, ""},
        {"typed characters", typed("Wi", {enter}), "Wi"},
        {"an erased character and its cursor are gone", typed("Wim", {backspace, enter}), "Wi"},
        {"a full name", typed("MMMMMMMMMMMMMM", {enter}), "MMMMMMMMMMMMMM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        keys = c.script;
        next = 0;
        GetHighScore();
        expect_box_shows(c.shown);
    }
    // The panel and the box are bordered in the dialog colour; what lay beyond is untouched.
    for (auto [x, y] : {std::pair{190, 150}, {430, 280}, {240, 200}, {380, 240}})
        EXPECT_EQ(getpixel(screen, x, y), 142) << x << "," << y;
    // The pixels diagonally just outside the panel's corners keep the background colour.
    EXPECT_EQ(getpixel(screen, 189, 149), 3);
    EXPECT_EQ(getpixel(screen, 431, 281), 3);
}

// Where `colour` lies in rows y1..y2 of the bitmap: the text of a row, whatever lies under it.
std::vector<int> colour_mask(BITMAP *bmp, int y1, int y2, int colour) {
    // Indices are y × width + x, so two masks are equal only when colour 15 lies on exactly the
    // same pixels.
    std::vector<int> at;
    for (int y = y1; y <= y2; ++y)
        for (int x = 0; x < bmp->w; ++x)
            if (getpixel(bmp, x, y) == colour) at.push_back(y * bmp->w + x);
    return at;
}

using HighScoreScreenTest = RealGraphicsTest;

TEST_F(HighScoreScreenTest, RowsShowRankNameSevenDigitScoreAndTwoDigitWave) {
    set_default_high_scores();
    // 12345678 has eight digits and wave 123 has three. The padded widths only set a minimum, so
    // they print in full.
    HighScores[0] = HighScoreEntry{12345678, 123, "Wide"};
    HighScores[1] = HighScoreEntry{1234, 7, ""};
    DrawHighScores();

    FONT *table = static_cast<FONT *>(graphics[GRAPHICS_TABLE_FONT].dat);
    FONT *heading = static_cast<FONT *>(graphics[GRAPHICS_HEADING_FONT].dat);
    struct Line {
        const char *what;
        FONT *f;
        int y;
        std::vector<std::pair<int, const char *>> texts; // x and text
    };
    const Line lines[] = {
        {"heading",
         heading,
         20,
         {{320 - text_length(heading, "H I G H   S C O R E S") / 2, "H I G H   S C O R E S"}}},
        {"column heads", table, 60, {{150, "Name"}, {380, "Score"}, {450, "Wave"}}},
        {"ten million prints wider", table, 80, {{55, " 1     Wide"}, {380, "12345678"}, {460, "123"}}},
        {"an empty name is the rank and five blanks",
         table,
         100,
         {{55, " 2     "}, {380, "0001234"}, {460, "07"}}},
        {"a default row", table, 360, {{55, "15     Zoze Zozivaz"}, {380, "0000000"}, {460, "01"}}},
    };
    BITMAP *reference = create_bitmap(640, 480);
    for (const Line &line : lines) {
        SCOPED_TRACE(line.what);
        // The reference is redrawn for each line, and only colour 15 in that line's rows is
        // compared, so whatever lies under the text does not matter.
        clear_to_color(reference, 0);
        text_mode(-1);
        for (const auto &[x, t] : line.texts) textout(reference, line.f, t, x, line.y, 15);
        const int bottom = line.y + text_height(line.f) - 1;
        EXPECT_EQ(colour_mask(screen, line.y, bottom, 15), colour_mask(reference, line.y, bottom, 15));
    }
    destroy_bitmap(reference);
    // The border's colour is checked at two opposite corners.
    EXPECT_EQ(getpixel(screen, 0, 0), 29) << "the border";
    EXPECT_EQ(getpixel(screen, 639, 479), 29) << "the border";
}

} // namespace
