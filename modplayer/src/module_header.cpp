/*
 * Reads a module's title and checks its identification text at a fixed offset, both through a
 * ModuleReader opened at that offset.
 */
#include "module_header.h"

#include "error.h"
#include "module_reader.h"

#include <cstring>
#include <vector>

int read_module_title(const char *filename, long offset, char *name, int size) {
    ModuleReader in(filename, offset);
    if (!in.is_open()) {
        trmod_set_error("Unable to open %s", filename);
        return -1;
    }
    // Bytes past the end read as zeros, so a short file still returns 1.
    in.read(name, size);
    return 1;
}

int detect_module_id(const char *filename, long offset, const char *id, int size) {
    ModuleReader in(filename, offset);
    if (!in.is_open()) return 0;
    std::vector<char> found(size);
    // A file ending early gives -1 from the length test alone, whatever its zero-filled tail
    // holds.
    return in.read(found.data(), size) == size && std::memcmp(found.data(), id, size) == 0 ? 1 : -1;
}
