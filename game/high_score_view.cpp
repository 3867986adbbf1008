// The high-score table on the screen, and the view with Exit and Reset.
#include "high_scores.h"

#include "front_end.h"
#include "game.h"
#include "highscore_file.h"
#include "start_menu.h"
#include "waiting.h"
#include "widgets.h"

#include <cstdio>

namespace {

// The fifteen rows run from y 80 to y 80 + 20 * 14 = 360, which stays above the buttons at y 420.
constexpr int first_row_y = 80;
constexpr int row_spacing = 20;

} // namespace

void DrawHighScores() {
    begin_menu_screen("H I G H   S C O R E S");

    FONT *f = graphics_font(GRAPHICS_TABLE_FONT);
    textout(screen, f, "Name", 150, 60, text_colour);
    textout(screen, f, "Score", 380, 60, text_colour);
    textout(screen, f, "Wave", 450, 60, text_colour);
    for (int i = 0; i < high_score_count; ++i) {
        const HighScoreEntry &entry = HighScores[i];
        const int y = first_row_y + row_spacing * i;
        // Each row shares the scratch buffer `text`, so every string is drawn before the next one
        // overwrites it.
        std::snprintf(text, sizeof text, "%2d     %s", i + 1, entry.name);
        textout(screen, f, text, 55, y, text_colour);
        // The score is padded with zeros to seven digits, so 1234 shows as 0001234. The wave below
        // is padded to two digits.
        std::snprintf(text, sizeof text, "%07d", static_cast<int>(entry.score));
        textout(screen, f, text, 380, y, text_colour);
        std::snprintf(text, sizeof text, "%02d", static_cast<int>(entry.wave));
        textout(screen, f, text, 460, y, text_colour);
    }
    show_mouse(screen);
}

void ViewHighScores() {
    BITMAP *face = graphics_bitmap(GRAPHICS_BUTTON_FACE);
    Button exit("E x i t", 100, 420, 300, 450, button_light, button_shadow, face);
    Button reset("R e s e t", 340, 420, 540, 450, button_light, button_shadow, face);
    // DrawHighScores clears the whole screen, so both buttons must be drawn again after every
    // table redraw.
    auto draw = [&] {
        DrawHighScores();
        exit.DrawButton();
        reset.DrawButton();
    };
    draw();

    // Exit is tested before Reset, so a pass that fires both leaves without resetting. Escape and
    // closing the window leave the same way as Exit.
    for (;;) {
        if (exit.Clicked()) return;
        if (reset.Clicked()) {
            // No question is asked.
            set_default_high_scores();
            draw();
        } else if (key[KEY_ESC] || close_requested) {
            return;
        }
        rest_between_passes();
    }
}
