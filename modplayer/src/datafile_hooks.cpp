// TRM modules as objects of Allegro datafiles: the object type's registration and its load and
// release hooks.
#include "trmod.h"

#include "load_trm.h"
#include "module_record.h"

namespace {

int datafile_type_registered = 0;

} // namespace

void register_datafile_trmod(void) {
    if (datafile_type_registered == 0) {
        register_datafile_object(DAT_TRMOD, load_trm_datafile, destroy_mod_datafile);
    }
    datafile_type_registered = -1;
}

void destroy_mod_datafile(void *data) {
    destroy_mod(static_cast<TRMOD *>(data));
}

void *load_trm_datafile(PACKFILE *f, long size) {
    (void)size;
    if (TRMOD *j = load_trm(f)) return j;
    // Allegro frees parts of the datafile twice when a load hook gives nothing back, so a damaged
    // object becomes an empty module that plays nothing; trmod_error keeps the reason. Only when
    // even that cannot be allocated is there nothing to give.
    return trmod_calloc(sizeof(TRMOD));
}
