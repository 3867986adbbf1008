// Counts read from a file that ask for far more than the file holds, and archives that unpack to far
// more than they hold: each file is refused or cut, and loading it allocates a bounded amount of memory.
#include "alloc_hook.h"
#include "archive_writer.h"
#include "loaded_module.h"
#include "mod_writer.h"
#include "s3m_writer.h"
#include "trm_writer.h"
#include "xm_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr unsigned long long MEMORY_BOUND = 256ULL << 20;

unsigned long long allocated = 0;

void *counting_allocator(size_t size) {
    allocated += size;
    return std::calloc(1, size);
}

// Loads the file with every allocation of the module counted.
Module load_counted(const std::vector<std::uint8_t> &bytes, const char *suffix) {
    const TempFile file(bytes, suffix);
    allocated = 0;
    trmod_set_allocator(counting_allocator);
    Module j(load_mod(file.path()));
    trmod_set_allocator(nullptr);
    return j;
}

// An XM of `patterns` patterns of 65535 rows, each packed into one byte (an empty cell).
std::vector<std::uint8_t> xm_row_bomb(int patterns, int channels) {
    XmSpec spec;
    spec.channels = channels;
    spec.orders.assign(patterns, 0);
    for (int p = 0; p < patterns; ++p) spec.orders[p] = static_cast<std::uint8_t>(p);
    spec.patterns.assign(patterns, XmPatternSpec{65535, {}, {0x80}});
    return spec.bytes();
}

// A TRM of `patterns` patterns of 65535 rows of 64 empty cells.
std::vector<std::uint8_t> trm_row_bomb(int patterns) {
    TrmSpec spec;
    spec.no_chn = 64;
    spec.panning.assign(64, 128);
    spec.no_pat = patterns;
    for (int p = 0; p < patterns; ++p) {
        const std::vector<std::uint8_t> plane = trm_zero_plane(65535 * 64);
        const std::vector<std::uint8_t> pattern = trm_pattern(65535, {plane, plane, plane, plane, plane});
        spec.records.insert(spec.records.end(), pattern.begin(), pattern.end());
    }
    return spec.bytes();
}

struct HostileCase {
    const char *name;
    std::vector<std::uint8_t> bytes;
    const char *suffix;
    // What the loader makes of it: null with a message, or a module cut to its bounds.
    std::function<void(const TRMOD *)> check;
};

// An archive stops unpacking at its bound, long before the memory bound.
void archive_too_large(const TRMOD *j) {
    EXPECT_FALSE(j);
    EXPECT_STREQ(trmod_error, "Archive too large: more than 64 MB unpacked");
}

TEST(HostileCounts, AreRefusedOrCutWithinTheMemoryBound) {
    XmSpec many_instruments;
    many_instruments.instrument_count = 65535;
    // The S3M header's instrument and pattern counts, at 34 and 36.
    std::vector<std::uint8_t> many_s3m = S3mSpec{}.bytes();
    for (int at : {34, 35, 36, 37}) many_s3m[at] = 0xFF;
    TrmSpec many_trm_patterns;
    many_trm_patterns.no_pat = 65535;
    many_trm_patterns.no_instrument = 0;

    const HostileCase cases[] = {
        {"XM: 256 patterns of 65535 rows in 2,896 bytes", xm_row_bomb(256, 64), ".xm",
         [](const TRMOD *j) {
             ASSERT_TRUE(j) << trmod_error;
             EXPECT_EQ(j->no_pat, 256);
             for (int p = 0; p < j->no_pat; ++p) EXPECT_EQ(j->pi[p].no_pos, 256) << p;
         }},
        {"XM: 65535 instruments, none stored", many_instruments.bytes(), ".xm",
         [](const TRMOD *j) {
             ASSERT_TRUE(j) << trmod_error;
             EXPECT_EQ(j->no_instrument, 255);
         }},
        {"S3M: 65535 instruments and patterns, none stored", many_s3m, ".s3m",
         [](const TRMOD *j) { EXPECT_TRUE(j) << trmod_error; }},
        {"TRM: 6 patterns of 65535 rows of 64 channels", trm_row_bomb(6), ".trm",
         [](const TRMOD *j) {
             ASSERT_TRUE(j) << trmod_error;
             ASSERT_EQ(j->no_pat, 6);
             for (int p = 0; p < j->no_pat; ++p) EXPECT_EQ(j->pi[p].no_pos, 256) << p;
         }},
        {"TRM: 65535 patterns, none stored", many_trm_patterns.bytes(), ".trm",
         [](const TRMOD *j) {
             ASSERT_TRUE(j) << trmod_error;
             EXPECT_EQ(j->no_pat, 0);
         }},
        {"gzip: 256 MB of zeros", archive_bytes(Wrap::gzip, {{"bomb.mod", {}, 256 << 20}}), ".gz",
         archive_too_large},
        {"zip: eight files of 32 MB of zeros",
         archive_bytes(Wrap::zip, std::vector<ArchivedFile>(8, {"bomb.mod", {}, 32 << 20})), ".zip",
         archive_too_large},
    };
    for (const HostileCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 1u << 20);
        const Module j = load_counted(c.bytes, c.suffix);
        c.check(j.get());
        EXPECT_LE(allocated, MEMORY_BOUND);
    }
}

} // namespace
