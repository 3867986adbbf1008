// The one palette layout shared by the three palettes of the datafiles. The game's code
// draws with the fixed indices; the art generators draw with the ramps.
#pragma once

#include <allegro.h>

namespace pal {

constexpr int black = 0;       // transparent in sprites and the overlay
constexpr int button_face = 1; // dark steel blue
constexpr int ui_grey = 2;
constexpr int ui_blue = 3;
constexpr int ui_red = 4;
constexpr int highlight = 5; // warm: "You Got A High Score!"
constexpr int ui_green = 6;
constexpr int pause_text = 7; // light grey
constexpr int star_first = 8; // 8 dimmest .. 15 pure white
constexpr int star_last = 15;
constexpr int status_text = 11; // light grey-blue, also a star shade
constexpr int button_light = 14;
constexpr int white = 15;
constexpr int heat_first = 18; // deep red .. 38 near white
constexpr int heat_last = 38;
constexpr int menu_border = 29; // orange, inside the heat ramp
constexpr int dialog_border = 142;
constexpr int button_shadow = 255;

// A ramp of palette entries, dark to light.
struct Ramp {
    int first;
    int count;
    // Entry for a brightness t in [0, 1].
    int at(double t) const {
        int i = static_cast<int>(t * (count - 1) + 0.5);
        if (i < 0) i = 0;
        if (i > count - 1) i = count - 1;
        return first + i;
    }
};

constexpr Ramp rock_brown{39, 16};
constexpr Ramp rock_grey{55, 16};
constexpr Ramp metal{71, 16};        // ship hull, menu tile, button faces
constexpr Ramp cockpit{87, 8};       // ship cockpit blue
constexpr Ramp flame{95, 16};        // dark red .. yellow-white
constexpr Ramp bullet{111, 8};       // cyan
constexpr Ramp accent{119, 9};       // spare sprite accents: ship stripes, lights
constexpr Ramp space{128, 14};       // black-blue .. mid blue (stops before 142)
constexpr Ramp nebula{143, 33};      // purple .. magenta .. pink
constexpr Ramp nebula_glow{176, 16}; // teal .. pale cyan
constexpr Ramp planet{192, 24};      // planet body, dark .. lit
constexpr Ramp ring{216, 8};         // planet ring
constexpr Ramp lettering{224, 31};   // bevelled title letters, dark .. bright

// Fills `p` with the shared layout (all three palettes use it).
void make_palette(PALETTE p);

} // namespace pal
