// The start-game menu drawn into a memory bitmap that stands in for the screen: its pattern,
// border, banner, logo and five buttons, the palette it fades in to, and the two ways out.
#include "game.h"
#include "start_menu.h"
#include "widgets.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int face_colour = 77;   // the stored face of the menu buttons, never drawn
constexpr int logo_colour = 60;   // the opaque right half of the logo
constexpr int pattern_base = 100; // the 4x4 tile holds 100..115
constexpr int logo_w = 40, logo_h = 20;

int pattern_at(int x, int y) {
    return pattern_base + (x % 4) + 4 * (y % 4);
}

// Each pointer state lasts `reads` reads; the last one stays.
struct PointerScript {
    PointerState first;
    int reads;
    PointerState then;
    int done = 0;
};
PointerScript *script = nullptr;

PointerState scripted_read() {
    return script->done++ < script->reads ? script->first : script->then;
}

void no_click() {}

class StartMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!system_driver) {
            ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, std::atexit), 0);
        }
        set_color_depth(8);
        // A driver that reports the screen's size, so SCREEN_W and SCREEN_H are 640 and 480, and
        // takes palettes without showing them (Allegro still keeps the current one).
        std::memset(&size_only, 0, sizeof size_only);
        size_only.w = 640;
        size_only.h = 480;
        size_only.vsync = [] {};
        size_only.set_palette = [](const RGB *, int, int, int) {};
        saved_driver = gfx_driver;
        gfx_driver = &size_only;
        saved_screen = screen;
        screen = create_bitmap(640, 480);
        clear_to_color(screen, 0);

        face = create_bitmap(240, 30);
        clear_to_color(face, face_colour);
        logo = create_bitmap(logo_w, logo_h);
        clear_to_color(logo, 0);
        rectfill(logo, logo_w / 2, 0, logo_w - 1, logo_h - 1, logo_colour);
        tile = create_bitmap(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) putpixel(tile, x, y, pattern_at(x, y));
        for (int i = 0; i < PAL_SIZE; ++i)
            menu_palette[i] = RGB{uint8_t(i % 64), uint8_t(i * 3 % 64), uint8_t(i * 7 % 64), 0};

        std::memset(fake_graphics, 0, sizeof fake_graphics);
        for (int i = 0; i < GRAPHICS_COUNT; ++i) fake_graphics[i].type = DAT_DATA;
        fake_graphics[GRAPHICS_BUTTON_FACE] = DATAFILE{face, DAT_BITMAP, 0, nullptr};
        fake_graphics[GRAPHICS_BUTTON_FONT] = DATAFILE{font, DAT_FONT, 0, nullptr};
        fake_graphics[GRAPHICS_MENU_LOGO] = DATAFILE{logo, DAT_BITMAP, 0, nullptr};
        fake_graphics[GRAPHICS_MENU_TILE] = DATAFILE{tile, DAT_BITMAP, 0, nullptr};
        fake_graphics[GRAPHICS_MENU_PALETTE] = DATAFILE{menu_palette, DAT_PALETTE, 0, nullptr};
        fake_graphics[GRAPHICS_COUNT].type = DAT_END;
        graphics = fake_graphics;

        read_pointer = scripted_read;
        play_click = no_click;
        for (int k = 0; k < KEY_MAX; ++k) key[k] = 0;
    }
    void TearDown() override {
        key[KEY_ESC] = 0;
        graphics = nullptr;
        script = nullptr;
        destroy_bitmap(face);
        destroy_bitmap(logo);
        destroy_bitmap(tile);
        destroy_bitmap(screen);
        screen = saved_screen;
        gfx_driver = saved_driver;
    }

    GFX_DRIVER size_only;
    GFX_DRIVER *saved_driver = nullptr;
    BITMAP *saved_screen = nullptr;
    BITMAP *face = nullptr;
    BITMAP *logo = nullptr;
    BITMAP *tile = nullptr;
    PALETTE menu_palette;
    DATAFILE fake_graphics[GRAPHICS_COUNT + 1];
};

struct ButtonRow {
    const char *label;
    int x1, y1, x2, y2;
};
const ButtonRow menu_buttons[] = {
    {"Start Game", 50, 140, 290, 170},     {"View High Scores", 350, 140, 590, 170},
    {"Credits", 200, 200, 440, 230},       {"Game Options", 50, 260, 290, 290},
    {"Previous Menu", 350, 260, 590, 290},
};

