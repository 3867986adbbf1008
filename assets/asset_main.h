// Shared start and end of the three datafile generators.
#pragma once

#include "datafile_writer.h"

// Sets Allegro up without a display (memory bitmaps, 8-bit colour).
void start_asset_tool();

// Writes the datafile to argv[1]; returns the process status.
int finish_asset_tool(const DatafileWriter &out, int argc, char **argv);
