// Reading and writing the high-score file: its byte layout, short, long and damaged files.
#include "highscore_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Each test gets a fresh directory from mkdtemp with the file path inside it, and HighScores
// filled with 0xAB, so a field that a load fails to write keeps that byte instead of passing as a
// leftover zero.
class HighScoreFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/hsc_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/tarv25.hsc";
        std::memset(HighScores, 0xAB, sizeof HighScores);
    }
    void TearDown() override {
        // One test puts a directory at path, so path is removed both as a file and as a directory;
        // whichever call does not match simply fails. rmdir(dir) only succeeds once dir is empty.
        std::remove(path.c_str());
        rmdir(path.c_str());
        rmdir(dir.c_str());
    }

    void write_file(const Bytes &bytes) {
        std::FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // An empty image skips fwrite but still leaves a zero-length file, because "wb" creates
        // and truncates it.
        if (!bytes.empty()) {
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        }
        std::fclose(f);
    }

    Bytes read_file() {
        Bytes bytes;
        std::FILE *f = std::fopen(path.c_str(), "rb");
        // A missing file reads as an empty vector, so a size check then fails without the test
        // crashing.
        if (!f) return bytes;
        for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
        return bytes;
    }

    std::string dir;
    std::string path;
};

// A file image whose every byte is distinct from its neighbours, with names that end in a NUL
// followed by leftover bytes.
Bytes patterned_image(std::size_t size) {
    Bytes bytes(size);
    // Bytes step by 7 modulo 256, so neighbours always differ: i 36 gives 253 and i 37 gives 260,
    // stored as 4.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    // Offset 20 of a 24-byte record is byte 12 of the name that starts at offset 8, leaving a NUL
    // and then three leftover bytes. Only records that reach that offset are touched: at size 30
    // record 0 is set and record 1 (offset 44) is not.
    for (std::size_t record = 0; record * 24 + 20 < size; ++record) bytes[record * 24 + 20] = 0;
    return bytes;
}

// Little-endian, so the bytes FE FF FF FF give -2.
int32_t le32(const Bytes &b, std::size_t at) {
    return static_cast<int32_t>(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                uint32_t(b[at + 3]) << 24);
}

TEST_F(HighScoreFileTest, DefaultsAreFifteenZozeRecordsOfWaveOne) {
    set_default_high_scores();
    for (const HighScoreEntry &entry : HighScores) {
        EXPECT_EQ(entry.score, 0);
        EXPECT_EQ(entry.wave, 1);
        EXPECT_STREQ(entry.name, "Zoze Zozivaz");
    }
}

// Fifteen records of 24 bytes make 360: score at +0, wave at +4 and a 16-byte name at +8.
TEST_F(HighScoreFileTest, SavedFileIsTheTableInLittleEndianRecordsOf24Bytes) {
    set_default_high_scores();
    HighScores[0] = HighScoreEntry{1234567, 12, "Fourteen chars"};
    HighScores[7] = HighScoreEntry{-2, 0x01020304, "x"};
    std::memcpy(HighScores[7].name + 2, "left", 4); // bytes after the NUL are written as held
    // Fifteen characters plus the NUL fill all 16 name bytes; the check on byte 23 of the record
    // finds that NUL.
    HighScores[14] = HighScoreEntry{0x7FFFFFFF, -1, "fifteen charsXY"};
    ASSERT_TRUE(save_high_scores(path.c_str()));

    const Bytes file = read_file();
    ASSERT_EQ(file.size(), 360u);
    EXPECT_EQ(le32(file, 0), 1234567);
    EXPECT_EQ(le32(file, 4), 12);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&file[8])), "Fourteen chars");
    const Bytes record7(file.begin() + 7 * 24, file.begin() + 8 * 24);
    // -2 is stored as FE FF FF FF and 0x01020304 as 04 03 02 01, followed by the name bytes
    // including "left" after its NUL.
    const Bytes expected7 = {0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 'x', 0, 'l', 'e',
                             'f',  't',  0,    0,    0,    0,    0,    0,    0,   0, 0,   0};
    EXPECT_EQ(record7, expected7);
    EXPECT_EQ(le32(file, 14 * 24), 0x7FFFFFFF);
    EXPECT_EQ(le32(file, 14 * 24 + 4), -1);
    EXPECT_EQ(file[14 * 24 + 23], 0);

    std::memset(HighScores, 0xAB, sizeof HighScores);
    ASSERT_TRUE(load_high_scores(path.c_str()));
    EXPECT_EQ(HighScores[0].score, 1234567);
    EXPECT_STREQ(HighScores[0].name, "Fourteen chars");
    EXPECT_EQ(HighScores[7].score, -2);
    EXPECT_EQ(HighScores[7].wave, 0x01020304);
    EXPECT_EQ(std::memcmp(HighScores[7].name, "x\0left", 6), 0);
    EXPECT_STREQ(HighScores[14].name, "fifteen charsXY");
    // Record 3 still holds the defaults written at the start, so the whole file was read and not
    // just the changed records.
    EXPECT_STREQ(HighScores[3].name, "Zoze Zozivaz");
    ASSERT_TRUE(save_high_scores(path.c_str()));
    EXPECT_EQ(read_file(), file) << "a round trip keeps every byte";
}