constexpr PointerState prev_menu_held{470, 275, 1};
constexpr PointerState prev_menu_free{470, 275, 0};
constexpr PointerState nowhere{620, 400, 0};

// Pixels of `colour` in the rectangle, edges inclusive.
int count_colour(BITMAP *bmp, int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += getpixel(bmp, x, y) == colour;
    return n;
}

// The whole menu as the test expects it on `got`: the tiled pattern, the border, the banner in
// the built-in font, the masked logo and the five buttons drawn up.
void expect_menu_drawn(BITMAP *got) {
    struct Pixel {
        int x, y, colour;
        const char *where;
    };
    const Pixel pixels[] = {
        {0, 0, 29, "border top-left"},
        {639, 0, 29, "border top-right"},
        {0, 479, 29, "border bottom-left"},
        {639, 479, 29, "border bottom-right"},
        {320, 479, 29, "border bottom"},
        {639, 240, 29, "border right"},
        {1, 1, pattern_at(1, 1), "pattern inside the border"},
        {638, 478, pattern_at(638, 478), "pattern in the far corner"},
        {7, 301, pattern_at(7, 301), "pattern left of the buttons"},
        {135 + logo_w - 1, 25, logo_colour, "logo's opaque half, top-right"},
        {135 + logo_w / 2, 25 + logo_h - 1, logo_colour, "logo's opaque half, bottom-left"},
        {135, 25, pattern_at(135, 25), "logo's colour 0 is transparent"},
        {134, 30, pattern_at(134, 30), "left of the logo"},
        {135 + logo_w, 30, pattern_at(135 + logo_w, 30), "right of the logo"},
    };
    for (const Pixel &p : pixels) EXPECT_EQ(getpixel(got, p.x, p.y), p.colour) << p.where;

    // The banner: colour 15 in the built-in font's eight rows from (150, 468), nowhere else.
    EXPECT_GT(count_colour(got, 150, 468, 157, 475, 15), 0) << "the banner's first glyph at x 150";
    EXPECT_EQ(count_colour(got, 1, 468, 149, 478, 15), 0) << "nothing of the banner left of x 150";
    EXPECT_EQ(count_colour(got, 1, 1, 638, 467, 15) + count_colour(got, 1, 476, 638, 478, 15), 0)
        << "the banner lies in rows 468 to 475";
    EXPECT_EQ(count_colour(got, 0, 0, 639, 479, face_colour), 0) << "labelled buttons hide their face";

    // Each button's box as a button drawn alone with the expected label and edges draws it.
    BITMAP *menu_screen = screen;
    screen = create_bitmap(640, 480);
    for (const ButtonRow &b : menu_buttons) {
        clear_to_color(screen, 0);
        Button reference(b.label, b.x1, b.y1, b.x2, b.y2, 255, 14, nullptr);
        reference.DrawButton();
        int differing = 0;
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x) differing += getpixel(got, x, y) != getpixel(screen, x, y);
        EXPECT_EQ(differing, 0) << b.label;
        EXPECT_EQ(getpixel(got, b.x1 - 1, b.y1 - 1), pattern_at(b.x1 - 1, b.y1 - 1))
            << b.label << " top-left";
        EXPECT_EQ(getpixel(got, b.x2 + 1, b.y2 + 1), pattern_at(b.x2 + 1, b.y2 + 1))
            << b.label << " bottom-right";
    }
    destroy_bitmap(screen);
    screen = menu_screen;
}

TEST_F(StartMenuTest, EscapeOrPreviousMenuLeaveTheMenuDrawnUnderTheMenuPalette) {
    struct Case {
        const char *way_out;
        int escape_held;
        PointerScript pointer;
    };
    Case cases[] = {
        {"Escape held", 1, {nowhere, 0, nowhere}},
        {"Previous Menu clicked", 0, {prev_menu_held, 10, prev_menu_free}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.way_out);
        clear_to_color(screen, 0);
        set_palette(black_palette);
        key[KEY_ESC] = c.escape_held;
        script = &c.pointer;
        StartGameMenu();
        EXPECT_GT(c.pointer.done, 0) << "the buttons were polled";
        PALETTE now;
        get_palette(now);
        EXPECT_EQ(std::memcmp(now, menu_palette, sizeof now), 0) << "faded in to the menu palette";
        expect_menu_drawn(screen);
    }
}

} // namespace
