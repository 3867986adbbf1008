// Generates graphics.dat: the front end's bitmaps, fonts and menu palette.
#include "art.h"
#include "asset_main.h"
#include "datafiles.h"
#include "fonts.h"
#include "palette_layout.h"

// Fills the shared palette first, adds each generated picture and font under its GRAPHICS slot,
// stores that same palette last as MENU_PALETTE, then hands the writer and the command line to
// finish_asset_tool for the result.
int main(int argc, char **argv) {
    start_asset_tool();
    PALETTE palette;
    pal::make_palette(palette);
    DatafileWriter out;

    // The plain and title button faces come from one maker, told apart only by its flag.
    add_bitmap_and_free(out, DATAFILE_SLOT(GRAPHICS, BUTTON_FACE), make_button_face(false));
    // The arrows also share one maker: false gives the left arrow, true the right.
    add_bitmap_and_free(out, DATAFILE_SLOT(GRAPHICS, ARROW_LEFT), make_arrow(false));
    add_bitmap_and_free(out, DATAFILE_SLOT(GRAPHICS, ARROW_RIGHT), make_arrow(true));
    add_bitmap_and_free(out, DATAFILE_SLOT(GRAPHICS, TITLE_BUTTON_FACE), make_button_face(true));
    // The heading, button and table fonts differ only in face and in the size argument: 32, 16 and
    // 15.
    add_mono_font(out, DATAFILE_SLOT(GRAPHICS, HEADING_FONT), make_mono_font(FontFace::sans_bold, 32));
    add_mono_font(out, DATAFILE_SLOT(GRAPHICS, BUTTON_FONT), make_mono_font(FontFace::sans_bold, 16));
    add_bitmap_and_free(out, DATAFILE_SLOT(GRAPHICS, MENU_LOGO), make_menu_logo());
    add_mono_font(out, DATAFILE_SLOT(GRAPHICS, TABLE_FONT), make_mono_font(FontFace::mono_bold, 15));
    add_bitmap_and_free(out, DATAFILE_SLOT(GRAPHICS, MENU_TILE), make_menu_tile());
    out.add_palette(DATAFILE_SLOT(GRAPHICS, MENU_PALETTE), palette);

    return finish_asset_tool(out, argc, argv);
}
