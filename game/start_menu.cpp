// The start-game menu: start a game, options, high scores, credits, or back to the title.
#include "start_menu.h"

#include "game.h"
#include "gameplay.h"

Button *btn_start_game;
Button *btn_options;
Button *btn_high_scores;
Button *btn_credits;
Button *btn_prev_menu;

namespace {

constexpr int menu_pattern = 25;
constexpr int menu_logo = 21;
constexpr int menu_palette = 26;
constexpr int border_colour = 29;

const char banner[] = "Rockfall version 2.5 - rocks fall, you shoot";

} // namespace

void DrawStartGameMenu() {
    show_mouse(nullptr);
    drawing_mode(DRAW_MODE_COPY_PATTERN, static_cast<BITMAP *>(graphics[menu_pattern].dat), 0, 0);
    rectfill(screen, 0, 0, SCREEN_W, SCREEN_H, 1);
    solid_mode();
    text_mode(-1);
    rect(screen, 0, 0, SCREEN_W - 1, SCREEN_H - 1, border_colour);
    textout(screen, font, banner, 150, 468, 15);
    draw_sprite(screen, static_cast<BITMAP *>(graphics[menu_logo].dat), 135, 25);
    show_mouse(screen);
}

void StartGameMenu() {
    show_mouse(nullptr);
    fade_out(10);
    DrawStartGameMenu();
    show_mouse(nullptr);
    fade_in(static_cast<RGB *>(graphics[menu_palette].dat), 3);
    show_mouse(screen);
    while (!key[KEY_ESC]) {
        if (key[KEY_ENTER]) {
            play_game();
            DrawStartGameMenu();
        }
    }
}
