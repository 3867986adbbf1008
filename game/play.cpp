// The game loop: every simulation step that the timer has made due runs before a frame is
// drawn, and after the frame the loop rests until the next step is due; between steps the loop
// serves the quit question, the pause and screenshots.
#include "gameplay.h"

#include "game.h"
#include "waiting.h"

#include <cstring>

namespace {

FONT *font_entry(int entry) {
    return static_cast<FONT *>(data[entry].dat);
}

// Polling a keyboard that does not need it switches Allegro into polling emulation for the rest
// of the run: key[] would then change only when polled, and the menus, which never poll, would
// stop seeing keys once a game has been played.
void poll_input() {
    if (keyboard_needs_poll()) poll_keyboard();
    poll_joystick();
}

void catch_up() {
    while (game_time > 0) {
        move_etc();
        game_time--;
        wave = score / 250 + 1;
    }
}

// Waits for the next key and returns readkey's value; 0 when the window is being closed.
int wait_for_key() {
    while (!keypressed()) {
        if (close_requested) return 0;
        rest_between_passes();
    }
    return readkey();
}

// True when the player answers yes: the Y key, recognised by its scan code, not its character.
bool confirm_quit() {
    text_mode(-1);
    textout(screen, font_entry(TARV2_STATUS_FONT), "Are you sure you want to quit? (y/n)", 130, 240, 15);
    clear_keybuf();
    return (wait_for_key() >> 8) == KEY_Y;
}

void draw_pause_texts() {
    textout_centre(screen, font_entry(TARV2_PAUSE_FONT), pausetxt, SCREEN_W / 2, SCREEN_H / 2, 7);
    textout_centre(screen, font_entry(TARV2_STATUS_FONT), pausetxt2, SCREEN_W / 2, SCREEN_H / 2 + 40, 7);
}

// The pause lasts until C is held; the first key only wakes the wait.
void pause_game() {
    std::strcpy(pausetxt, "Paused");
    std::strcpy(pausetxt2, "Press [C] to continue...");
    draw_pause_texts();
    clear_keybuf();
    wait_for_key();
    while (!key[KEY_C] && !close_requested) {
        if (keyboard_needs_poll()) poll_keyboard();
        draw_pause_texts();
        rest_between_passes();
    }
}

void save_screenshot() {
    PALETTE pal;
    get_palette(pal);
    BITMAP *whole = create_sub_bitmap(screen, 0, 0, SCREEN_W, SCREEN_H);
    if (!whole) return;
    save_pcx("tarv25.pcx", whole, pal);
    destroy_bitmap(whole);
}

} // namespace

void play_game() {
    init_world();
    install_int(game_timer, 6400 / SCREEN_W);
    game_time = 0;
    show_mouse(nullptr);

    while (health > 0) {
        poll_input();
        catch_up();

        if (health <= 0) GotHighScore();

        const bool quit = key[KEY_ESC] && confirm_quit();
        // Closing the window quits like a yes to the question, without asking.
        if (quit || close_requested) {
            dead = -1;
            break;
        }
        if (key[KEY_P]) {
            pause_game();
        } else if (key[KEY_F10]) {
            save_screenshot();
        }
        draw_screen();
        wait_for_next_step();
    }

    clear_bitmap(s);
    show_mouse(screen);
}
