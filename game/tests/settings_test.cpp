// The small shared utilities: the start values of the settings, the existence test, the random
// numbers, the game timer's count and the fatal error exit.
#include "game.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No test in this file writes these globals, so they are read as the program starts them.
TEST(SettingsTest, EveryRunStartsWithSoundAndMusicOnAtTheirVolumes) {
    EXPECT_EQ(sound_on, TRUE);
    EXPECT_EQ(music_on, TRUE);
    EXPECT_EQ(sound_volume, 200);
    EXPECT_EQ(music_volume, 120);
}

TEST(SettingsTest, FileExistCountsPlainFilesOnly) {
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, std::atexit), 0);
    char pattern[] = "/tmp/file_exist_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string plain = dir + "/plain.hsc", read_only = dir + "/read_only.hsc",
                      folder = dir + "/folder.hsc", hidden = dir + "/.hidden.hsc";
    std::ofstream(plain) << "x";
    std::ofstream(read_only) << "x";
    std::ofstream(hidden) << "x";
    // The file is written first, so only its mode differs from plain.hsc. It can still be removed
    // at the end, because removal depends on the directory's permissions.
    ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    struct Case {
        std::string path;
        int exists;
    };
    const Case cases[] = {
        {plain, TRUE}, {read_only, TRUE}, {folder, FALSE}, {hidden, FALSE}, {dir + "/missing.hsc", FALSE},
    };
    // Only the plain and the read-only file count: a directory, a dot-file and a missing path give
    // FALSE.
    for (const Case &c : cases) EXPECT_EQ(FileExist(c.path.c_str()), c.exists) << c.path;
    for (const std::string &file : {plain, read_only, hidden}) std::remove(file.c_str());
    rmdir(folder.c_str());
    rmdir(dir.c_str());
}

TEST(SettingsTest, RandomFollowsTheCLibraryGenerator) {
    // Replays depend on it: Random(n) is the generator's next number modulo n.
    const int bounds[] = {1, 2, 7, 640, 32768};
    for (int n : bounds) {
        // Reseeding before each draw puts both draws on the same generator state. A bound of 1
        // must give 0, and 32768 is the smallest RAND_MAX the C standard allows.
        std::srand(1234);
        const int expected = std::rand() % n;
        std::srand(1234);
        const int got = Random(n);
        EXPECT_EQ(got, expected) << n;
        EXPECT_GE(got, 0);
        EXPECT_LT(got, n);
    }
}

TEST(SettingsTest, GameTimerCountsOneTickPerCall) {
    game_time = 5;
    for (int i = 0; i < 3; ++i) game_timer();
    // Three calls starting from 5 give 8.
    EXPECT_EQ(game_time.load(), 8);
}

TEST(SettingsTest, ErrorPrintsTheMessageOnStandardOutputAndExitsWithOne) {
    char pattern[] = "/tmp/error_out_XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    // Only the name of the file is needed, so the descriptor is closed.
    close(fd);
    // The death test runs the block in a child process, so the freopen of stdout does not affect
    // the test process. The empty pattern accepts any stderr output.
    EXPECT_EXIT(
        {
            ASSERT_NE(std::freopen(pattern, "w", stdout), nullptr);
            install_allegro(SYSTEM_NONE, &errno, std::atexit);
            Error("Cannot find file sounds.dat");
        },
        ::testing::ExitedWithCode(1), "");
    std::ifstream in(pattern);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(printed, "Error: Cannot find file sounds.dat\n");
    std::remove(pattern);
}

} // namespace
