// The title screen and the title theme.
#include "game.h"
#include "widgets.h"

#include <trmod.h>

namespace {

constexpr int theme_volume = 50;

} // namespace

void title() {
    show_mouse(nullptr);
    fade_out(255);
    blit(static_cast<BITMAP *>(data[TARV2_TITLE_BACKDROP].dat), screen, 0, 0, 0, 0, 640, 480);
    btn_new_game->DrawButton();
    btn_exit->DrawButton();
    show_mouse(nullptr);
    fade_in(static_cast<RGB *>(data[TARV2_TITLE_PALETTE].dat), 5);
    show_mouse(screen);
}

void PlayTheme() {
    if (music_on) {
        // Every start loads a fresh copy, so the one loaded before goes first; toggling the
        // music again and again must not pile up modules.
        destroy_mod(XM);
        // The blank before '#' is the game's own path; the player trims the file-name part.
        XM = load_mod("sounds.dat #THEME");
    }
    set_mod_volume(theme_volume);
    // A theme that failed to load leaves XM null: the player records the error and plays nothing.
    play_mod(XM, TRUE);
}
