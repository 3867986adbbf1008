/*
 * Fills an Allegro palette with the shared layout. Every entry is first set to black. The fixed UI
 * colours and the star shades are then set one by one. Each ramp is filled by straight-line
 * interpolation between a few colour stops. All channels are in Allegro's 6-bit range, 0..63, and
 * every write goes through set(), which rounds and clamps each channel.
 */
#include "palette_layout.h"

#include <cmath>
#include <initializer_list>

namespace pal {
namespace {

struct Rgb {
    double r, g, b; // 0..63
};

// Rounds each channel to the nearest integer and clamps it into 0..63. For example, 63.4 becomes
// 63 and -0.2 becomes 0. The filler byte is zeroed too, so every byte of the entry is written.
void set(PALETTE p, int i, Rgb c) {
    auto clamp = [](double v) {
        return static_cast<unsigned char>(v < 0 ? 0 : v > 63 ? 63 : std::lround(v));
    };
    p[i].r = clamp(c.r);
    p[i].g = clamp(c.g);
    p[i].b = clamp(c.b);
    p[i].filler = 0;
}

// Piecewise-linear gradient through the given stops, spread over the ramp.
void gradient(PALETTE p, Ramp ramp, std::initializer_list<Rgb> stops) {
    const Rgb *s = stops.begin();
    const int n = static_cast<int>(stops.size());
    for (int k = 0; k < ramp.count; k++) {
        // Maps entry k onto the stop axis 0..n-1. For example, 16 entries and 4 stops give t = k /
        // 15 * 3, so entries 0, 5, 10 and 15 land exactly on the stops. A one-entry ramp takes the
        // first stop.
        double t = ramp.count == 1 ? 0 : static_cast<double>(k) / (ramp.count - 1) * (n - 1);
        int a = static_cast<int>(t);
        // Only the last entry reaches t = n - 1. Pulling it back into the last segment with f = 1
        // yields the final stop without reading s[n]. This step needs at least two stops.
        if (a >= n - 1) a = n - 2;
        double f = t - a;
        set(p, ramp.first + k,
            {s[a].r + (s[a + 1].r - s[a].r) * f, s[a].g + (s[a + 1].g - s[a].g) * f,
             s[a].b + (s[a + 1].b - s[a].b) * f});
    }
}

} // namespace

void make_palette(PALETTE p) {
    // Starting from all black keeps index 0 black, which is the transparent colour in sprites.
    for (int i = 0; i < PAL_SIZE; i++) set(p, i, {0, 0, 0});

    set(p, button_face, {10, 16, 26});
    set(p, ui_grey, {24, 24, 28});
    set(p, ui_blue, {16, 28, 52});
    set(p, ui_red, {54, 10, 8});
    set(p, highlight, {63, 44, 8});
    set(p, ui_green, {16, 50, 20});
    set(p, pause_text, {50, 50, 52});

    // Star shades, dimmest to white; 11 doubles as the status colour, 14 as the button light.
    const Rgb stars[8] = {{12, 12, 14}, {19, 19, 22}, {27, 27, 31}, {40, 46, 56},
                          {46, 46, 50}, {53, 53, 56}, {63, 62, 50}, {63, 63, 63}};
    // The status colour and the button light are not extra entries; they are indices 11 and 14 of
    // this star run.
    for (int i = 0; i < 8; i++) set(p, star_first + i, stars[i]);

    set(p, 16, {32, 32, 32});
    set(p, 17, {48, 48, 48});

    // Heat ramp: deep red, red, orange (29), yellow, near white.
    gradient(p, {heat_first, heat_last - heat_first + 1},
             {{22, 0, 0}, {46, 4, 0}, {60, 18, 0}, {63, 34, 2}, {63, 52, 10}, {63, 63, 44}});

    gradient(p, rock_brown, {{6, 4, 2}, {20, 13, 7}, {36, 26, 16}, {52, 43, 31}});
    gradient(p, rock_grey, {{5, 5, 6}, {18, 18, 20}, {34, 34, 36}, {52, 52, 54}});
    gradient(p, metal, {{4, 6, 9}, {16, 20, 26}, {32, 37, 44}, {54, 58, 63}});
    gradient(p, cockpit, {{2, 6, 20}, {10, 26, 50}, {40, 56, 63}});
    gradient(p, flame, {{30, 4, 0}, {58, 22, 0}, {63, 44, 4}, {63, 62, 40}});
    gradient(p, bullet, {{0, 20, 28}, {8, 48, 58}, {50, 63, 63}});
    gradient(p, accent, {{40, 6, 6}, {63, 24, 10}, {63, 63, 20}});
    gradient(p, space, {{0, 0, 3}, {3, 4, 14}, {10, 14, 32}});
    set(p, dialog_border, {20, 58, 63});
    // With 33 entries and 5 stops, t = k / 8, so the stops fall on entries 0, 8, 16, 24 and 32.
    gradient(p, nebula, {{5, 2, 10}, {20, 6, 30}, {40, 12, 42}, {58, 30, 50}, {63, 52, 60}});
    gradient(p, nebula_glow, {{2, 10, 16}, {8, 30, 40}, {36, 56, 60}});
    gradient(p, planet, {{6, 3, 2}, {24, 12, 6}, {46, 28, 14}, {60, 46, 28}});
    gradient(p, ring, {{14, 12, 10}, {34, 30, 24}, {56, 52, 44}});
    gradient(p, lettering, {{8, 10, 14}, {24, 28, 36}, {44, 48, 56}, {60, 54, 36}, {63, 63, 58}});

    set(p, button_shadow, {2, 2, 8});
}

} // namespace pal
