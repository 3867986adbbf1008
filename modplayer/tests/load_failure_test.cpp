// Every way a MOD load can fail: its message, the partial module freed, the file closed.
#include "alloc_hook.h"
#include "load_mod.h"
#include "load_s3m.h"
#include "load_xm.h"
#include "loaded_module.h"
#include "mod_writer.h"
#include "s3m_writer.h"
#include "xm_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int open_descriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Fails the allocation with this index (0 = the first) and counts them all.
int fail_at = -1;
int allocations = 0;

void *failing_allocator(size_t size) {
    return allocations++ == fail_at ? nullptr : std::calloc(1, size);
}

class AllocationFailure : public ::testing::Test {
  protected:
    void SetUp() override {
        allocations = 0;
        fail_at = -1;
        trmod_set_allocator(failing_allocator);
    }
    void TearDown() override { trmod_set_allocator(nullptr); }

    // Fails each allocation of `load` in turn: no module, the expected message, no file left
    // open. Then lets the next one fail as well and gives the module loaded that way.
    Module expect_each_failure(const std::function<TRMOD *()> &load,
                               const std::vector<std::string> &expected) {
        const int descriptors = open_descriptors();
        for (int n = 0; n < static_cast<int>(expected.size()); ++n) {
            allocations = 0;
            fail_at = n;
            trmod_error[0] = 0;
            EXPECT_EQ(load(), nullptr) << n;
            EXPECT_EQ(trmod_error, expected[n]) << n;
            EXPECT_EQ(open_descriptors(), descriptors) << "file left open after failure " << n;
        }
        allocations = 0;
        fail_at = static_cast<int>(expected.size());
        return Module(load());
    }
};

TEST_F(AllocationFailure, EachAllocationHasItsMessage) {
    ModSpec spec;
    spec.patterns = 2;
    spec.orders[1] = 1;
    spec.song_length = 2;
    // sample 1 has data; sample 2 is empty, so a failure on its (empty) block does not count
    spec.samples = {{"", 10, 0, 64, 0, 1, ramp(20)}, {"", 0, 0, 64, 0, 1, {}}};
    TempFile file(spec.bytes());

    const std::vector<std::string> expected = {
        "Unable to allocate enough memory for TRMOD structure",
        "Unable to allocate enough memory for SAMPLE_INFO structure",
        "Unable to allocate enough memory for SAMPLE structure",
        "Unable to allocate enough memory for PATTERN_INFO",
        "Unable to allocate enough memory for NOTE_INFO", // pattern 0
        "Unable to allocate enough memory for NOTE_INFO", // pattern 1
        "Unable to allocate enough memory for SAMPLE DATA",
    };
    const int descriptors = open_descriptors();
    // The empty sample's block is the next allocation: its failure is harmless.
    Module j = expect_each_failure([&] { return load_m(file.path(), 31); }, expected);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->s[1].len, 0u);
    EXPECT_EQ(j->s[0].len, 20u);
    EXPECT_EQ(open_descriptors(), descriptors);
}

TEST_F(AllocationFailure, EachXmAllocationHasItsMessage) {
    XmSpec spec;
    spec.patterns = {XmPatternSpec{}, XmPatternSpec{}};
    spec.orders = {0, 1, 5}; // order 5 needs the appended empty pattern
    XmInstrumentSpec instrument;
    instrument.samples = {{"", {1, 2, 3}}};
    spec.instruments = {instrument};
    TempFile file(spec.bytes(), ".xm");

    // The messages as the format's loader has always worded them, typing slips included.
    const std::vector<std::string> expected = {
        "Unable to allocate enough memory for TRMOD structure",
        "Unable to allocate enough memory for PATTERN_INFO",
        "Unable to allocate enough memroy for NOTE_INFO", // pattern 0
        "Unable to allocate enough memroy for NOTE_INFO", // pattern 1
        "Unable to allocate enough memory for NOTE_INFO", // the appended pattern
        "Unable to allocate enough memory for INSTRUMENT_INFO",
        "Unable to allocate enough memory for XMWAV",
        "Unable to allocate enough memory for SAMPLE_INFO",
        "Unable to allocate enough memory for SAMPLE",
        "Unble to allocate enough memory for sample data",
        "Unable to allocate enough memory for sample data", // the blank sample
    };
    const int descriptors = open_descriptors();
    Module j = expect_each_failure([&] { return load_xm(file.path(), 0); }, expected);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_pat, 3);
    EXPECT_EQ(open_descriptors(), descriptors);
    fail_at = -1;
    EXPECT_EQ(load_xm("/nonexistent/a.xm", 0), nullptr);
    EXPECT_STREQ(trmod_error, "Unable to open /nonexistent/a.xm");
}

TEST_F(AllocationFailure, EachS3mAllocationHasItsMessage) {
    S3mSpec spec;
    spec.samples = {looping_s3m_sample(), looping_s3m_sample()};
    spec.patterns = {S3mPatternSpec{}, S3mPatternSpec{}};
    spec.orders = {0, 1};
    TempFile file(spec.bytes(), ".s3m");

    const std::vector<std::string> expected = {
        "Unable to allocate enough memory for TRMOD structure",
        "Unable to allocate enough memory for SAMPLE or SAMPLE_INFO", // SAMPLE_INFO
        "Unable to allocate enough memory for SAMPLE or SAMPLE_INFO", // SAMPLE
        "Unable to allocate enough memory for parapointer",
        "Unable to allocate enough memory for data sample", // sample 0
        "Unable to allocate enough memory for data sample", // sample 1
        "Unable to allocate enough memory for PATTERN_INFO",
        "Unable to allocate enough memory for NOTE_INFO", // pattern 0
        "Unable to allocate enough memory for NOTE_INFO", // pattern 1
    };
    const int descriptors = open_descriptors();
    Module j = expect_each_failure([&] { return load_s3m(file.path(), 0); }, expected);
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_EQ(j->no_pat, 2);
    EXPECT_EQ(open_descriptors(), descriptors);
    fail_at = -1;
    EXPECT_EQ(load_s3m("/nonexistent/a.s3m", 0), nullptr);
    EXPECT_STREQ(trmod_error, "Unable to open /nonexistent/a.s3m");
    TRMOD_INFO info{};
    EXPECT_EQ(get_s3m_info("/nonexistent/a.s3m", 0, &info), -1);
    EXPECT_STREQ(trmod_error, "Unable to open /nonexistent/a.s3m");
}

TEST(LoadFailure, MessagesWithoutAllocation) {
    const std::string long_name = "/nonexistent/" + std::string(200, 'x') + ".mod";
    struct Case {
        std::string file;
        int no_inst;
        std::string message;
    };
    const Case cases[] = {
        {"/nonexistent/a.mod", 16, "MOD must be 15 or 31 instruments"},
        {"/nonexistent/a.mod", 0, "MOD must be 15 or 31 instruments"},
        {"/nonexistent/a.mod", 31, "Unable to open /nonexistent/a.mod"},
        {"/nonexistent/a.mod", 15, "Unable to open /nonexistent/a.mod"},
        // a long name is cut to the 80-byte buffer, terminator included
        {long_name, 31, ("Unable to open " + long_name).substr(0, 79)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(load_m(c.file.c_str(), c.no_inst), nullptr);
        EXPECT_EQ(trmod_error, c.message);
    }
}

} // namespace
