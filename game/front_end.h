// Pieces that the menu screens share: the entries of graphics.dat they draw with, the colours of
// their buttons, and the patterned background with its border.
#pragma once

#include <allegro.h>

// graphics.dat entries.
constexpr int labelled_button_face = 1;
constexpr int heading_font = 7;
constexpr int label_font = 19;
constexpr int table_font = 23;
constexpr int menu_pattern = 25;
constexpr int menu_palette = 26;

// Every button of the front end: light bevel and shadow.
constexpr int button_light = 255;
constexpr int button_shadow = 14;

constexpr int text_colour = 15;

BITMAP *graphics_bitmap(int entry);
FONT *graphics_font(int entry);
RGB *graphics_palette(int entry);

// Fills the rectangle (edges inclusive) with the metal pattern, tiled from the screen's origin.
void fill_with_pattern(int x1, int y1, int x2, int y2);

// The metal pattern over the whole screen, then the one-pixel border.
// Leaves text drawn on a transparent background.
void draw_menu_background();

// Starts a screen of its own: pointer hidden, screen cleared, background and border, and the
// heading centred at the top in the heading font.
void begin_menu_screen(const char *heading);
