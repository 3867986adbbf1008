// The one allocator behind trmod_calloc; tests swap it to make a chosen allocation fail.
#ifndef TRMOD_ALLOC_HOOK_H
#define TRMOD_ALLOC_HOOK_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void *(*trmod_allocator)(size_t size);

// Installs an allocator of zero-filled blocks freed with free(); null restores calloc.
void trmod_set_allocator(trmod_allocator allocator);

#ifdef __cplusplus
}
#endif

#endif
