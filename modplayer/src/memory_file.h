// Bytes in memory read as an Allegro packed file, so that everything that reads packed files reads
// them as it would a file on disk.
#ifndef TRMOD_MEMORY_FILE_H
#define TRMOD_MEMORY_FILE_H

#include <allegro.h>

#include <cstddef>

// A read-only packed file over `size` bytes that the caller keeps alive until it is closed; null
// when there is no memory. Writes fail; a skip past the end stops there and reports EOF.
PACKFILE *open_memory_file(const unsigned char *bytes, std::size_t size);

#endif
