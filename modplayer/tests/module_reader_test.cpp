// The loaders' reader: byte order, reads past the end, seeks both ways, windows and borrowed streams.
#include "file_io.h"
#include "mod_writer.h"
#include "module_reader.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::uint8_t> BYTES = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};

TEST(ModuleReader, ReadsBothByteOrders) {
    TempFile file(BYTES, ".bin");
    ModuleReader in(file.path());
    ASSERT_TRUE(in.is_open());
    EXPECT_EQ(in.byte(), 0x01);
    EXPECT_EQ(in.le16(), 0x0302);
    EXPECT_EQ(in.be16(), 0x0405);
    in.seek(1);
    EXPECT_EQ(in.le32(), 0x05040302u);
    EXPECT_EQ(in.be32(), 0x06070809u);
    EXPECT_EQ(in.tell(), 9);
    EXPECT_FALSE(in.past_end());
}

TEST(ModuleReader, ReadsPastTheEndGiveZerosAndRaiseTheFlag) {
    TempFile file(BYTES, ".bin");
    ModuleReader in(file.path());
    in.seek(7);
    unsigned char buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(in.read(buffer, 4), 2);
    EXPECT_EQ(buffer[0], 0x08);
    EXPECT_EQ(buffer[1], 0x09);
    EXPECT_EQ(buffer[2], 0);
    EXPECT_EQ(buffer[3], 0);
    EXPECT_TRUE(in.past_end());
    // Every read from here on is zero, and the position still counts the bytes asked for.
    EXPECT_EQ(in.le32(), 0u);
    EXPECT_EQ(in.byte(), 0);
    EXPECT_EQ(in.tell(), 16);
    // A count beyond the file takes only what the file holds.
    in.seek(5);
    EXPECT_FALSE(in.past_end());
    EXPECT_EQ(in.read_up_to(1ULL << 40), std::vector<std::uint8_t>(BYTES.begin() + 5, BYTES.end()));
    EXPECT_TRUE(in.past_end());
}

TEST(ModuleReader, SeeksBackwardsWithinItsWindow) {
    TempFile file(BYTES, ".bin");
    // The window starts at offset 3: offsets count from there.
    ModuleReader in(file.path(), 3);
    EXPECT_EQ(in.byte(), 0x04);
    in.seek(5);
    EXPECT_EQ(in.byte(), 0x09);
    ASSERT_TRUE(in.seek(1));
    EXPECT_EQ(in.byte(), 0x05);
    // A window past the end of the file holds nothing.
    ModuleReader beyond(file.path(), 100);
    EXPECT_EQ(beyond.byte(), 0);
    EXPECT_TRUE(beyond.past_end());
}

TEST(ModuleReader, ABorrowedStreamGoesForwardOnlyAndStaysOpen) {
    TempFile file(BYTES, ".bin");
    PACKFILE *f = trmod_fopen(file.path(), "rb");
    ASSERT_NE(f, nullptr);
    trmod_getc(f);
    {
        ModuleReader in(f);
        EXPECT_EQ(in.byte(), 0x02);
        in.skip(2);
        EXPECT_EQ(in.byte(), 0x05);
        // A step back cannot be made: the reader lets go of the stream.
        EXPECT_FALSE(in.seek(0));
        EXPECT_EQ(in.byte(), 0);
        EXPECT_TRUE(in.past_end());
    }
    EXPECT_EQ(trmod_getc(f), 0x06);
    EXPECT_EQ(trmod_fclose(f), 0);
}

TEST(ModuleReader, AFileThatDoesNotOpenReadsZeros) {
    ModuleReader in("/nonexistent/song.mod");
    EXPECT_FALSE(in.is_open());
    EXPECT_EQ(in.le16(), 0);
    EXPECT_TRUE(in.past_end());
    EXPECT_FALSE(in.seek(0));
}

} // namespace
