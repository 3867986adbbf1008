/*
 * Allocation and release of the module record: trmod_calloc uses the set allocator or calloc,
 * free_module drops side records then each block, and the sample helpers fill shared fields.
 */
#include "module_record.h"

#include "it_song.h"
#include "s3m_header_extras.h"
#include "xm_lost_instruments.h"

#include <cstdlib>

namespace {

// Null means calloc; every later trmod_calloc reads it.
trmod_allocator current_allocator = nullptr;

} // namespace

void trmod_set_allocator(trmod_allocator allocator) {
    current_allocator = allocator;
}

void *trmod_calloc(size_t size) {
    return current_allocator ? current_allocator(size) : std::calloc(1, size);
}

int get_mod_no_pat(const int *table, int count) {
    int highest = 0;
    for (int n = 0; n < count; ++n) highest = std::max(highest, table[n]);
    // Orders 0, 3, 1 give 4; no entries give 1.
    return highest + 1;
}

void free_module(TRMOD *j) {
    if (!j) return;
    // Side records are keyed by address, so they go before j is freed and its address reused.
    release_it_song(j);
    forget_s3m_header_extras(j);
    forget_xm_lost_instruments(j);
    std::free(j->si);
    std::free(j->ii);
    if (j->pi) {
        // Slots a failed load never filled stay zeroed, and free of null does nothing.
        for (int p = 0; p < j->no_pat; ++p) std::free(j->pi[p].ni);
        std::free(j->pi);
    }
    if (j->s) {
        for (int n = 0; n < j->no_sample; ++n) std::free(j->s[n].data);
        std::free(j->s);
    }
    std::free(j);
}

void set_sample_fields(SAMPLE &spl, int freq) {
    spl.bits = 8;
    spl.stereo = 0;
    spl.freq = freq;
    spl.priority = 192;
    spl.param = static_cast<unsigned long>(-1);
}

bool make_empty_sample(SAMPLE &spl) {
    set_sample_fields(spl);
    spl.len = 0;
    spl.loop_start = 0;
    spl.loop_end = 0;
    // One byte, not none, so data is non-null and freed like any other.
    spl.data = trmod_calloc(1);
    return spl.data != nullptr;
}

void lock_mod(TRMOD *j) {
    if (!j || !j->s) return;
    for (int n = 0; n < j->no_sample; ++n) lock_sample(&j->s[n]);
}
