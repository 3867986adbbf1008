// The frame, the hit test, the shadowed text and the Button state machine, drawn into a memory
// bitmap that stands in for the screen and driven by a scripted pointer.
#include "game.h"
#include "widgets.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Both colours differ from the 0 the screen is cleared to, so a corner sample tells an undrawn, up
// or pressed button apart.
constexpr int up_colour = 14;       // colour2: top-left bevel while up
constexpr int pressed_colour = 255; // colour1: top-left bevel while pressed

// A pointer that replays a script: each state is seen for `reads_per_state` reads (by default
// enough for a whole pass of Clicked's loop), and the last state stays. Every read also records the
// colour of the button's top-left corner on the screen, so the test sees every redraw.
struct ScriptedPointer {
    // Read r returns states[r / reads_per_state]: with 4, reads 0 to 3 see the first state and
    // reads 4 to 7 the second; with 1 a test can change the pointer between any two reads.
    int reads_per_state = 4;
    std::vector<PointerState> states;
    int reads = 0;
    // The pixel sampled before each read; the Clicked tests point it at the button's top-left
    // corner, where the bevel shows up or pressed.
    int corner_x = 0;
    int corner_y = 0;
    std::vector<int> corner_seen; // consecutive repeats collapsed
};

// scripted_read takes no arguments, so it reaches the running test's script through this pointer;
// each test sets it to a local ScriptedPointer before anything reads the pointer.
ScriptedPointer *script = nullptr;
// Counts calls to play_click; SetUp zeroes it, and the Clicked table zeroes it again for every
// case.
int clicks = 0;

PointerState scripted_read() {
    // Sampled before the state is handed out, so each entry is what the last redraw left on screen
    // at the moment the code polls.
    const int corner = getpixel(screen, script->corner_x, script->corner_y);
    if (script->corner_seen.empty() || script->corner_seen.back() != corner)
        script->corner_seen.push_back(corner);
    const std::size_t index =
        std::min<std::size_t>(script->reads / script->reads_per_state, script->states.size() - 1);
    // Counted after the index is taken, so the first read gets states[0].
    ++script->reads;
    return script->states[index];
}

// Installed as play_click, so a click sound becomes a count the tests can check.
void count_click() {
    ++clicks;
}

class WidgetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SYSTEM_NONE brings Allegro up without display or input drivers; a failure stops the test
        // before any global is changed.
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, std::atexit), 0);
        // Must precede create_bitmap so the bitmap is 8-bit and getpixel returns the palette
        // indices the tests compare with.
        set_color_depth(8);
        // screen is Allegro's global, so the memory bitmap receives all drawing until TearDown
        // puts the old one back.
        saved_screen = screen;
        screen = create_bitmap(640, 480);
        clear_to_color(screen, 0);
        // Allegro's own font stands in for the button font of graphics.dat.
        std::memset(fake_graphics, 0, sizeof fake_graphics);
        for (int i = 0; i < GRAPHICS_BUTTON_FONT; ++i) fake_graphics[i].type = DAT_DATA;
        fake_graphics[GRAPHICS_BUTTON_FONT].type = DAT_FONT;
        fake_graphics[GRAPHICS_BUTTON_FONT].dat = font;
        // DAT_END closes the datafile, which is why the array has two slots past the last data
        // index: the font and this terminator.
        fake_graphics[GRAPHICS_BUTTON_FONT + 1].type = DAT_END;
        // graphics points into the fixture, so TearDown resets it to nullptr before the array goes
        // away.
        graphics = fake_graphics;
        read_pointer = scripted_read;
        play_click = count_click;
        clicks = 0;
        // Click counting is on by default; the Clicked table turns it off for one case.
        sound_on = TRUE;
    }
    void TearDown() override {
        destroy_bitmap(screen);
        screen = saved_screen;
        graphics = nullptr;
        // Each ScriptedPointer is a local of its test and is gone once the test ends.
        script = nullptr;
        sound_on = TRUE;
    }

    BITMAP *saved_screen = nullptr;
    DATAFILE fake_graphics[GRAPHICS_BUTTON_FONT + 2];
};

