// Generators of the game's pictures. Every function returns a new 8-bit memory bitmap
// drawn in the shared palette layout (palette_layout.h), colour 0 transparent where the
// picture is a sprite or masked; the caller destroys it. Deterministic: fixed seeds only.
#pragma once

#include <allegro.h>

#include <vector>

constexpr int rock_shapes = 5;
constexpr int rock_frames = 18; // 20 degrees a frame, a full turn

// The 18 rotation frames of rock shape 0..4, all of one size (40..60 pixels square).
std::vector<BITMAP *> make_rock_frames(int shape);

BITMAP *make_ship();           // about 48x40, nose up
BITMAP *make_flame(int frame); // frame 0..6, about 16x24, flickering
BITMAP *make_bullet();         // about 4x12, cyan
BITMAP *make_overlay();        // 640 wide, status panel at the top, rest colour 0

BITMAP *make_title_backdrop();        // 640x480, name in the upper middle, buttons' row y 90..115 readable
BITMAP *make_credits_backdrop();      // 640x480, calm nebula
BITMAP *make_menu_logo();             // at most 370x110, masked lettering
BITMAP *make_menu_tile();             // 32x32 seamless metal plate
BITMAP *make_button_face(bool title); // face of the labelled buttons (false) or the title buttons (true)
BITMAP *make_arrow(bool right);       // arrow in the top-left 30x30
