#include "module_checks.h"

#include "it_song.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every cell's sample within the module.
void expect_cells_safe(const TRMOD &j) {
    const int highest_sample = std::max(j.no_sample, j.no_instrument);
    for (int p = 0; p < j.no_pat; ++p) {
        ASSERT_NE(j.pi[p].ni, nullptr) << "pattern " << p;
        int bad_cells = 0;
        for (int n = 0; n < j.pi[p].no_pos * j.no_chn; ++n) {
            const int sample_no = j.pi[p].ni[n].sample_no;
            bad_cells += sample_no < 0 || sample_no > highest_sample;
        }
        ASSERT_EQ(bad_cells, 0) << "pattern " << p;
    }
}

// An IT module's cells stay in its IT records, every row of a pattern with a cell for each channel; the
// module's patterns carry the row counts only, and those the orders name past the file's patterns are
// 64 empty rows. Each sustain loop is a view of its sample's frames, inside them.
void expect_it_records_safe(const TRMOD &j) {
    const ItSong *song = it_song_of(&j);
    ASSERT_NE(song, nullptr);
    const std::vector<ItPattern> &patterns = song->module.patterns;
    ASSERT_GE(static_cast<std::size_t>(j.no_pat), patterns.size());
    for (int p = 0; p < j.no_pat; ++p) {
        ASSERT_EQ(j.pi[p].ni, nullptr) << "pattern " << p;
        if (static_cast<std::size_t>(p) >= patterns.size()) {
            ASSERT_EQ(j.pi[p].no_pos, 64) << "pattern " << p;
            continue;
        }
        ASSERT_EQ(j.pi[p].no_pos, patterns[p].rows) << "pattern " << p;
        ASSERT_EQ(patterns[p].cells.size(), static_cast<std::size_t>(patterns[p].rows) * IT_CHANNELS)
            << "pattern " << p;
    }
    ASSERT_EQ(song->sustain.size(), static_cast<std::size_t>(j.no_sample));
    for (int n = 0; n < j.no_sample; ++n) {
        const SAMPLE &held = song->sustain[n];
        if (!held.data) continue;
        ASSERT_EQ(held.data, j.s[n].data) << "sample " << n;
        ASSERT_LT(held.loop_start, held.loop_end) << "sample " << n;
        ASSERT_LE(held.loop_end, j.s[n].len) << "sample " << n;
    }
}

} // namespace

// Nothing the player will index lies outside what the module holds.
void expect_safe(const TRMOD &j, const std::string &file) {
    SCOPED_TRACE(file);
    // An XM file may hold no channels at all: it plays nothing.
    ASSERT_GE(j.no_chn, 0);
    ASSERT_LE(j.no_chn, TRMOD_MAX_CHANNELS);
    ASSERT_GE(j.no_trk, 0);
    ASSERT_LE(j.no_trk, 256);
    for (int t = 0; t < j.no_trk; ++t) ASSERT_LT(j.pat_table[t], j.no_pat) << "order " << t;
    if (j.flag & TRMOD_FLAG_IT) {
        expect_it_records_safe(j);
    } else {
        expect_cells_safe(j);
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
