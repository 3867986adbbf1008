// Impulse Tracker (IT) modules, plain or inside an Unreal music package: the identification, the
// title, and the load into a module record with the IT records hung beside it (it_song.h).
#ifndef TRMOD_LOAD_IT_H
#define TRMOD_LOAD_IT_H

#include "trmod.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1 for an IT file, -1 for another file, 0 when it cannot be opened.
int detect_it(const char *filename);
// Offset of the IT image inside an Unreal package, -1 when there is none, 0 when the file cannot
// be opened.
int detect_unreal_it(const char *filename);
int get_it_info(const char *filename, int start_offset, TRMOD_INFO *info);
// The module, or null with the reason in trmod_error ("IT file ..." for a header that is not whole).
TRMOD *load_it(const char *filename, int start_offset);

#ifdef __cplusplus
}
#endif

#endif
