/*
 * Sets up Allegro without a display, adds objects to a DatafileWriter while freeing the bitmap or
 * sample each came from, and writes the finished file, turning the outcome into a process status.
 */
#include "asset_main.h"

#include <cstdio>

void start_asset_tool() {
    // SYSTEM_NONE installs no display or input driver, so the tool can run headless.
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
}

// The writer copies the pixels into its own buffer first, so bmp must not be used after this call.
void add_bitmap_and_free(DatafileWriter &out, const DatafileSlot &slot, BITMAP *bmp) {
    out.add_bitmap(slot, bmp);
    destroy_bitmap(bmp);
}

void add_rle_sprite_and_free(DatafileWriter &out, const DatafileSlot &slot, BITMAP *bmp) {
    out.add_rle_sprite(slot, bmp);
    destroy_bitmap(bmp);
}

void add_sample_and_free(DatafileWriter &out, const DatafileSlot &slot, SAMPLE *spl) {
    out.add_sample(slot, spl);
    destroy_sample(spl);
}

// Status 2 for a wrong argument count, 1 when writing fails, 0 on success.
int finish_asset_tool(const DatafileWriter &out, int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.dat\n", argv[0]);
        return 2;
    }
    if (!out.write(argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
