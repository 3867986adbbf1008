// Pieces that the menu screens share: access to the entries of graphics.dat they draw with, the
// colours of their buttons, and the patterned background with its border.
#pragma once

#include <allegro.h>

// Every button of the front end: light bevel and shadow.
constexpr int button_light = 255;
constexpr int button_shadow = 14;

constexpr int text_colour = 15;

// The objects of graphics.dat at `entry`, a GRAPHICS_ name of datafiles.h.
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
