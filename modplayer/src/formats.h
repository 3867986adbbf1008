// The table of module formats in the order load_mod and get_mod_info try them: each format's
// detector, loader and information reader. The 15-sample MOD has no signature and comes last.
#ifndef TRMOD_FORMATS_H
#define TRMOD_FORMATS_H

#include "trmod.h"

#include <array>

struct ModuleFormat {
    const char *name;
    // Where the module image starts in the file, or -1 when the file is not of this format.
    long long (*find)(const char *filename);
    TRMOD *(*load)(const char *filename, long long start);
    int (*info)(const char *filename, long long start, TRMOD_INFO *info);
};

extern const std::array<ModuleFormat, 9> module_formats;

// The first format that claims the file, with the start of its image; null when none does.
const ModuleFormat *find_module_format(const char *filename, long long &start);

#endif
