// The options screen: sound effects and music on or off, and their volumes in steps of 10.
// The settings live in memory only; every run starts from the defaults.
#include "front_end.h"
#include "game.h"
#include "start_menu.h"
#include "waiting.h"
#include "widgets.h"

#include <trmod.h>

#include <cstdio>
#include <initializer_list>

namespace {

constexpr int volume_step = 10;
// Up is allowed while the volume is at most this, so from multiples of 10 the top is 250.
constexpr int volume_highest_before_up = 249;

const char *sound_label() {
    return sound_on ? "Sound On" : "Sound Off";
}
const char *music_label() {
    return music_on ? "Music On" : "Music Off";
}

Button make_button(const char *label, int x1, int y1, int x2, int y2, int face) {
    return Button(label, x1, y1, x2, y2, button_light, button_shadow, graphics_bitmap(face));
}

// One step of 10 up or down; the bounds are tested before the step, so from multiples of 10 the
// volume stays within 0..250. False when the volume is at its bound and does not change.
bool step_volume(int &volume, int direction) {
    if (direction > 0 ? volume > volume_highest_before_up : volume <= 0) return false;
    volume += direction * volume_step;
    return true;
}

// A volume as a value box's label, formatted in the front end's text buffer (a button copies
// its label).
const char *number(int value) {
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// A value box shows a number on a flat face; no click is tested on it.
void show_value(Button &box, int value) {
    box.ChangeName(number(value));
    box.DrawButton();
}

struct OptionsScreen {
    Button sound_toggle = make_button(sound_label(), 80, 100, 290, 130, GRAPHICS_BUTTON_FACE);
    Button music_toggle = make_button(music_label(), 350, 100, 560, 130, GRAPHICS_BUTTON_FACE);
    Button sound_down = make_button(nullptr, 80, 200, 110, 230, GRAPHICS_ARROW_LEFT);
    Button sound_value = make_button(number(sound_volume), 111, 200, 259, 230, GRAPHICS_BUTTON_FACE);
    Button sound_up = make_button(nullptr, 260, 200, 290, 230, GRAPHICS_ARROW_RIGHT);
    Button music_down = make_button(nullptr, 350, 200, 380, 230, GRAPHICS_ARROW_LEFT);
    Button music_value = make_button(number(music_volume), 381, 200, 529, 230, GRAPHICS_BUTTON_FACE);
    Button music_up = make_button(nullptr, 530, 200, 560, 230, GRAPHICS_ARROW_RIGHT);
    Button exit = make_button("E x i t", 215, 400, 425, 430, GRAPHICS_BUTTON_FACE);

    void draw() {
        begin_menu_screen("O P T I O N S");
        FONT *labels = graphics_font(GRAPHICS_BUTTON_FONT);
        textout_centre(screen, labels, "Sound Volume", 195, 160, text_colour);
        textout_centre(screen, labels, "Music Volume", 455, 160, text_colour);
        show_mouse(screen);
        for (Button *b : {&exit, &sound_toggle, &music_toggle, &sound_down, &sound_up, &music_down, &music_up,
                          &music_value, &sound_value})
            b->DrawButton();
    }

    void toggle_sound() {
        sound_on = sound_on ? FALSE : TRUE;
        sound_toggle.ChangeName(sound_label());
        sound_toggle.DrawButton();
    }

    // "Music On" starts the theme from its beginning at the theme's own volume; the value box
    // keeps showing the setting until the next arrow click applies it.
    void toggle_music() {
        if (music_on) {
            music_on = FALSE;
            stop_mod();
        } else {
            music_on = TRUE;
            PlayTheme();
        }
        music_toggle.ChangeName(music_label());
        music_toggle.DrawButton();
    }

    void sound_changed() {
        show_value(sound_value, sound_volume);
        set_volume(sound_volume, music_volume);
    }

    void music_changed() {
        set_mod_volume(music_volume);
        show_value(music_value, music_volume);
    }

    // Serves the first control that fires; false when the player leaves.
    bool serve() {
        if (exit.Clicked()) return false;
        if (sound_toggle.Clicked()) {
            toggle_sound();
        } else if (music_toggle.Clicked()) {
            toggle_music();
        } else if (sound_up.Clicked()) {
            if (step_volume(sound_volume, +1)) sound_changed();
        } else if (sound_down.Clicked()) {
            if (step_volume(sound_volume, -1)) sound_changed();
        } else if (music_up.Clicked()) {
            if (step_volume(music_volume, +1)) music_changed();
        } else if (music_down.Clicked()) {
            if (step_volume(music_volume, -1)) music_changed();
        } else if (key[KEY_ESC] || close_requested) {
            return false;
        }
        return true;
    }
};

} // namespace

void Options() {
    fade_out(10);
    OptionsScreen options;
    options.draw();
    show_mouse(nullptr);
    fade_in(graphics_palette(GRAPHICS_MENU_PALETTE), 5);
    show_mouse(screen);

    while (options.serve()) rest_between_passes();

    fade_out(10);
}
