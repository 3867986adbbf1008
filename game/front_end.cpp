// The menu screens' shared datafile access and background.
#include "front_end.h"

#include "game.h"

namespace {

constexpr int border_colour = 29;

} // namespace

// The cast is unchecked, so `entry` must name an object of this type in graphics.dat; the same
// holds for the font and palette lookups below.
BITMAP *graphics_bitmap(int entry) {
    return static_cast<BITMAP *>(graphics[entry].dat);
}

FONT *graphics_font(int entry) {
    return static_cast<FONT *>(graphics[entry].dat);
}

RGB *graphics_palette(int entry) {
    return static_cast<RGB *>(graphics[entry].dat);
}

void fill_with_pattern(int x1, int y1, int x2, int y2) {
    // The fill colour is ignored in the pattern mode.
    drawing_mode(DRAW_MODE_COPY_PATTERN, graphics_bitmap(GRAPHICS_MENU_TILE), 0, 0);
    rectfill(screen, x1, y1, x2, y2, 1);
    // Drawing returns to solid mode so later primitives do not keep tiling the pattern.
    solid_mode();
}

void draw_menu_background() {
    // The far corner lies one past the screen, since the edges are inclusive; clipping drops the
    // extra row and column.
    fill_with_pattern(0, 0, SCREEN_W, SCREEN_H);
    text_mode(-1);
    rect(screen, 0, 0, SCREEN_W - 1, SCREEN_H - 1, border_colour);
}

void begin_menu_screen(const char *heading) {
    // The pointer is hidden while the screen is redrawn, and the caller shows it again once
    // drawing is done.
    show_mouse(nullptr);
    clear_bitmap(screen);
    draw_menu_background();
    textout_centre(screen, graphics_font(GRAPHICS_HEADING_FONT), heading, SCREEN_W / 2, 20, text_colour);
}
