// The module record's memory: the one allocator (which tests can make fail), the release of a module
// whatever pieces it holds, and the Allegro sample fields that every loader fills alike.
#ifndef TRMOD_MODULE_RECORD_H
#define TRMOD_MODULE_RECORD_H

#include "alloc_hook.h"
#include "trmod.h"

#include <algorithm>
#include <cstddef>

extern "C" {
// A zero-filled block freed with free(); null when there is no memory.
void *trmod_calloc(size_t size);
// One more than the highest pattern number among the first count order entries.
int get_mod_no_pat(const int *table, int count);
}

// count records of T, at least one, so that an empty table is still a real address.
template <typename T> T *allocate(long long count) {
    return static_cast<T *>(trmod_calloc(static_cast<size_t>(std::max(1LL, count)) * sizeof(T)));
}

// Frees a module and what it holds; a module from a failed load may lack any piece, or hold fewer of
// them than its counts say. Null does nothing.
void free_module(TRMOD *j);

// The fields of an Allegro sample that the voices read besides the data: 8-bit mono at the given
// rate (the player sets the real frequency on every tick).
void set_sample_fields(SAMPLE &spl, int freq = 1000);
// A silent sample of no frames; false when its one-byte data block cannot be allocated.
bool make_empty_sample(SAMPLE &spl);

#endif
