// Generates graphics.dat: the front end's bitmaps, fonts and menu palette.
#include "art.h"
#include "asset_main.h"
#include "fonts.h"
#include "palette_layout.h"

#include <string>

namespace {

// Fills the indices that the game does not use up to (not including) `index`.
void fill_to(DatafileWriter &out, std::size_t index) {
    while (out.size() < index) out.add_filler("UNUSED" + std::to_string(out.size()));
}

} // namespace

int main(int argc, char **argv) {
    start_asset_tool();
    PALETTE palette;
    pal::make_palette(palette);
    DatafileWriter out;

    fill_to(out, 1);
    add_bitmap_and_free(out, "BUTTON_FACE", make_button_face(false)); // 1
    add_bitmap_and_free(out, "ARROW_LEFT", make_arrow(false));        // 2
    fill_to(out, 4);
    add_bitmap_and_free(out, "ARROW_RIGHT", make_arrow(true));             // 4
    add_bitmap_and_free(out, "TITLE_BUTTON_FACE", make_button_face(true)); // 5
    fill_to(out, 7);
    add_mono_font(out, "HEADING_FONT", make_mono_font(FontFace::sans_bold, 32)); // 7
    fill_to(out, 19);
    add_mono_font(out, "BUTTON_FONT", make_mono_font(FontFace::sans_bold, 16)); // 19
    fill_to(out, 21);
    add_bitmap_and_free(out, "MENU_LOGO", make_menu_logo()); // 21
    fill_to(out, 23);
    add_mono_font(out, "TABLE_FONT", make_mono_font(FontFace::mono_bold, 15)); // 23
    fill_to(out, 25);
    add_bitmap_and_free(out, "MENU_TILE", make_menu_tile()); // 25
    out.add_palette("MENU_PALETTE", palette);                // 26

    return finish_asset_tool(out, argc, argv);
}