// The frame is two pixels wide: the first colour takes the top line and the whole left column, the
// second the whole right column and the bottom line, so the top-right corner goes to the second
// and the bottom-left to the first; the inner ring splits the same way one pixel in.
TEST_F(WidgetsTest, DrawFrameGivesLeftColumnsToFirstColourAndRightColumnsToSecond) {
    const int x1 = 10, y1 = 20, x2 = 50, y2 = 40, c1 = 200, c2 = 100;
    DrawFrame(x1, y1, x2, y2, c1, c2);
    struct Pixel {
        int x, y, colour;
        const char *where;
    };
    const Pixel expected[] = {
        {x1, y1, c1, "top-left corner"},
        {x2, y1, c2, "top-right corner belongs to the right edge"},
        {x1, y2, c1, "bottom-left corner belongs to the left edge"},
        {x2, y2, c2, "bottom-right corner"},
        {x1 + 1, y1 + 1, c1, "inner top-left"},
        {x2 - 1, y1 + 1, c2, "inner top-right"},
        {x1 + 1, y2 - 1, c1, "inner bottom-left"},
        {x2 - 1, y2 - 1, c2, "inner bottom-right"},
        {x2 - 1, y1, c1, "outer top line next to the right edge"},
        {x1 + 1, y2, c2, "outer bottom line next to the left edge"},
        {x1 + 20, y1 + 1, c1, "inner top line"},
        {x1 + 20, y2 - 1, c2, "inner bottom line"},
        {x1 + 2, y1 + 2, 0, "inside the frame is untouched"},
        {x1 - 1, y1, 0, "left of the frame is untouched"},
        {x2 + 1, y2 + 1, 0, "below right of the frame is untouched"},
    };
    for (const Pixel &p : expected) EXPECT_EQ(getpixel(screen, p.x, p.y), p.colour) << p.where;
}

// mouseinbox is true only for x1 < x < x2 and y1 < y < y2: (101,101) and (199,149) are in, while
// any point with x 100 or 200, or y 100 or 150, is out.
TEST_F(WidgetsTest, MouseInBoxIsStrictOnEveryEdge) {
    struct Case {
        int x, y, inside;
    };
    const Case cases[] = {
        {150, 125, TRUE},  {101, 101, TRUE},  {199, 149, TRUE}, {100, 125, FALSE}, {200, 125, FALSE},
        {150, 100, FALSE}, {150, 150, FALSE}, {99, 125, FALSE}, {150, 151, FALSE}, {100, 100, FALSE},
    };
    for (const Case &c : cases) {
        ScriptedPointer pointer;
        pointer.states = {{c.x, c.y, 0}};
        script = &pointer;
        EXPECT_EQ(mouseinbox(100, 100, 200, 150), c.inside) << c.x << "," << c.y;
    }
}

// Pixels of `colour` in `bmp` within the rectangle, edges inclusive.
int count_colour(BITMAP *bmp, int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += getpixel(bmp, x, y) == colour;
    return n;
}

// The shadow colour goes one pixel down and right of every glyph pixel, the text colour on the
// glyph pixels, and every other pixel keeps the background, here 3.
TEST_F(WidgetsTest, ShadowedTextPutsShadowOneDownRightAndKeepsTheBackground) {
    using Draw = void (*)(BITMAP *, FONT *, const char *, int, int, int, int);
    using Reference = void (*)(BITMAP *, const FONT *, const char *, int, int, int);
    struct Case {
        const char *name;
        Draw draw;
        Reference reference;
    };
    const Case cases[] = {{"Dtextout", Dtextout, textout},
                          {"Dtextout_centre", Dtextout_centre, textout_centre}};
    for (const Case &c : cases) {
        BITMAP *got = create_bitmap(200, 40);
        BITMAP *glyphs = create_bitmap(200, 40);
        clear_to_color(got, 3);
        clear_to_color(glyphs, 0);
        c.draw(got, font, "Hi!", 100, 10, 15, 7);
        // Set after the call under test, so the reference glyphs draw on a transparent background
        // whatever mode Dtextout left.
        text_mode(-1);
        c.reference(glyphs, font, "Hi!", 100, 10, 1);
        int text_pixels = 0, shadow_pixels = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 200; ++x) {
                const bool glyph = getpixel(glyphs, x, y) == 1;
                const bool shadow = x > 0 && y > 0 && getpixel(glyphs, x - 1, y - 1) == 1;
                // A glyph pixel wins over a shadow landing on it: a pixel that is both a glyph and
                // one down-right of a glyph must read 15.
                const int expected = glyph ? 15 : shadow ? 7 : 3;
                // ASSERT ends the case at the first wrong pixel instead of reporting thousands.
                ASSERT_EQ(getpixel(got, x, y), expected) << c.name << " at " << x << "," << y;
                text_pixels += glyph;
                shadow_pixels += shadow && !glyph;
            }
        }
        // Both counts must be positive, so a blank rendering cannot pass by matching a blank
        // reference.
        EXPECT_GT(text_pixels, 0) << c.name;
        EXPECT_GT(shadow_pixels, 0) << c.name;
        destroy_bitmap(got);
        destroy_bitmap(glyphs);
    }
}