TEST_F(HighScoreFileTest, ShortAndLongFilesFillTheTableFromTheirFirst360Bytes) {
    // The sizes end inside a field, at or near a record boundary, and around the full 360 bytes.
    const std::size_t sizes[] = {0, 1, 6, 23, 24, 30, 200, 359, 360, 361, 1000};
    for (std::size_t size : sizes) {
        const Bytes file = patterned_image(size);
        write_file(file);
        std::memset(HighScores, 0xAB, sizeof HighScores);
        ASSERT_TRUE(load_high_scores(path.c_str())) << size;

        Bytes expected = file;
        // At size 6 the wave of record 0 is built from bytes 29 and 36 followed by zeros, giving
        // 29 + 36 * 256 = 9245.
        expected.resize(360, 0); // what the file does not cover reads as zero
        for (int i = 0; i < high_score_count; ++i) {
            const std::size_t at = std::size_t(i) * 24;
            EXPECT_EQ(HighScores[i].score, le32(expected, at)) << size << " record " << i;
            EXPECT_EQ(HighScores[i].wave, le32(expected, at + 4)) << size << " record " << i;
            // Only 15 name bytes are compared, because a load keeps the name to 15 characters, as
            // the next test shows.
            EXPECT_EQ(std::memcmp(HighScores[i].name, &expected[at + 8], 15), 0) << size << " record " << i;
        }
    }
}

TEST_F(HighScoreFileTest, ANameWithoutNulIsCutInsideItsSixteenBytes) {
    Bytes file(360, 0);
    std::memset(&file[24 + 8], 'A', 16); // record 1: a name with no NUL
    // Record 2 starts at offset 48. Its score equal to 'B' (66) shows that the 16 unterminated
    // name bytes do not shift how the next record is read.
    file[24 + 24] = 'B';                 // record 2 starts right after it
    write_file(file);
    ASSERT_TRUE(load_high_scores(path.c_str()));
    EXPECT_EQ(std::string(HighScores[1].name), std::string(15, 'A'));
    EXPECT_EQ(HighScores[2].score, 'B');
    EXPECT_STREQ(HighScores[0].name, "");
}

TEST_F(HighScoreFileTest, AFileThatCannotBeOpenedLeavesTheTableAlone) {
    set_default_high_scores();
    HighScores[0].score = 99;
    EXPECT_FALSE(load_high_scores(path.c_str())) << "no such file";
    EXPECT_EQ(HighScores[0].score, 99);

    // Once a directory sits at the path, opening it for writing fails. TearDown removes that
    // directory.
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    EXPECT_FALSE(save_high_scores(path.c_str())) << "a directory is in the way";
    EXPECT_EQ(HighScores[0].score, 99);
}

} // namespace
