#include "module_title.h"

#include "error.h"
#include "file_io.h"

int read_module_title(const char *filename, long offset, char *name, int size) {
    PACKFILE *f = trmod_fopen(filename, "rb");
    if (!f) {
        trmod_set_error("Unable to open %s", filename);
        return -1;
    }
    trmod_skip(f, offset);
    trmod_fread(name, size, f);
    trmod_fclose(f);
    return 1;
}
