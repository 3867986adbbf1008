/*
 * Holds a module record through a load: fail sets the error and frees the record, and done clears
 * j so the destructor's free_module leaves the returned module alone.
 */
#include "load_failure.h"

#include "error.h"
#include "module_record.h"

#include <cstdarg>
#include <cstdio>

LoadFailure::~LoadFailure() {
    free_module(j);
}

bool LoadFailure::start() {
    j = allocate<TRMOD>(1);
    if (!j) fail("Unable to allocate enough memory for TRMOD structure");
    return j != nullptr;
}

TRMOD *LoadFailure::fail(const char *format, ...) {
    char message[TRMOD_ERROR_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // Passed through "%s" so a percent sign in the formatted text is not read again as a
    // conversion.
    trmod_set_error("%s", message);
    free_module(j);
    j = nullptr;
    return nullptr;
}

TRMOD *LoadFailure::unable_to_open() {
    return fail("Unable to open %s", filename_);
}

TRMOD *LoadFailure::done() {
    TRMOD *const module = j;
    j = nullptr;
    lock_mod(module);
    return module;
}
