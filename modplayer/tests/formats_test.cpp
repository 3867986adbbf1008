// The table of formats: the order in which load_mod and get_mod_info try them decides a file that
// more than one detector would claim.
#include "formats.h"
#include "loaded_module.h"
#include "mod_writer.h"
#include "s3m_writer.h"
#include "xm_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Formats, AreTriedInTheirFixedOrder) {
    const std::vector<std::string> expected = {"TRM",
                                               "IT",
                                               "XM",
                                               "S3M",
                                               "MOD (31 Samples)",
                                               "Unreal IT (UMX)",
                                               "Unreal XM (UMX)",
                                               "Unreal S3M (UMX)",
                                               "MOD (15 Samples)"};
    ASSERT_EQ(module_formats.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(module_formats[n].name, expected[n]) << n;
}

TEST(Formats, TheEarlierFormatWinsAFileBothClaim) {
    // An S3M file long enough to hold a MOD signature at 1080: the S3M detector comes first.
    S3mSpec spec;
    std::vector<std::uint8_t> bytes = spec.bytes();
    bytes.resize(std::max<std::size_t>(bytes.size(), 1084), 0);
    std::copy_n("M.K.", 4, bytes.begin() + 1080);
    TempFile file(bytes, ".s3m");
    long long start = -1;
    const ModuleFormat *format = find_module_format(file.path(), start);
    ASSERT_NE(format, nullptr);
    EXPECT_STREQ(format->name, "S3M");
    EXPECT_EQ(start, 0);

    // An Unreal package holding an XM: found at its offset, with the type get_mod_info reports.
    TempFile package(unreal_package(XmSpec{}.bytes(), 120), ".umx");
    format = find_module_format(package.path(), start);
    ASSERT_NE(format, nullptr);
    EXPECT_STREQ(format->name, "Unreal XM (UMX)");
    EXPECT_EQ(start, 120);
    TRMOD_INFO info{};
    ASSERT_EQ(get_mod_info(package.path(), &info), 1);
    EXPECT_STREQ(info.type_name, format->name);
}

TEST(Formats, FifteenSampleModulesOnlyWhenSwitchedOn) {
    // Fifteen empty sample headers, a song of one position and its empty pattern: a plausible
    // 15-sample layout; nothing else claims the file.
    std::vector<std::uint8_t> bytes(600 + 1024, 0);
    bytes[470] = 1;
    TempFile file(bytes, ".mod");
    long long start = -1;
    {
        M15Detection off(0);
        EXPECT_EQ(find_module_format(file.path(), start), nullptr);
    }
    M15Detection on(-1);
    const ModuleFormat *format = find_module_format(file.path(), start);
    ASSERT_NE(format, nullptr);
    EXPECT_STREQ(format->name, "MOD (15 Samples)");
}

} // namespace
