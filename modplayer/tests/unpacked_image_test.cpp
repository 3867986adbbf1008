// A module unpacked into memory stands in for its archive: opened by the archive's name for
// reading, from its start on every open, while it lives; writes and other names reach the disk.
#include "file_io.h"
#include "mod_writer.h"
#include "module_reader.h"
#include "unpacked_image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string IMAGE = "unpacked image bytes";

const unsigned char *image_bytes() {
    return reinterpret_cast<const unsigned char *>(IMAGE.data());
}

std::string read_all(const char *filename) {
    PACKFILE *f = trmod_fopen(filename, "rb");
    if (!f) return "(does not open)";
    std::string text;
    for (int c; (c = trmod_getc(f)) != EOF;) text += static_cast<char>(c);
    trmod_fclose(f);
    return text;
}

TEST(UnpackedImage, StandsInForItsFileOnlyWhileItLives) {
    TempFile archive({'a', 'r', 'c', 'h', 'i', 'v', 'e'}, ".gz");
    TempFile other({'o', 't', 'h', 'e', 'r'}, ".mod");
    {
        const UnpackedImage image(archive.path(), image_bytes(), IMAGE.size());
        EXPECT_EQ(read_all(archive.path()), IMAGE);
        EXPECT_EQ(read_all(archive.path()), IMAGE) << "every open starts afresh";
        EXPECT_EQ(read_all(other.path()), "other");
    }
    EXPECT_EQ(read_all(archive.path()), "archive");
}

TEST(UnpackedImage, ReadsLikeAFile) {
    TempFile archive({}, ".zip");
    const UnpackedImage image(archive.path(), image_bytes(), IMAGE.size());
    PACKFILE *f = trmod_fopen(archive.path(), "r");
    ASSERT_NE(f, nullptr);
    char word[9] = {};
    EXPECT_EQ(trmod_fread(word, 8, f), 8);
    EXPECT_STREQ(word, "unpacked");
    EXPECT_EQ(trmod_getc(f), ' ');
    EXPECT_EQ(pack_ungetc(' ', f), ' ');
    EXPECT_EQ(trmod_getc(f), ' ');
    EXPECT_EQ(trmod_skip(f, 6), 0);
    EXPECT_EQ(trmod_getc(f), 'b');
    // A skip past the end stops there; a read there gets what is left.
    EXPECT_EQ(trmod_skip(f, 100), EOF);
    EXPECT_EQ(trmod_getc(f), EOF);
    EXPECT_TRUE(pack_feof(f));
    EXPECT_EQ(trmod_fread(word, 8, f), 0);
    // The absolute seek of the loaders reopens the file by its name: the image again.
    EXPECT_EQ(trmod_fseek(&f, archive.path(), 9), 0);
    EXPECT_EQ(trmod_igetw(f), 'i' | 'm' << 8);
    EXPECT_EQ(trmod_putc('x', f), EOF) << "read only";
    trmod_fclose(f);

    // A window of the image, and a step back in it, as the loaders take them.
    ModuleReader in(archive.path(), 15);
    EXPECT_EQ(in.be32(), static_cast<std::uint32_t>('b' << 24 | 'y' << 16 | 't' << 8 | 'e'));
    EXPECT_TRUE(in.seek(1));
    EXPECT_EQ(in.byte(), 'y');
}

TEST(UnpackedImage, WritesGoToTheDisk) {
    TempFile archive({}, ".xz");
    {
        const UnpackedImage image(archive.path(), image_bytes(), IMAGE.size());
        PACKFILE *f = trmod_fopen(archive.path(), "w");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(trmod_fwrite("written", 7, f), 7);
        trmod_fclose(f);
        EXPECT_EQ(read_all(archive.path()), IMAGE);
    }
    EXPECT_EQ(read_all(archive.path()), "written");
}

TEST(UnpackedImage, AnEmptyImageEndsAtOnce) {
    TempFile archive({'x'}, ".bz2");
    const UnpackedImage image(archive.path(), nullptr, 0);
    EXPECT_EQ(read_all(archive.path()), "");
    ModuleReader in(archive.path());
    EXPECT_EQ(in.le32(), 0u);
    EXPECT_TRUE(in.past_end());
}

} // namespace
