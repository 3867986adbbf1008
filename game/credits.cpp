// The credits: six lines scrolling up over their backdrop, again and again, until a key.
#include "game.h"
#include "start_menu.h"

#include "front_end.h"
#include "waiting.h"

namespace {

constexpr int line_spacing = 20;
constexpr int credits_colour = 255;
constexpr int pixels_per_frame = 2;

// The labels are padded so that the colons line up in the fixed-width credits font.
const char *const credit_lines[] = {
    "Programming : The Rockfall Team",
    "Graphics    : The Rockfall Team",
    "Music       : The Rockfall Team",
    "Sounds      : The Rockfall Team",
    " ",
    " ",
};
constexpr int line_count = sizeof credit_lines / sizeof credit_lines[0];
constexpr int block_height = line_count * line_spacing;

BITMAP *backdrop() {
    return static_cast<BITMAP *>(data[TARV2_CREDITS_BACKDROP].dat);
}

void draw_frame(int y) {
    blit(backdrop(), s, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    FONT *credits_font = graphics_font(GRAPHICS_TABLE_FONT);
    for (int i = 0; i < line_count; ++i)
        textout_centre(s, credits_font, credit_lines[i], SCREEN_W / 2, y + line_spacing * i, credits_colour);
}

} // namespace

void ViewCredits() {
    int y = SCREEN_H;
    show_mouse(nullptr);
    fade_out(255);
    blit(backdrop(), screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    fade_in(static_cast<RGB *>(data[TARV2_TITLE_PALETTE].dat), 5);
    text_mode(-1);
    // A key pressed during the fade-in does not end the screen.
    clear_keybuf();

    for (;;) {
        draw_frame(y);
        y -= pixels_per_frame;
        // One frame every two retraces.
        wait_for_retrace();
        wait_for_retrace();
        blit(s, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
        // The block is drawn last at -120, then comes in again from just below the screen.
        if (y + block_height < 0) y = SCREEN_H;
        // The key is left in the buffer for whoever reads next.
        if (keypressed() || close_requested) break;
    }

    fade_out(2);
    clear_bitmap(screen);
}
