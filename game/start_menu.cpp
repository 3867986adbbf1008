// The start-game menu: start a game, options, high scores, credits, or back to the title.
// Its five buttons live only while the menu runs; every visit makes new ones.
#include "start_menu.h"

#include "game.h"
#include "gameplay.h"
#include "widgets.h"

#include <initializer_list>

Button *btn_start_game;
Button *btn_options;
Button *btn_high_scores;
Button *btn_credits;
Button *btn_prev_menu;

namespace {

constexpr int button_face = 1;
constexpr int menu_logo = 21;
constexpr int menu_pattern = 25;
constexpr int menu_palette = 26;
constexpr int title_palette = 109;
constexpr int border_colour = 29;
constexpr int light = 255;
constexpr int shadow = 14;

const char banner[] = "Rockfall version 2.5 - shoot the falling rocks";

BITMAP *graphics_bitmap(int entry) {
    return static_cast<BITMAP *>(graphics[entry].dat);
}
RGB *graphics_palette(int entry) {
    return static_cast<RGB *>(graphics[entry].dat);
}

Button *make_button(const char *label, int x1, int y1, int x2, int y2) {
    return new Button(label, x1, y1, x2, y2, light, shadow, graphics_bitmap(button_face));
}

void create_buttons() {
    btn_start_game = make_button("Start Game", 50, 140, 290, 170);
    btn_high_scores = make_button("View High Scores", 350, 140, 590, 170);
    btn_credits = make_button("Credits", 200, 200, 440, 230);
    btn_options = make_button("Game Options", 50, 260, 290, 290);
    btn_prev_menu = make_button("Previous Menu", 350, 260, 590, 290);
}

void delete_buttons() {
    for (Button **b : {&btn_start_game, &btn_high_scores, &btn_credits, &btn_options, &btn_prev_menu}) {
        delete *b;
        *b = nullptr;
    }
}

bool leave_requested() {
    return key[KEY_ESC] || close_requested;
}

} // namespace

void DrawStartGameMenu() {
    show_mouse(nullptr);
    // The pattern is tiled from the origin; the fill colour is ignored in this mode.
    drawing_mode(DRAW_MODE_COPY_PATTERN, graphics_bitmap(menu_pattern), 0, 0);
    rectfill(screen, 0, 0, SCREEN_W, SCREEN_H, 1);
    solid_mode();
    text_mode(-1);
    rect(screen, 0, 0, SCREEN_W - 1, SCREEN_H - 1, border_colour);
    textout(screen, font, banner, 150, 468, 15);
    draw_sprite(screen, graphics_bitmap(menu_logo), 135, 25);
    show_mouse(screen);
    for (Button *b : {btn_start_game, btn_prev_menu, btn_high_scores, btn_credits, btn_options})
        b->DrawButton();
}

void StartGameMenu() {
    create_buttons();

    show_mouse(nullptr);
    fade_out(10);
    DrawStartGameMenu();
    show_mouse(nullptr);
    fade_in(graphics_palette(menu_palette), 3);
    show_mouse(screen);

    // The first control that fires in a pass is served; the next pass starts from the top.
    for (;;) {
        if (btn_start_game->Clicked()) {
            play_game();
            DrawStartGameMenu();
        } else if (btn_prev_menu->Clicked()) {
            break;
        } else if (btn_high_scores->Clicked()) {
            ViewHighScores();
            DrawStartGameMenu();
        } else if (btn_credits->Clicked()) {
            // The credits end on a fade to black under the title palette.
            ViewCredits();
            DrawStartGameMenu();
            set_palette(static_cast<RGB *>(data[title_palette].dat));
        } else if (btn_options->Clicked()) {
            Options();
            DrawStartGameMenu();
            set_palette(graphics_palette(menu_palette));
        } else if (leave_requested()) {
            break;
        }
    }

    delete_buttons();
}
