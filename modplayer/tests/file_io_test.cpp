// Byte-order readers and writers, end of file, absolute seek and datafile object paths.
#include "datafile_writer.h"
#include "file_io.h"
#include "mod_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

namespace {

// One reader on a file of given bytes, with the value it must return. The pointer gives word and
// long readers one shape.
struct ReaderCase {
    const char *name;
    std::vector<std::uint8_t> bytes;
    long (*read)(PACKFILE *);
    long expected;
};

// Lets googletest name a failing case by its name rather than dumping its bytes.
void PrintTo(const ReaderCase &c, std::ostream *os) {
    *os << c.name;
}

// Gives the word reader the signature that ReaderCase::read stores; igetw below does the same.
long mgetw(PACKFILE *f) {
    return trmod_mgetw(f);
}
long igetw(PACKFILE *f) {
    return trmod_igetw(f);
}

class Reader : public ::testing::TestWithParam<ReaderCase> {};

// Each case writes its bytes to a file and makes one read from the start.
TEST_P(Reader, ReadsItsByteOrder) {
    const ReaderCase &c = GetParam();
    TempFile file(c.bytes, ".bin");
    PACKFILE *f = trmod_fopen(file.path(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(c.read(f), c.expected);
    trmod_fclose(f);
}

// The m readers take the first byte as highest and the i readers take it as lowest: 12 34 reads as
// 0x1234 and 0x3412. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    ByteOrders, Reader,
    ::testing::Values(ReaderCase{"mgetw", {0x12, 0x34}, mgetw, 0x1234},
                      ReaderCase{"igetw", {0x12, 0x34}, igetw, 0x3412},
                      // words are not sign-extended
                      ReaderCase{"mgetw_high", {0xFF, 0xFE}, mgetw, 0xFFFE},
                      ReaderCase{"igetw_high", {0xFE, 0xFF}, igetw, 0xFFFE},
                      ReaderCase{"mgetl", {0x01, 0x02, 0x03, 0x04}, trmod_mgetl, 0x01020304},
                      ReaderCase{"igetl", {0x01, 0x02, 0x03, 0x04}, trmod_igetl, 0x04030201},
                      // longs are the 32 bits taken as signed, so all ones reads as EOF
                      ReaderCase{"mgetl_signed", {0x80, 0x00, 0x00, 0x01}, trmod_mgetl, -0x7FFFFFFFL},
                      ReaderCase{"igetl_all_ones", {0xFF, 0xFF, 0xFF, 0xFF}, trmod_igetl, EOF},
                      // too few bytes
                      ReaderCase{"mgetw_short", {0x12}, mgetw, EOF},
                      ReaderCase{"igetl_short", {1, 2, 3}, trmod_igetl, EOF},
                      ReaderCase{"mgetw_empty", {}, mgetw, EOF}),
    [](const ::testing::TestParamInfo<ReaderCase> &info) { return std::string(info.param.name); });

// A read that runs short still consumes the bytes it got, so the next read finds the end of the
// file.
TEST(FileIo, ShortReadsConsumeWhatTheyRead) {
    TempFile file({1, 2, 3, 4, 5}, ".bin");
    PACKFILE *f = trmod_fopen(file.path(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(trmod_mgetw(f), 0x0102);
    EXPECT_EQ(trmod_mgetl(f), EOF); // bytes 3, 4 and 5 are gone with it
    EXPECT_EQ(trmod_getc(f), EOF);
    trmod_fclose(f);

    // a word with one byte left takes that byte with it
    f = trmod_fopen(file.path(), "rb");
    ASSERT_NE(f, nullptr);
    // Moves past four of the five bytes, leaving one.
    ASSERT_EQ(trmod_skip(f, 4), 0);
    EXPECT_EQ(trmod_igetw(f), EOF);
    EXPECT_EQ(trmod_getc(f), EOF);
    trmod_fclose(f);

    f = trmod_fopen(file.path(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char buffer[8] = {};
    // fread reports the 5 bytes there were, not the 8 asked for.
    EXPECT_EQ(trmod_fread(buffer, 8, f), 5);
    EXPECT_EQ(buffer[4], 5);
    trmod_fclose(f);
}

TEST(FileIo, SkipMovesForward) {
    TempFile file({10, 11, 12, 13}, ".bin");
    PACKFILE *f = trmod_fopen(file.path(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(trmod_getc(f), 10);
    EXPECT_EQ(trmod_skip(f, 2), 0);
    EXPECT_EQ(trmod_getc(f), 13);
    trmod_fclose(f);
}

// trmod_fseek takes the handle by address because it reopens the file and then skips to the
// offset, returning 0 when that works.
TEST(FileIo, SeekReopensAndSkipsFromTheStart) {
    TempFile file({0xA0, 0xA1, 0xA2, 0xA3, 0xA4}, ".bin");
    PACKFILE *f = trmod_fopen(file.path(), "rb");
    ASSERT_NE(f, nullptr);
    // 0xA0A1A2A3 does not fit in 31 bits, so the signed read is that value minus 2^32.
    EXPECT_EQ(trmod_mgetl(f), static_cast<long>(0xA0A1A2A3 - 0x100000000L));
    ASSERT_EQ(trmod_fseek(&f, file.path(), 0), 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(trmod_getc(f), 0xA0);
    ASSERT_EQ(trmod_fseek(&f, file.path(), 3), 0);
    EXPECT_EQ(trmod_getc(f), 0xA3);
    trmod_fclose(f);
}

// Deleting the temporary file before the seek makes the reopen fail.
TEST(FileIo, SeekOnAFileThatIsGoneLeavesNoHandle) {
    auto file = std::make_unique<TempFile>(std::vector<std::uint8_t>{1, 2, 3}, ".bin");
    const std::string path = file->path();
    PACKFILE *f = trmod_fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    file.reset();
    // The failed seek returns nonzero and leaves the handle null, so there is nothing to close.
    EXPECT_NE(trmod_fseek(&f, path.c_str(), 0), 0);
    EXPECT_EQ(f, nullptr);
}

// The writers return what they wrote: the value for the put calls and the byte count for fwrite.
TEST(FileIo, WritersPutIntelOrderAndReturnTheValue) {
    TempFile file({}, ".bin");
    PACKFILE *f = trmod_fopen(file.path(), "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(trmod_iputw(0xBEEF, f), 0xBEEF);
    EXPECT_EQ(trmod_iputl(0x12345678L, f), 0x12345678L);
    EXPECT_EQ(trmod_putc(0x7F, f), 0x7F);
    EXPECT_EQ(trmod_fwrite("ab", 2, f), 2);
    trmod_fclose(f);

    f = trmod_fopen(file.path(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char bytes[9] = {};
    ASSERT_EQ(trmod_fread(bytes, 9, f), 9);
    // Intel order puts the low byte first: 0xBEEF as EF BE and 0x12345678 as 78 56 34 12.
    const unsigned char expected[9] = {0xEF, 0xBE, 0x78, 0x56, 0x34, 0x12, 0x7F, 'a', 'b'};
    EXPECT_EQ(std::memcmp(bytes, expected, 9), 0);
    trmod_fclose(f);
}

TEST(FileIo, WritersReportAByteThatCannotBeWritten) {
    // /dev/full refuses every byte; Allegro finds out when its 4096-byte buffer is flushed.
    PACKFILE *f = trmod_fopen("/dev/full", "w");
    ASSERT_NE(f, nullptr);
    // 4095 zero bytes leave room for one more in the buffer, so no write has yet reached the
    // device.
    for (int n = 0; n < 4095; ++n) ASSERT_EQ(trmod_putc(0, f), 0);
    // The word's bytes go past the buffer, so they reach the full device and the call reports EOF;
    // the long after it fails as well.
    EXPECT_EQ(trmod_iputw(0x1234, f), EOF);
    EXPECT_EQ(trmod_iputl(0x1234, f), EOF);
    trmod_fclose(f);
}

class DatafilePath : public ::testing::Test {
  protected:
    // Two DATA objects. THEME is the second, so a correct open must find it by name rather than by
    // position.
    TempFile dat{
        datafile_bytes({{"FIRST", "DATA", {9, 9}}, {"THEME", "DATA", {0x12, 0x34, 0x56, 0x78, 0x9A}}}),
        ".dat"};
};

TEST_F(DatafilePath, OpensTheNamedObject) {
    // A blank before the number sign, as the game writes it, names the same object.
    for (const std::string sep : {"#", " #", "   #"}) {
        const std::string path = std::string(dat.path()) + sep + "THEME";
        PACKFILE *f = trmod_fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << path;
        EXPECT_EQ(trmod_mgetw(f), 0x1234) << path;
        // The seek reopens the same object path, so offset 4 is the fifth byte of THEME, 0x9A.
        ASSERT_EQ(trmod_fseek(&f, path.c_str(), 4), 0) << path;
        EXPECT_EQ(trmod_getc(f), 0x9A) << path;
        // The end of the object ends the reads, not the end of the datafile.
        EXPECT_EQ(trmod_getc(f), EOF) << path;
        trmod_fclose(f);
    }
}

// An object name absent from the datafile makes fopen return null.
TEST_F(DatafilePath, MissingObjectDoesNotOpen) {
    const std::string path = std::string(dat.path()) + " #NOTHERE";
    EXPECT_EQ(trmod_fopen(path.c_str(), "rb"), nullptr);
}

} // namespace
