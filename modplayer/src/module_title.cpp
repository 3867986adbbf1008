/*
 * Copies size bytes of a module's title from an offset; past the end they read as zeros.
 */
#include "module_title.h"

#include "error.h"
#include "module_reader.h"

int read_module_title(const char *filename, long offset, char *name, int size) {
    ModuleReader in(filename, offset);
    if (!in.is_open()) {
        trmod_set_error("Unable to open %s", filename);
        return -1;
    }
    in.read(name, size);
    return 1;
}
