// Shared start and end of the three datafile generators.
#pragma once

#include "datafile_writer.h"

// Sets Allegro up without a display (memory bitmaps, 8-bit colour).
void start_asset_tool();

// Add an object to the datafile and free the picture or sample it was made from.
void add_bitmap_and_free(DatafileWriter &out, const DatafileSlot &slot, BITMAP *bmp);
void add_rle_sprite_and_free(DatafileWriter &out, const DatafileSlot &slot, BITMAP *bmp);
void add_sample_and_free(DatafileWriter &out, const DatafileSlot &slot, SAMPLE *spl);

// Writes the datafile to argv[1]; returns the process status.
int finish_asset_tool(const DatafileWriter &out, int argc, char **argv);
