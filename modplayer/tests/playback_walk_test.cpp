// Every third-party module, broken ones included, goes through trmplay --render under both rule books:
// it renders to its end or to the time limit, or fails with the player's message; never a crash, a
// hang or a sanitizer report. Under the tracker rules the MOD, S3M and XM songs mix with headroom:
// their renders clip on no more than a few samples.
#include "tool_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Samples a tracker-rules render of a MOD, S3M or XM song may clip on: a full-scale sample of one
// voice meeting another's can touch the edge, but no stretch of the song may.
constexpr long MOST_CLIPPED_SAMPLES = 16;

// The 16-bit samples of a WAV file's data chunk at full scale (|s| >= 32767).
long clipped_samples(const fs::path &wav) {
    std::ifstream in(wav, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    long clipped = 0;
    // The chunks after the 12-byte RIFF header: 4-byte id, 4-byte little-endian size, data.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::size_t size = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 |
                                 static_cast<std::size_t>(bytes[at + 7]) << 24;
        const bool data = std::string(bytes.begin() + at, bytes.begin() + at + 4) == "data";
        at += 8;
        if (!data) {
            at += size + (size & 1);
            continue;
        }
        for (std::size_t k = at; k + 1 < std::min(bytes.size(), at + size); k += 2) {
            const auto sample = static_cast<std::int16_t>(bytes[k] | bytes[k + 1] << 8);
            clipped += std::abs(static_cast<int>(sample)) >= 32767;
        }
        break;
    }
    return clipped;
}

// Impulse Tracker songs keep their own mixing levels.
bool mixes_by_tracker_levels(const std::string &folder, const fs::path &file) {
    return folder != "it" && file.extension() != ".it";
}

TEST(PlaybackWalk, EveryModuleRendersUnderBothBooksToItsEndOrLimitOrFailsWithAMessage) {
    // Sanitizer reports get exit statuses of their own, so they cannot pass for a refused file.
    const std::string env = "ASAN_OPTIONS=exitcode=86 UBSAN_OPTIONS=exitcode=87";
    const std::regex rendered("rendered: [0-9]+\\.[0-9]{2} seconds, ended: (song-end|limit)\n");
    const std::regex refused("trmplay: [^\n]+\n");
    int played = 0, files = 0, intact_it_played = 0;
    const fs::path wav = fs::temp_directory_path() / ("playback_walk_" + std::to_string(::getpid()) + ".wav");
    for (const char *folder : {"cases", "effects", "broken", "it"}) {
        for (const auto &entry : fs::directory_iterator(fs::path(ROCKFALL_MODULES_DIR) / folder)) {
            const std::string name = std::string(folder) + "/" + entry.path().filename().string();
            ++files;
            for (const std::string book : {"classic", "tracker"}) {
                const bool measure = book == "tracker" && mixes_by_tracker_levels(folder, entry.path());
                const std::string out = measure ? quoted(wav) : "/dev/null";
                const ToolRun r = trmplay_in(env, "--render " + out + " --rules " + book +
                                                      " --max-seconds 120 " + quoted(entry.path()));
                if (r.status == 0) {
                    played += book == "classic";
                    intact_it_played += book == "classic" && std::string(folder) == "it";
                    EXPECT_TRUE(std::regex_match(r.out, rendered)) << name << " " << book << ": " << r.out;
                    EXPECT_EQ(r.err, "") << name << " " << book;
                    if (measure) {
                        EXPECT_LE(clipped_samples(wav), MOST_CLIPPED_SAMPLES) << name;
                    }
                } else {
                    EXPECT_EQ(r.status, 1) << name << " " << book << ": " << r.err;
                    EXPECT_TRUE(std::regex_match(r.err, refused)) << name << " " << book << ": " << r.err;
                }
            }
        }
    }
    fs::remove(wav);
    EXPECT_GT(files, 450);
    EXPECT_GE(played, 40) << "the MOD files at least play";
    EXPECT_EQ(intact_it_played, 204) << "every file of it/ plays";
}

} // namespace
