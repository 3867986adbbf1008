// The title screen and the title theme.
#include "game.h"
#include "widgets.h"

#include <trmod.h>

namespace {

constexpr int title_backdrop_index = 108; // tarv2.dat
constexpr int title_palette_index = 109;  // tarv2.dat
constexpr int theme_volume = 50;

} // namespace

void title() {
    show_mouse(nullptr);
    fade_out(255);
    blit(static_cast<BITMAP *>(data[title_backdrop_index].dat), screen, 0, 0, 0, 0, 640, 480);
    btn_new_game->DrawButton();
    btn_exit->DrawButton();
    show_mouse(nullptr);
    fade_in(static_cast<RGB *>(data[title_palette_index].dat), 5);
    show_mouse(screen);
}

void PlayTheme() {
    // The blank before '#' is the game's own path; the player trims the file-name part.
    if (music_on) XM = load_mod("sounds.dat #THEME");
    set_mod_volume(theme_volume);
    play_mod(XM, TRUE);
}
