// IT modules are recognised, plain or inside an Unreal package, reported with their title, and
// refused with the player's message.
#include "byte_writer.h"
#include "load_it.h"
#include "loaded_module.h"
#include "mod_writer.h"
#include "tool_run.h"
#include "xm_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string TITLE = "An impulse title, 26 bytes"; // the field's whole width

Bytes it_file() {
    Bytes out;
    put_text(out, "IMPM", 4);
    put_text(out, TITLE, 26);
    put_text(out, "rest of the header", 200);
    return out;
}

TEST(LoadIt, PlainFileIsRecognisedReportedAndRefused) {
    TempFile file(it_file(), ".it");
    EXPECT_EQ(detect_it(file.path()), 1);
    TRMOD_INFO info{};
    ASSERT_EQ(get_mod_info(file.path(), &info), 1);
    EXPECT_EQ(info.type, 5);
    EXPECT_STREQ(info.type_name, "IT");
    EXPECT_EQ(std::string(info.name), TITLE);

    testing::internal::CaptureStdout();
    TRMOD *j = load_mod(file.path());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(j, nullptr);
    EXPECT_STREQ(trmod_error, "IT support is not completed yet. Wait a few more versions");
    EXPECT_EQ(printed, TITLE + "\n");
}

TEST(LoadIt, OtherFilesAreNotIt) {
    Bytes other = it_file();
    other[3] = 'X';
    TempFile file(other, ".it");
    EXPECT_EQ(detect_it(file.path()), -1);
    TempFile short_file(Bytes{'I', 'M', 'P'}, ".it");
    EXPECT_EQ(detect_it(short_file.path()), -1);
    EXPECT_EQ(detect_it("/nonexistent/song.it"), 0);
    TRMOD_INFO info{};
    EXPECT_EQ(get_it_info("/nonexistent/song.it", 0, &info), -1);
    EXPECT_STREQ(trmod_error, "Unable to open /nonexistent/song.it");
    EXPECT_EQ(load_it("/nonexistent/song.it", 0), nullptr);
    EXPECT_STREQ(trmod_error, "Unable to open /nonexistent/song.it");
}

TEST(LoadIt, UnrealPackages) {
    struct Case {
        int offset; // of the IT image; -1: none
        int found;
    };
    const Case cases[] = {{300, 300}, {4, 4}, {503, 503}, {504, -1}, {-1, -1}};
    for (const Case &c : cases) {
        const Bytes package =
            c.offset < 0 ? unreal_package(Bytes(600, 'x'), 4) : unreal_package(it_file(), c.offset);
        TempFile file(package, ".umx");
        EXPECT_EQ(detect_unreal_it(file.path()), c.found) << c.offset;
        if (c.found < 0) continue;
        TRMOD_INFO info{};
        ASSERT_EQ(get_mod_info(file.path(), &info), 1) << c.offset;
        EXPECT_EQ(info.type, 9);
        EXPECT_STREQ(info.type_name, "Unreal IT (UMX)");
        EXPECT_EQ(std::string(info.name), TITLE);
        testing::internal::CaptureStdout();
        EXPECT_EQ(load_mod(file.path()), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), TITLE + "\n");
        EXPECT_STREQ(trmod_error, "IT support is not completed yet. Wait a few more versions");
    }
    // the same image without the package signature
    Bytes unsigned_package = unreal_package(it_file(), 300);
    unsigned_package[0] = 0;
    TempFile file(unsigned_package, ".umx");
    EXPECT_EQ(detect_unreal_it(file.path()), -1);
    EXPECT_EQ(detect_unreal_it("/nonexistent/song.umx"), 0);
}

TEST(LoadIt, TrmplayInfoReportsFormatAndTitleThenTheRefusal) {
    TempFile plain(it_file(), ".it");
    TempFile package(unreal_package(it_file(), 300), ".umx");
    for (const auto &[file, format] :
         {std::pair{plain.path(), "IT"}, std::pair{package.path(), "Unreal IT (UMX)"}}) {
        const ToolRun r = trmplay("--info " + quoted(file));
        EXPECT_EQ(r.status, 1) << format;
        EXPECT_EQ(r.out, "format: " + std::string(format) + "\ntitle: " + TITLE + "\n" + TITLE + "\n");
        EXPECT_EQ(r.err, "trmplay: IT support is not completed yet. Wait a few more versions\n");
    }
}

} // namespace
