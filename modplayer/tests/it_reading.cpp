/*
 * Writes the bytes to a file ending in .it, reads it with ModuleReader from window_start, and
 * returns success, error and module.
 */
#include "it_reading.h"

#include "mod_writer.h"

ItRead read_it_bytes(const std::vector<std::uint8_t> &bytes, long long window_start) {
    TempFile file(bytes, ".it");
    ModuleReader in(file.path(), window_start);
    ItRead r{false, {}, {}};
    r.ok = read_it_file(in, r.it, r.error);
    return r;
}
