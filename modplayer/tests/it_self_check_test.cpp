// The self-checking IT cases: each plays a case on the left and a recording of Impulse Tracker
// playing it on the right, so a correct render's channels cancel. The list holds the cases whose
// openmpt123 render cancels (scripts/it_reference_list writes it); ours must cancel on nearly all.
#include "channel_cancellation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The render's length in both players: long enough for every case, short enough for a song that
// never ends.
constexpr double MAX_SECONDS = 60;

// The file names of the list, without its comments.
std::vector<std::string> listed_cases(const fs::path &list) {
    std::ifstream in(list);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') names.push_back(line);
    }
    return names;
}

std::string describe(const std::string &name, const SongCancellation &c) {
    char text[160];
    if (!c.error.empty()) {
        std::snprintf(text, sizeof text, "  %s: not loaded: %s\n", name.c_str(), c.error.c_str());
    } else {
        std::snprintf(text, sizeof text, "  %s: residual %.4f of level %.1f, %.2f seconds, ended: %s\n",
                      name.c_str(), c.measure.residual, c.measure.level, c.seconds,
                      c.ended ? "song-end" : "limit");
    }
    return text;
}

TEST(ItSelfCheck, CancelsWhereOpenmptDoes) {
    const std::vector<std::string> cases =
        listed_cases(fs::path(TRMOD_TEST_DATA_DIR) / "it_self_checking.txt");
    ASSERT_FALSE(cases.empty()) << "no cases listed in " << TRMOD_TEST_DATA_DIR << "/it_self_checking.txt";
    std::size_t cancelling = 0;
    std::string failing;
    for (const std::string &name : cases) {
        const SongCancellation c =
            song_cancellation((fs::path(ROCKFALL_MODULES_DIR) / "it" / name).string(), MAX_SECONDS);
        if (c.error.empty() && c.measure.cancels()) {
            ++cancelling;
        } else {
            failing += describe(name, c);
        }
    }
    std::printf("[ IT self-check ] %zu of %zu listed cases cancel (residual < %.2f)\n", cancelling,
                cases.size(), CANCELLING_RESIDUAL);
    std::fflush(stdout);
    EXPECT_GE(10 * cancelling, 9 * cases.size()) << "at least 90 % must cancel; these do not:\n" << failing;
}

} // namespace
