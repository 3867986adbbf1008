// What both fuzz targets share: the input as a file the player can open, and Allegro set up
// without drivers, as the tests and the tools have it.
#ifndef TRMOD_FUZZ_FUZZ_INPUT_H
#define TRMOD_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>

// Starts Allegro without drivers (once) and returns the path of a file holding exactly `data`:
// the loaders read through packed files, which only open real paths.
const char *input_as_file(const std::uint8_t *data, std::size_t size);

#endif
