// The start-game menu: start a game, options, high scores, credits, or back to the title.
// Its five buttons live only while the menu runs; every visit makes new ones.
#include "start_menu.h"

#include "front_end.h"
#include "game.h"
#include "gameplay.h"
#include "waiting.h"
#include "widgets.h"

#include <initializer_list>

Button *btn_start_game;
Button *btn_options;
Button *btn_high_scores;
Button *btn_credits;
Button *btn_prev_menu;

namespace {

const char banner[] = "Rockfall version 2.5 - shoot the falling rocks";

Button *make_button(const char *label, int x1, int y1, int x2, int y2) {
    return new Button(label, x1, y1, x2, y2, button_light, button_shadow,
                      graphics_bitmap(GRAPHICS_BUTTON_FACE));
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
    draw_menu_background();
    textout(screen, font, banner, 150, 468, text_colour);
    draw_sprite(screen, graphics_bitmap(GRAPHICS_MENU_LOGO), 135, 25);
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
    fade_in(graphics_palette(GRAPHICS_MENU_PALETTE), 3);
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
            set_palette(static_cast<RGB *>(data[TARV2_TITLE_PALETTE].dat));
        } else if (btn_options->Clicked()) {
            Options();
            DrawStartGameMenu();
            set_palette(graphics_palette(GRAPHICS_MENU_PALETTE));
        } else if (leave_requested()) {
            break;
        }
        rest_between_passes();
    }

    delete_buttons();
}
