// One frame of the play field: stars, flame, ship, rocks and explosions, bullet, overlay and
// the status line, drawn into the back buffer and copied to the screen in one blit.
#include "gameplay.h"

#include "game.h"

#include <cstdio>

namespace {

constexpr int flame_frames = TARV2_FLAME6 - TARV2_FLAME0 + 1;
// The rock frames are ROCK<shape>_<frame>, one shape after the other.
constexpr int rock_frames = TARV2_ROCK1_0 - TARV2_ROCK0_0;
constexpr int rock_shapes = (TARV2_ROCK4_17 - TARV2_ROCK0_0 + 1) / rock_frames;
constexpr int status_colour = 11;

RLE_SPRITE *rle(int entry) {
    return static_cast<RLE_SPRITE *>(data[entry].dat);
}

void draw_centred(BITMAP *target, RLE_SPRITE *sprite, int cx, int cy) {
    draw_rle_sprite(target, sprite, cx - sprite->w / 2, cy - sprite->h / 2);
}

// Stars fan out from the vertical centre line as they fall, the brighter shades most.
void draw_stars(BITMAP *target) {
    const int half_w = SCREEN_W / 2;
    for (const STAR &st : star) {
        const int d = 4 - st.shade / 2;
        const int q = st.y / d;
        const int x = (st.x - half_w) * (SCREEN_H + q) / SCREEN_H + half_w;
        putpixel(target, x, st.y, 15 - st.shade);
    }
}

// Intact rocks turn by retrace_count: even ones forward, odd ones backward, each at its pace.
RLE_SPRITE *rock_sprite(int i) {
    const DUZE &d = duze[i];
    if (d.state > 99) return explosion[d.state - 100];
    const int base = TARV2_ROCK0_0 + rock_frames * (i % rock_shapes);
    const int frame = (i + retrace_count / (6 - (i & 5))) % 15;
    return rle(i % 2 == 0 ? base + frame : base + rock_frames - 1 - frame);
}

void draw_status(BITMAP *target) {
    FONT *f = static_cast<FONT *>(data[TARV2_STATUS_FONT].dat);
    std::snprintf(msg, sizeof msg, "Score : %-5d", static_cast<int>(score));
    std::snprintf(wavetxt, sizeof wavetxt, "Wave : %-5d", static_cast<int>(wave));
    std::snprintf(healthtxt, sizeof healthtxt, "Health : %-5d", static_cast<int>(health));
    textout(target, f, msg, 7, 1, status_colour);
    textout(target, f, wavetxt, 270, 1, status_colour);
    textout(target, f, healthtxt, 510, 1, status_colour);
}

} // namespace

void draw_play_field(BITMAP *target) {
    const int ship_x = pos >> 3;

    clear_to_color(target, 0);
    draw_stars(target);

    if (ship_burn) {
        RLE_SPRITE *flame = rle(TARV2_FLAME0 + (retrace_count / 4) % flame_frames);
        draw_rle_sprite(target, flame, ship_x - flame->w / 2, SCREEN_H - 24);
    }
    draw_centred(target, rle(TARV2_SHIP), ship_x, SCREEN_H - 42);

    for (int i = 0; i < duze_count; i++) draw_centred(target, rock_sprite(i), duze[i].x, duze[i].y);

    if (bullet_flag) draw_centred(target, rle(TARV2_BULLET), x_bullet, y_bullet);

    draw_sprite(target, static_cast<BITMAP *>(data[TARV2_OVERLAY].dat), 0, 0);

    // The menus leave transparent text on, but the play field must not rely on it.
    text_mode(-1);
    draw_status(target);
}

void draw_screen() {
    draw_play_field(s);
    blit(s, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}
