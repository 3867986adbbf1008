#include "load_failure.h"

#include "error.h"

TRMOD *LoadFailure::fail(const char *message) {
    trmod_set_error("%s", message);
    destroy_mod(j);
    j = nullptr;
    return nullptr;
}

TRMOD *LoadFailure::unable_to_open() {
    trmod_set_error("Unable to open %s", filename);
    destroy_mod(j);
    j = nullptr;
    return nullptr;
}
