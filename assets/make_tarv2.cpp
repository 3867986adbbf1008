// Generates tarv2.dat: the game's sprites, in-game samples, fonts, palettes and backdrops.
#include "art.h"
#include "asset_main.h"
#include "datafiles.h"
#include "fonts.h"
#include "palette_layout.h"
#include "samples.h"

#include <string>

namespace {

// The rock frames are named ROCK<shape>_<frame> in the table, shape by shape.
static_assert(TARV2_ROCK0_0 + rock_shapes * rock_frames - 1 == TARV2_ROCK4_17);
// The number of slots from FLAME0 through FLAME6 inclusive in the slot table; the flame loop below
// adds exactly that many frames.
constexpr int flame_frames = TARV2_FLAME6 - TARV2_FLAME0 + 1;

} // namespace

// Fills the shared palette once and stores it twice, as GAME_PALETTE and as TITLE_PALETTE, so the
// game and the title screen read the same colours.
int main(int argc, char **argv) {
    start_asset_tool();
    PALETTE palette;
    pal::make_palette(palette);
    DatafileWriter out;

    // The frame counter follows the order in which make_rock_frames returns bitmaps, so each
    // bitmap's slot depends on its position in that list.
    for (int shape = 0; shape < rock_shapes; shape++) {
        int frame = 0;
        for (BITMAP *bmp : make_rock_frames(shape)) {
            // The index and the name must both match the table. For example, shape 2, frame 3
            // gives index TARV2_ROCK0_0 + 2 * rock_frames + 3 and name ROCK2_3.
            const DatafileSlot slot{std::size_t(TARV2_ROCK0_0 + shape * rock_frames + frame),
                                    "ROCK" + std::to_string(shape) + "_" + std::to_string(frame)};
            add_rle_sprite_and_free(out, slot, bmp);
            frame++;
        }
    }
    add_sample_and_free(out, DATAFILE_SLOT(TARV2, ROCK_DESTROYED), make_rock_destroyed_sample());
    add_bitmap_and_free(out, DATAFILE_SLOT(TARV2, CREDITS_BACKDROP), make_credits_backdrop());
    // Each flame frame is keyed by f alone: slot FLAME0 + f, name FLAME<f>, picture make_flame(f).
    for (int f = 0; f < flame_frames; f++)
        add_rle_sprite_and_free(out, {std::size_t(TARV2_FLAME0 + f), "FLAME" + std::to_string(f)},
                                make_flame(f));
    out.add_palette(DATAFILE_SLOT(TARV2, GAME_PALETTE), palette);
    add_bitmap_and_free(out, DATAFILE_SLOT(TARV2, OVERLAY), make_overlay());
    add_mono_font(out, DATAFILE_SLOT(TARV2, PAUSE_FONT), make_mono_font(FontFace::sans_bold, 40));
    add_rle_sprite_and_free(out, DATAFILE_SLOT(TARV2, SHIP), make_ship());
    add_rle_sprite_and_free(out, DATAFILE_SLOT(TARV2, BULLET), make_bullet());
    add_sample_and_free(out, DATAFILE_SLOT(TARV2, SHOT), make_shot_sample());
    add_mono_font(out, DATAFILE_SLOT(TARV2, STATUS_FONT), make_mono_font(FontFace::sans_bold, 14));
    add_bitmap_and_free(out, DATAFILE_SLOT(TARV2, TITLE_BACKDROP), make_title_backdrop());
    out.add_palette(DATAFILE_SLOT(TARV2, TITLE_PALETTE), palette);

    return finish_asset_tool(out, argc, argv);
}
