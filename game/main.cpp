// The program's entry (once Template.cpp): start-up in a fixed order, the title loop, and shutdown.
#include "datafile_check.h"
#include "game.h"
#include "gameplay.h"
#include "highscore_file.h"
#include "start_menu.h"
#include "waiting.h"
#include "widgets.h"

#include <trmod.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char *high_score_file = "tarv25.hsc";
constexpr const char *screenshot_file = "tarv25.pcx";

// Allegro's input thread calls this: it only raises the flag that every screen's loop tests, and
// ends a screen's rest so that the loop sees it at once.
void on_close_button() {
    close_requested = true;
    wake_waits();
}

// Allegro's keyboard driver crashes without an X display, so start-up makes sure there is one.
// Returns null when there is, else the reason.
const char *display_problem(bool allegro_installed) {
    static char reason[160];
    const char *display = std::getenv("DISPLAY");
    if (!display || display[0] == '\0') return "No X display: DISPLAY is not set.";
    if (allegro_installed && system_driver && system_driver->id == SYSTEM_XWINDOWS) return nullptr;
    std::snprintf(reason, sizeof reason, "Cannot open the X display \"%s\".", display);
    return reason;
}

DATAFILE *load_required_datafile(const char *name) {
    char message[80];
    if (!FileExist(name)) {
        std::snprintf(message, sizeof message, "Cannot find file %s", name);
        Error(message);
    }
    // Allegro would crash on a datafile that is cut short or damaged, so it is walked first.
    DATAFILE *loaded = datafile_is_whole(name) ? load_datafile(name) : nullptr;
    if (!loaded) {
        std::snprintf(message, sizeof message, "Cannot load file %s", name);
        Error(message);
    }
    return loaded;
}

void read_high_scores() {
    if (!FileExist(high_score_file)) {
        set_default_high_scores();
        return;
    }
    if (!load_high_scores(high_score_file))
        Error("Error reading file:tarv25.hsc\nDelete it and try running again.\n");
}

// A failed write is not reported: the player keeps playing.
void save_screenshot() {
    PALETTE pal;
    get_palette(pal);
    BITMAP *whole = create_sub_bitmap(screen, 0, 0, SCREEN_W, SCREEN_H);
    if (!whole) return;
    save_pcx(screenshot_file, whole, pal);
    destroy_bitmap(whole);
}

void title_loop() {
    title();
    for (;;) {
        if (key[KEY_F10]) save_screenshot();
        if (btn_new_game->Clicked()) {
            set_palette(static_cast<RGB *>(graphics[GRAPHICS_MENU_PALETTE].dat));
            StartGameMenu();
            if (close_requested) return;
            title();
        } else if (btn_exit->Clicked() || key[KEY_ESC] || close_requested) {
            return;
        }
        rest_between_passes();
    }
}

void shut_down() {
    fade_out(2);
    // A table that cannot be written is lost without a word; the exit is still normal.
    (void)save_high_scores(high_score_file);
    destroy_bitmap(s);
    for (RLE_SPRITE *&frame : explosion) {
        if (frame) destroy_rle_sprite(frame);
        frame = nullptr;
    }
    delete btn_new_game;
    delete btn_exit;
    // The theme is stopped and freed before Allegro goes, so no tick runs during the teardown.
    remove_mod();
    destroy_mod(XM);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    unload_datafile(data);
    unload_datafile(graphics);
    unload_datafile(sounds);
    allegro_exit();
}

} // namespace

int main(int argc, char **argv) {
    (void)argc;
    const bool installed = install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) == 0;
    if (const char *problem = display_problem(installed)) {
        allegro_message("Error setting graphics mode\n%s\n", problem);
        return 1;
    }
    set_window_title("Rockfall");
    set_close_button_callback(on_close_button);
    install_keyboard();
    install_mouse();
    wake_on_input();
    install_timer();
    reserve_voices(32, -1);

    set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) {
        allegro_message("Error setting graphics mode\n%s\n", allegro_error);
        return 1;
    }

    if (install_joystick(JOY_TYPE_AUTODETECT) != 0) {
        allegro_message("Error initializing joystick\n%s\n", allegro_error);
        install_joystick(JOY_TYPE_NONE);
    }

    std::printf("\nChecking for sound drives and installing if possible...");
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, argv[0]) != 0) {
        allegro_message("Error initializing sound\n%s\n", allegro_error);
        sound_on = FALSE;
        music_on = FALSE;
        install_sound(DIGI_NONE, MIDI_NONE, nullptr);
    }

    read_high_scores();

    data = load_required_datafile("tarv2.dat");
    graphics = load_required_datafile("graphics.dat");
    sounds = load_required_datafile("sounds.dat");

    if (install_mod(16) < 0) Error("Error setting mod voices, contact author");

    set_color_depth(8);
    set_palette(static_cast<RGB *>(data[TARV2_GAME_PALETTE].dat));

    generate_explosions();

    BITMAP *title_face = static_cast<BITMAP *>(graphics[GRAPHICS_TITLE_BUTTON_FACE].dat);
    btn_new_game = new Button("Play Game", 145, 90, 285, 115, 255, 14, title_face);
    btn_exit = new Button("Exit", 365, 90, 505, 115, 255, 14, title_face);

    s = create_bitmap(SCREEN_W, SCREEN_H);
    clear_bitmap(s);

    if (music_on) PlayTheme();

    title_loop();
    shut_down();
    return 0;
}
END_OF_MAIN()
