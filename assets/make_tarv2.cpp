// Generates tarv2.dat: the game's sprites, in-game samples, fonts, palettes and backdrops.
#include "art.h"
#include "asset_main.h"
#include "fonts.h"
#include "palette_layout.h"
#include "samples.h"

#include <string>

int main(int argc, char **argv) {
    start_asset_tool();
    PALETTE palette;
    pal::make_palette(palette);
    DatafileWriter out;

    for (int shape = 0; shape < rock_shapes; shape++) { // 0..89
        int frame = 0;
        for (BITMAP *bmp : make_rock_frames(shape))
            add_rle_sprite_and_free(out, "ROCK" + std::to_string(shape) + "_" + std::to_string(frame++), bmp);
    }
    add_sample_and_free(out, "ROCK_DESTROYED", make_rock_destroyed_sample()); // 90
    add_bitmap_and_free(out, "CREDITS_BACKDROP", make_credits_backdrop());    // 91
    for (int f = 0; f < 7; f++)                                               // 92..98
        add_rle_sprite_and_free(out, "FLAME" + std::to_string(f), make_flame(f));
    out.add_filler("UNUSED99");                                                 // 99
    out.add_palette("GAME_PALETTE", palette);                                   // 100
    add_bitmap_and_free(out, "OVERLAY", make_overlay());                        // 101
    add_mono_font(out, "PAUSE_FONT", make_mono_font(FontFace::sans_bold, 40));  // 102
    add_rle_sprite_and_free(out, "SHIP", make_ship());                          // 103
    add_rle_sprite_and_free(out, "BULLET", make_bullet());                      // 104
    add_sample_and_free(out, "SHOT", make_shot_sample());                       // 105
    add_mono_font(out, "STATUS_FONT", make_mono_font(FontFace::sans_bold, 14)); // 106
    out.add_filler("UNUSED107");                                                // 107
    add_bitmap_and_free(out, "TITLE_BACKDROP", make_title_backdrop());          // 108
    out.add_palette("TITLE_PALETTE", palette);                                  // 109

    return finish_asset_tool(out, argc, argv);
}
