#include "module_checks.h"

#include <gtest/gtest.h>

#include <algorithm>

// Nothing the player will index lies outside what the module holds.
void expect_safe(const TRMOD &j, const std::string &file) {
    SCOPED_TRACE(file);
    // An XM file may hold no channels at all: it plays nothing.
    ASSERT_GE(j.no_chn, 0);
    ASSERT_LE(j.no_chn, TRMOD_MAX_CHANNELS);
    ASSERT_GE(j.no_trk, 0);
    ASSERT_LE(j.no_trk, 256);
    for (int t = 0; t < j.no_trk; ++t) ASSERT_LT(j.pat_table[t], j.no_pat) << "order " << t;
    const int highest_sample = std::max(j.no_sample, j.no_instrument);
    for (int p = 0; p < j.no_pat; ++p) {
        // An IT module's cells stay inside the player: its patterns carry their row counts only.
        if (j.flag & TRMOD_FLAG_IT) {
            ASSERT_EQ(j.pi[p].ni, nullptr) << "pattern " << p;
            continue;
        }
        ASSERT_NE(j.pi[p].ni, nullptr) << "pattern " << p;
        int bad_cells = 0;
        for (int n = 0; n < j.pi[p].no_pos * j.no_chn; ++n) {
            const int sample_no = j.pi[p].ni[n].sample_no;
            bad_cells += sample_no < 0 || sample_no > highest_sample;
        }
        ASSERT_EQ(bad_cells, 0) << "pattern " << p;
    }
    for (int n = 0; n < j.no_sample; ++n) {
        const SAMPLE &s = j.s[n];
        if (s.len > 0) {
            ASSERT_NE(s.data, nullptr) << "sample " << n;
        }
        ASSERT_LE(s.loop_end, s.len) << "sample " << n;
        if (j.si[n].loop) {
            ASSERT_LT(s.loop_start, s.loop_end) << "sample " << n;
        }
    }
}