// A labelled button fills its face with colour 1; an empty or null label shows the face bitmap,
// filled here with 77. (23,33) lies inside the two-pixel bevel.
TEST_F(WidgetsTest, FaceIsTheBitmapOnlyWhenTheLabelIsEmpty) {
    BITMAP *face = create_bitmap(100, 40);
    clear_to_color(face, 77);
    struct Case {
        const char *label;
        int face_colour;
    };
    const Case cases[] = {{"Exit", 1}, {"", 77}, {nullptr, 77}};
    for (const Case &c : cases) {
        clear_to_color(screen, 0);
        Button button(c.label, 20, 30, 110, 60, pressed_colour, up_colour, face);
        // Checked before DrawButton: constructing the button leaves the screen at 0.
        EXPECT_EQ(getpixel(screen, 25, 35), 0) << "construction draws nothing";
        button.DrawButton();
        EXPECT_EQ(getpixel(screen, 23, 33), c.face_colour) << (c.label ? c.label : "(null)");
    }
    destroy_bitmap(face);
}

// Up, the bevel's top-left is up_colour and its bottom-right pressed_colour; pressing swaps them,
// and the label takes the top-left colour.
TEST_F(WidgetsTest, LabelTakesTheBevelsTopLeftColour) {
    Button button("Play Game", 20, 30, 200, 60, pressed_colour, up_colour, nullptr);
    struct Case {
        int pressed, top_left, label;
    };
    const Case cases[] = {{FALSE, up_colour, up_colour}, {TRUE, pressed_colour, pressed_colour}};
    for (const Case &c : cases) {
        clear_to_color(screen, 0);
        button.pressed = c.pressed;
        button.DrawButton();
        EXPECT_EQ(getpixel(screen, 20, 30), c.top_left);
        EXPECT_EQ(getpixel(screen, 200, 60), c.top_left == up_colour ? pressed_colour : up_colour);
        const int other = c.label == up_colour ? pressed_colour : up_colour;
        // 22..198 by 32..58 is the face inside the bevel, so bevel pixels of both colours are not
        // counted; some label pixels must have the expected colour and none the other.
        EXPECT_GT(count_colour(screen, 22, 32, 198, 58, c.label), 0);
        EXPECT_EQ(count_colour(screen, 22, 32, 198, 58, other), 0);
    }
}

// DrawButton centres at x1 + (x2 - x1) / 2 and y1 + ((y2 - y1) - text_height) / 2, truncated: for
// "Exit" at 20..121 the centre is 20 + 101 / 2 = 70, where rounding would give 71.
TEST_F(WidgetsTest, LabelIsCentredWithTruncatingHalves) {
    // Odd spans, where a rounded half would land one pixel off.
    struct Case {
        const char *label;
        int x1, y1, x2, y2, pressed;
    };
    const Case cases[] = {
        {"Exit", 20, 30, 121, 61, FALSE},
        {"View High Scores", 50, 140, 291, 171, TRUE},
        {"W", 300, 300, 310, 309, FALSE},
    };
    BITMAP *expected = create_bitmap(640, 480);
    for (const Case &c : cases) {
        clear_to_color(screen, 0);
        Button button(c.label, c.x1, c.y1, c.x2, c.y2, pressed_colour, up_colour, nullptr);
        button.pressed = c.pressed;
        button.DrawButton();

        clear_to_color(expected, 0);
        rectfill(expected, c.x1, c.y1, c.x2, c.y2, 1);
        text_mode(-1);
        textout_centre(expected, font, c.label, c.x1 + (c.x2 - c.x1) / 2,
                       c.y1 + ((c.y2 - c.y1) - text_height(font)) / 2,
                       c.pressed ? pressed_colour : up_colour);
        int differing = 0;
        // Only the face is compared; the two bevel rings are skipped because the reference draws
        // none.
        for (int y = c.y1 + 2; y <= c.y2 - 2; ++y)
            for (int x = c.x1 + 2; x <= c.x2 - 2; ++x)
                differing += getpixel(screen, x, y) != getpixel(expected, x, y);
        EXPECT_EQ(differing, 0) << c.label;
    }
    destroy_bitmap(expected);
}

// The constructor and ChangeName both keep at most 27 characters, and a shorter name replaces a
// longer one whole.
TEST_F(WidgetsTest, LongLabelsAreCutTo27Characters) {
    const std::string long_label(40, 'x');
    Button button(long_label.c_str(), 0, 0, 10, 10, pressed_colour, up_colour, nullptr);
    EXPECT_EQ(std::string(button.name), std::string(27, 'x'));
    button.ChangeName("View High Scores");
    EXPECT_STREQ(button.name, "View High Scores");
    button.ChangeName(long_label.c_str());
    EXPECT_EQ(std::strlen(button.name), 27u);
}

