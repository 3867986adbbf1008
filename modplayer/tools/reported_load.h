// Loading a file named on the command line, and saying which file failed when there are several.
#ifndef TRMPLAY_REPORTED_LOAD_H
#define TRMPLAY_REPORTED_LOAD_H

#include "trmod.h"

// "trmplay: WHY" on standard error for a lone file; "trmplay: FILE: WHY" for one of a list.
void report_failure(const char *file, bool in_list, const char *why);

// load_mod; null with the failure reported.
TRMOD *load_reported(const char *file, bool in_list);

#endif
