// The name-entry dialog: a patterned panel over whatever the screen shows, a box, and the name
// typed into it with a cursor after it.
#include "high_scores.h"

#include "front_end.h"
#include "game.h"
#include "waiting.h"

#include <cstring>

namespace {

constexpr int dialog_border = 142;
constexpr int caption_colour = 5;
constexpr int name_x = 245, name_y = 212;

NameKey read_allegro_key() {
    while (!keypressed()) {
        // Closing the window ends the entry as Enter would, with the name typed so far.
        if (close_requested) return NameKey{0, FALSE, TRUE};
        rest_between_passes();
    }
    const int character = readkey() & 0xFF;
    return NameKey{character, key[KEY_BACKSPACE] ? TRUE : FALSE, key[KEY_ENTER] ? TRUE : FALSE};
}

void click_through_allegro() {
    PlaySoundA(SOUNDS_KEY_CLICK);
}

bool printable(int c) {
    return c >= 32 && c <= 126;
}

void draw_dialog() {
    fill_with_pattern(190, 150, 430, 280);
    text_mode(-1);
    rect(screen, 190, 150, 430, 280, dialog_border);
    textout_centre(screen, graphics_font(GRAPHICS_BUTTON_FONT), "You Got A High Score!", 310, 170,
                   caption_colour);
    rectfill(screen, 240, 200, 380, 240, 0);
    rect(screen, 240, 200, 380, 240, dialog_border);
}

// The name on an opaque background, so each redraw covers the one before, then the cursor.
void draw_name() {
    FONT *f = graphics_font(GRAPHICS_TABLE_FONT);
    textout(screen, f, text, name_x, name_y, text_colour);
    textout(screen, f, "_", name_x + text_length(f, text), name_y, text_colour);
}

} // namespace

NameKey (*read_name_key)() = read_allegro_key;
void (*play_key_click)() = click_through_allegro;

void GetHighScore() {
    draw_dialog();
    text[0] = '\0';
    int length = 0;
    clear_keybuf();
    text_mode(0);
    draw_name();

    for (;;) {
        const NameKey k = read_name_key();
        if (printable(k.character) && length < longest_name) {
            text[length++] = static_cast<char>(k.character);
            text[length] = '\0';
            play_key_click();
        } else if (k.backspace_held && length > 0) {
            text[--length] = '\0';
            play_key_click();
            // The shorter name does not cover the longer one's last character.
            rectfill(screen, 241, 201, 379, 239, 0);
        } else if (k.enter_held) {
            text_mode(-1);
            return;
        }
        draw_name();
    }
}
