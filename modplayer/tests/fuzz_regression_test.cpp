// Inputs the fuzzers found harmful, rebuilt with the writers: each must end in a module or a
// message, with nothing left open.
#include "loaded_module.h"
#include "mod_writer.h"
#include "s3m_writer.h"
#include "trm_writer.h"
#include "xm_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

int open_descriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Loads a module from these bytes and checks that the load left no file open.
Module load_from(const std::vector<std::uint8_t> &bytes, const char *suffix) {
    const TempFile file(bytes, suffix);
    const int descriptors = open_descriptors();
    Module j(load_mod(file.path()));
    EXPECT_EQ(open_descriptors(), descriptors);
    return j;
}

TEST(FuzzRegression, XmSampleLengthPastTwoGigabytesSkipsToTheEndInsteadOfWrapping) {
    XmSpec spec;
    const std::size_t first_instrument = spec.bytes().size(); // instruments follow the patterns
    spec.instruments = {looping_instrument(), looping_instrument()};
    std::vector<std::uint8_t> bytes = spec.bytes();
    // The first instrument's sample claims 0xB3138100 bytes: the second instrument lies far past
    // the end of the file, a skip that wrapped to a negative one in Allegro's int offset.
    const std::size_t length = first_instrument + 263;
    bytes[length] = 0x00;
    bytes[length + 1] = 0x81;
    bytes[length + 2] = 0x13;
    bytes[length + 3] = 0xB3;
    const Module j = load_from(bytes, ".xm");
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_instrument, 2);
    EXPECT_EQ(j->no_sample, 2); // the first instrument's and the blank one: the second reads as zeros
}

TEST(FuzzRegression, XmKeepsOnlyThePatternsItsOrdersCanName) {
    XmSpec spec;
    spec.pattern_count = 64250;
    spec.patterns[0].rows = 256;
    std::vector<std::uint8_t> bytes = spec.bytes();
    // One empty pattern header of length 0: every pattern after it reads the same header again,
    // and 64250 of them would ask for more than a gigabyte of cells.
    const std::size_t header = 60 + spec.header_size;
    bytes.resize(header + 9);
    bytes[header] = bytes[header + 7] = bytes[header + 8] = 0;
    const Module j = load_from(bytes, ".xm");
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_pat, 256);
    EXPECT_EQ(j->pi[255].no_pos, 256);
}

TEST(FuzzRegression, S3mWithoutOrdersReadsNoOrderBytes) {
    S3mSpec spec;
    spec.orders = {};
    spec.samples = {looping_s3m_sample()};
    const Module j = load_from(spec.bytes(), ".s3m");
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_trk, 0);
    EXPECT_EQ(j->no_sample, 1);
}

TEST(FuzzRegression, TrmPatternCutShortStopsReadingAtTheEnd) {
    TrmSpec spec;
    spec.no_chn = 64;
    spec.panning.assign(64, 128);
    spec.records = {0xFF, 0xFF, 0x81, 0x30}; // 65535 rows, one note, then the file ends
    const Module j = load_from(spec.bytes(), ".trm");
    ASSERT_TRUE(j) << trmod_error;
    // The pattern keeps the 256 rows that a module can hold.
    ASSERT_EQ(j->pi[0].no_pos, 256);
    EXPECT_EQ(j->pi[0].ni[256 * 64 - 1].note, 0);
}

TEST(FuzzRegression, TrmEndingBeforeItsPatternsKeepsOnlyThoseItHolds) {
    TrmSpec spec;
    spec.no_pat = 32512;
    spec.records = trm_pattern(
        2, {trm_zero_plane(2), trm_zero_plane(2), trm_zero_plane(2), trm_zero_plane(2), trm_zero_plane(2)});
    const Module j = load_from(spec.bytes(), ".trm");
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_pat, 1);
    EXPECT_EQ(j->pi[0].no_pos, 2);
}

} // namespace
