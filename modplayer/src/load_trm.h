// The reader of the library's own module format (TRM) and its detector. Unlike the other loaders,
// the reader works on a stream that the caller opened at the start of the TRM data, and leaves it
// open: the same reader serves plain files and objects inside Allegro datafiles.
#ifndef TRMOD_LOAD_TRM_H
#define TRMOD_LOAD_TRM_H

#include "trmod.h"

#ifdef __cplusplus
extern "C" {
#endif

TRMOD *load_trm(PACKFILE *f);
// 1 for a TRM file, -1 for another file or one that cannot be opened.
int detect_trm(const char *filename);
// Fills info from the stream's header; 1.
int get_trm_info(PACKFILE *f, TRMOD_INFO *info);

#ifdef __cplusplus
}
#endif

#endif