// Button (100,100)-(200,150). Points: inside, outside, and on the edges.
constexpr PointerState in_held{150, 125, 1};
// Points with x 100 or 200 are outside, since the hit test is strict.
constexpr PointerState in_free{150, 125, 0};
constexpr PointerState out_held{250, 125, 1};
constexpr PointerState out_free{250, 125, 0};
constexpr PointerState left_edge_held{100, 125, 1};
constexpr PointerState right_edge_held{200, 125, 1};
constexpr PointerState right_edge_free{200, 125, 0};

// A press counts only if first seen inside; the button is then drawn pressed while the pointer
// stays in and up while it is out, and Clicked returns TRUE only for a release seen inside. With
// sound on, each redraw to pressed plays one click, so leaving and returning once gives two.
TEST_F(WidgetsTest, ClickedFollowsAPressToItsRelease) {
    struct Case {
        const char *what;
        int sound;
        std::vector<PointerState> script;
        int result;
        std::vector<int> corners; // the top-left corner as seen while Clicked polls
        int clicks;
    };
    const Case cases[] = {
        {"press and release inside", TRUE, {in_held, in_free}, TRUE, {0, pressed_colour}, 1},
        {"no button held", TRUE, {in_free}, FALSE, {0}, 0},
        {"held outside", TRUE, {out_held, in_held, in_free}, FALSE, {0}, 0},
        {"held on the left edge", TRUE, {left_edge_held, in_free}, FALSE, {0}, 0},
        {"drag out, release outside",
         TRUE,
         {in_held, out_held, out_free},
         FALSE,
         {0, pressed_colour, up_colour},
         1},
        {"drag onto the edge, release there",
         TRUE,
         {in_held, right_edge_held, right_edge_free},
         FALSE,
         {0, pressed_colour, up_colour},
         1},
        {"drag out and back, release inside",
         TRUE,
         {in_held, out_held, in_held, in_free},
         TRUE,
         {0, pressed_colour, up_colour, pressed_colour},
         2},
        {"drag out and back with sound off",
         FALSE,
         {in_held, out_held, in_held, in_free},
         TRUE,
         {0, pressed_colour, up_colour, pressed_colour},
         0},
        {"out and back twice, release outside",
         TRUE,
         {in_held, out_held, in_held, out_held, out_free},
         FALSE,
         {0, pressed_colour, up_colour, pressed_colour, up_colour},
         2},
    };
    for (const Case &c : cases) {
        clear_to_color(screen, 0);
        // SetUp runs once for the whole table, so per-case state is reset here.
        clicks = 0;
        sound_on = c.sound;
        ScriptedPointer pointer;
        pointer.states = c.script;
        pointer.corner_x = 100;
        pointer.corner_y = 100;
        script = &pointer;
        Button button("Exit", 100, 100, 200, 150, pressed_colour, up_colour, nullptr);

        EXPECT_EQ(button.Clicked(), c.result) << c.what;
        EXPECT_EQ(pointer.corner_seen, c.corners) << c.what;
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // pressed is back to FALSE after every case, taken press or not.
        EXPECT_EQ(button.pressed, FALSE) << c.what;
        // A taken press always ends with the button drawn up; an ignored one draws nothing.
        EXPECT_EQ(getpixel(screen, 100, 100), c.corners.size() > 1 ? up_colour : 0) << c.what;
    }
}

// The press belongs to the read that first sees it held, and that read finds the pointer outside,
// so the button is never drawn.
TEST_F(WidgetsTest, APressThatArrivesWithAMoveOutsideIsNotTheButtons) {
    // One state per read: the pointer leaves the button and presses elsewhere between two reads.
    ScriptedPointer pointer;
    pointer.reads_per_state = 1;
    pointer.states = {in_free, out_held, out_held, out_held, out_free};
    pointer.corner_x = 100;
    pointer.corner_y = 100;
    script = &pointer;
    Button button("Exit", 100, 100, 200, 150, pressed_colour, up_colour, nullptr);
    EXPECT_EQ(button.Clicked(), FALSE);
    EXPECT_EQ(pointer.corner_seen, std::vector<int>{0}) << "the button was drawn pressed";
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetsTest, AReleaseThatArrivesWithAMoveOutsideIsNoClick) {
    // One state per read: the press is taken, a pass sees the pointer inside, and the next read
    // of the button finds it released with the pointer already moved away.
    ScriptedPointer pointer;
    pointer.reads_per_state = 1;
    pointer.states = {in_held, in_held, in_held, out_free};
    pointer.corner_x = 100;
    pointer.corner_y = 100;
    script = &pointer;
    Button button("Exit", 100, 100, 200, 150, pressed_colour, up_colour, nullptr);
    // A release counts only when the same read finds the pointer inside; Clicked returns FALSE and
    // still leaves the button drawn up.
    EXPECT_EQ(button.Clicked(), FALSE);
    EXPECT_EQ(getpixel(screen, 100, 100), up_colour);
}

} // namespace
