/*
 * Loads a module and, when that fails, prints the loader's reason on standard error, naming the
 * file only when it is one of a list.
 */
#include "reported_load.h"

#include <cstdio>

void report_failure(const char *file, bool in_list, const char *why) {
    if (in_list) {
        std::fprintf(stderr, "trmplay: %s: %s\n", file, why);
    } else {
        std::fprintf(stderr, "trmplay: %s\n", why);
    }
}

TRMOD *load_reported(const char *file, bool in_list) {
    TRMOD *module = load_mod(file);
    if (!module) report_failure(file, in_list, trmod_error);
    return module;
}
