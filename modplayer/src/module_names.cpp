#include "module_names.h"

#include "trmod.h"

namespace {

// Names go to the one caller of load_mod_with_names: loading is not reentrant anyway (the S3M
// loader keeps its channel map in globals).
using NameProc = void (*)(void *user, int kind, int number, const char *bytes, int size);
NameProc name_proc = nullptr;
void *name_user = nullptr;

} // namespace

void report_name(int kind, int number, const unsigned char *bytes, int size) {
    if (name_proc) name_proc(name_user, kind, number, reinterpret_cast<const char *>(bytes), size);
}

TRMOD *load_mod_with_names(const char *filename, NameProc proc, void *user) {
    name_proc = proc;
    name_user = user;
    TRMOD *j = load_mod(filename);
    name_proc = nullptr;
    name_user = nullptr;
    return j;
}
