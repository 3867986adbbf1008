// Every third-party module, broken ones included, goes through trmplay --render: it renders to its
// end or to the time limit, or fails with the player's message; never a crash, a hang or a
// sanitizer report.
#include "tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(PlaybackWalk, EveryModuleRendersToItsEndOrLimitOrFailsWithAMessage) {
    // Sanitizer reports get exit statuses of their own, so they cannot pass for a refused file.
    const std::string env = "ASAN_OPTIONS=exitcode=86 UBSAN_OPTIONS=exitcode=87";
    const std::regex rendered("rendered: [0-9]+\\.[0-9]{2} seconds, ended: (song-end|limit)\n");
    const std::regex refused("trmplay: [^\n]+\n");
    int played = 0, files = 0, intact_it_played = 0;
    for (const char *folder : {"cases", "effects", "broken", "it"}) {
        for (const auto &entry : fs::directory_iterator(fs::path(ROCKFALL_MODULES_DIR) / folder)) {
            const std::string name = std::string(folder) + "/" + entry.path().filename().string();
            ++files;
            const ToolRun r = trmplay_in(env, "--render /dev/null --max-seconds 120 " + quoted(entry.path()));
            if (r.status == 0) {
                ++played;
                intact_it_played += std::string(folder) == "it";
                EXPECT_TRUE(std::regex_match(r.out, rendered)) << name << ": " << r.out;
                EXPECT_EQ(r.err, "") << name;
            } else {
                EXPECT_EQ(r.status, 1) << name << ": " << r.err;
                EXPECT_TRUE(std::regex_match(r.err, refused)) << name << ": " << r.err;
            }
        }
    }
    EXPECT_GT(files, 450);
    EXPECT_GE(played, 40) << "the MOD files at least play";
    EXPECT_EQ(intact_it_played, 204) << "every file of it/ plays";
}

} // namespace
