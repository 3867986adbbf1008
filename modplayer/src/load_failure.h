// The one way out of a loader that fails part-way: the message goes into trmod_error and the
// partial module is released.
#ifndef TRMOD_LOAD_FAILURE_H
#define TRMOD_LOAD_FAILURE_H

#include "trmod.h"

struct LoadFailure {
    const char *filename;
    TRMOD *j = nullptr;

    explicit LoadFailure(const char *name) : filename(name) {}
    // Both return null, for the loader to hand back.
    TRMOD *fail(const char *message);
    TRMOD *unable_to_open();
};

#endif
