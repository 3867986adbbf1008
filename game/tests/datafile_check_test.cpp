// The walk over a datafile before Allegro loads it: a whole file passes and loads; a file cut
// at any byte, or with any size field that promises more than is there, is refused.
#include "datafile_check.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Builds a datafile in memory, big-endian, remembering where the fields that tests damage are.
class Builder {
  public:
    // Only the low eight bits of v are kept, and every other writer ends up here, so bytes grows
    // strictly in file order.
    void u8(int v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    // High byte first, because the datafile stores its numbers big-endian: 11025 is 0x2B11 and is
    // written as 0x2B, then 0x11.
    void be16(int v) {
        u8(v >> 8 & 0xFF);
        u8(v & 0xFF);
    }
    // The shift takes the values 24, 16, 8 and 0, so the most significant byte goes out first.
    void be32(std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) u8(v >> shift & 0xFF);
    }
    void fill(std::size_t n, int v) { bytes.insert(bytes.end(), n, static_cast<std::uint8_t>(v)); }
    // This is the offset the next byte will take. Callers record it before writing a field so that
    // a test can find that field again and damage it.
    std::size_t here() const { return bytes.size(); }
    // An object whose body the callback writes; its two sizes are patched in afterwards.
    template <class Body> std::size_t object(std::uint32_t type, Body body) {
        be32(type);
        // The offset of the first of the two size words. It is the value returned, and the second
        // word sits four bytes after it.
        const std::size_t sizes = here();
        be32(0);
        be32(0);
        body();
        // The size counts only the body, not the eight bytes of the two size words. For the 3x2
        // bitmap that is 2 + 2 + 2 + 6 = 12.
        const std::uint32_t size = static_cast<std::uint32_t>(here() - sizes - 8);
        // Both words get the same value because the file is written unpacked, where raw and
        // unpacked sizes must agree. One damage case breaks exactly this.
        patch32(sizes, size);
        patch32(sizes + 4, size);
        return sizes;
    }
    // The field is overwritten in place, big-endian. It must already lie wholly inside bytes,
    // because nothing is appended.
    void patch32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }
    void patch16(std::size_t at, int v) {
        bytes[at] = static_cast<std::uint8_t>(v >> 8 & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
    }
    // Public, so that a damage case can copy the finished fixture into a fresh Builder and patch
    // it there.
    std::vector<std::uint8_t> bytes;
};

// Offsets of the fields that the damage table changes.
struct Fixture {
    std::vector<std::uint8_t> bytes;
    // Each member is a byte offset into bytes, recorded while the fixture was written.
    std::size_t count, property_size, bitmap_sizes, bitmap_unpacked, bitmap_bits, bitmap_width, rle_size,
        sample_length, sample_bits, font_kind, font_ranges, font_last, font_glyph_height, midi_track,
        nested_count;
};

// The fixture holds eight objects, one of each type the check walks, so the count written below is
// 8.
Fixture build_fixture() {
    Fixture fx;
    Builder b;
    // The unpacked-file magic comes first, then the datafile magic, then the object count.
    b.be32(F_NOPACK_MAGIC);
    b.be32(DAT_MAGIC);
    fx.count = b.here();
    b.be32(8);
    // A bitmap of 3x2 with a name property.
    b.be32(DAT_PROPERTY);
    b.be32(DAT_NAME);
    fx.property_size = b.here();
    // The property length counts only the four bytes of the name that follow.
    b.be32(4);
    b.be32(DAT_ID('F', 'A', 'C', 'E'));
    // Depth 8, width 3 and height 2, then 3 × 2 = 6 pixel bytes of colour 7.
    fx.bitmap_sizes = b.object(DAT_BITMAP, [&] {
        fx.bitmap_bits = b.here();
        b.be16(8);
        fx.bitmap_width = b.here();
        b.be16(3);
        b.be16(2);
        b.fill(6, 7);
    });
    // object returns the offset of the raw size, so the unpacked size is the next word.
    fx.bitmap_unpacked = fx.bitmap_sizes + 4;
    // Depth 8, width 2 and height 1, then the length of the run data and the runs themselves.
    b.object(DAT_RLE_SPRITE, [&] {
        b.be16(8);
        b.be16(2);
        b.be16(1);
        fx.rle_size = b.here();
        b.be32(4);
        b.u8(2); // two solid pixels
        b.u8(9);
        b.u8(9);
        b.u8(0); // end of line
    });
    // Eight bits per sample at 11025 Hz, then a length of 10 and exactly 10 sample bytes.
    b.object(DAT_SAMPLE, [&] {
        fx.sample_bits = b.here();
        b.be16(8);
        b.be16(11025);
        fx.sample_length = b.here();
        b.be32(10);
        b.fill(10, 128);
    });
    // PAL_SIZE colours, each taking four bytes.
    b.object(DAT_PALETTE, [&] { b.fill(PAL_SIZE * 4, 21); });
    // A font of kind 0 with one mono range 'A'..'B'. Each glyph is 3 wide and 2 high, so one byte
    // holds a row.
    b.object(DAT_FONT, [&] {
        fx.font_kind = b.here();
        b.be16(0);
        fx.font_ranges = b.here();
        b.be16(1);
        b.u8(1); // mono
        b.be32('A');
        fx.font_last = b.here();
        b.be32('B');
        for (int glyph = 0; glyph < 2; ++glyph) {
            b.be16(3);
            // Only the second glyph's height is recorded, so that damage lands on the last glyph
            // of the range.
            if (glyph == 1) fx.font_glyph_height = b.here();
            b.be16(2);
            b.fill(2, 0xA0); // one byte a row
        }
    });
    // A division of 96, then 32 tracks. Only track 0 holds data, its four-byte end-of-track event;
    // every other track has length 0.
    b.object(DAT_MIDI, [&] {
        b.be16(96);
        for (int track = 0; track < 32; ++track) {
            if (track == 5) fx.midi_track = b.here();
            b.be32(track == 0 ? 4 : 0);
            if (track == 0) b.be32(0x00FF2F00); // end of track
        }
    });
    b.object(DAT_DATA, [&] { b.fill(5, 0x55); });
    // The nested datafile's size includes its count and the whole inner object: 4 + (4 + 8 + 3) =
    // 19 bytes.
    b.object(DAT_FILE, [&] {
        fx.nested_count = b.here();
        b.be32(1);
        b.object(DAT_DATA, [&] { b.fill(3, 0x33); });
    });
    fx.bytes = b.bytes;
    return fx;
}

class DatafileCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Allegro runs with no system driver, since only datafiles are read. Loaded bitmaps take
        // the current colour depth, and 8 matches the fixture.
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, std::atexit), 0);
        set_color_depth(8);
        // mkdtemp rewrites the X's in place, so the pattern must be a writable array and not a
        // literal.
        char pattern[] = "/tmp/datafile_check_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/fixture.dat";
    }
    void TearDown() override {
        // rmdir only removes an empty directory, so the file has to go first.
        std::remove(path.c_str());
        rmdir(dir.c_str());
    }
    // Writes only the first length bytes of the buffer, then asks the check about that file.
    bool whole(const std::vector<std::uint8_t> &bytes, std::size_t length) {
        std::FILE *f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        // A length of 0 leaves an empty file, which is the first case of the cut test.
        if (length > 0) std::fwrite(bytes.data(), 1, length, f);
        std::fclose(f);
        return datafile_is_whole(path.c_str());
    }
    std::string dir;
    std::string path;
};

// Both the check and Allegro's own loader must accept the fixture. The objects come back in file
// order, followed by DAT_END.
TEST_F(DatafileCheckTest, AWholeFilePassesAndLoads) {
    const Fixture fx = build_fixture();
    ASSERT_TRUE(whole(fx.bytes, fx.bytes.size()));
    DATAFILE *loaded = load_datafile(path.c_str());
    ASSERT_NE(loaded, nullptr);
    const int types[] = {DAT_BITMAP, DAT_RLE_SPRITE, DAT_SAMPLE, DAT_PALETTE,
                         DAT_FONT,   DAT_MIDI,       DAT_DATA,   DAT_FILE};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(loaded[i].type, types[i]) << i;
    EXPECT_EQ(loaded[8].type, DAT_END);
    EXPECT_EQ(static_cast<BITMAP *>(loaded[0].dat)->w, 3);
    EXPECT_EQ(static_cast<SAMPLE *>(loaded[2].dat)->len, 10u);
    unload_datafile(loaded);
}

TEST_F(DatafileCheckTest, AFileCutAtAnyByteIsRefused) {
    const Fixture fx = build_fixture();
    // Every proper prefix is tried, from the empty file up to one byte short. The full length is
    // left to the test above.
    for (std::size_t length = 0; length < fx.bytes.size(); ++length)
        ASSERT_FALSE(whole(fx.bytes, length)) << "cut to " << length << " of " << fx.bytes.size() << " bytes";
}

TEST_F(DatafileCheckTest, SizesThatPromiseMoreThanIsThereAreRefused) {
    const Fixture base = build_fixture();
    struct Damage {
        const char *what;
        std::size_t Fixture::*field;
        bool wide; // 32-bit field, else 16-bit
        std::uint32_t value;
    };
    const Damage damages[] = {
        {"one object more than the file holds", &Fixture::count, true, 9},
        {"a huge object count", &Fixture::count, true, 0xFFFFFFFF},
        {"a property longer than the file", &Fixture::property_size, true, 0x7FFFFFF0},
        {"an object chunk longer than the file", &Fixture::bitmap_sizes, true, 0x10000},
        {"raw and unpacked sizes that disagree", &Fixture::bitmap_unpacked, true, 11},
        {"a bitmap wider than its chunk", &Fixture::bitmap_width, false, 0x7FFF},
        {"a negative bitmap width", &Fixture::bitmap_width, false, 0xFFFF},
        {"an unknown colour depth", &Fixture::bitmap_bits, false, 7},
        {"RLE data longer than its chunk", &Fixture::rle_size, true, 0xFFFFFFF0},
        {"a sample longer than its chunk", &Fixture::sample_length, true, 0x40000000},
        {"16-bit samples in an 8-bit chunk", &Fixture::sample_bits, false, 16},
        {"an odd sample depth", &Fixture::sample_bits, false, 12},
        {"an unknown font kind", &Fixture::font_kind, false, 3},
        {"more font ranges than stored", &Fixture::font_ranges, false, 2},
        {"a font range that ends before it starts", &Fixture::font_last, true, 'A' - 1},
        {"a font range of four billion glyphs", &Fixture::font_last, true, 0xFFFFFFFF},
        {"a glyph taller than its chunk", &Fixture::font_glyph_height, false, 0x7FFF},
        {"a MIDI track longer than its chunk", &Fixture::midi_track, true, 0x7FFFFFFF},
        {"a nested datafile with more objects than stored", &Fixture::nested_count, true, 2},
    };
    // Each damage is applied to a fresh copy, so exactly one field differs from the file that
    // passes.
    for (const Damage &d : damages) {
        Builder damaged;
        damaged.bytes = base.bytes;
        if (d.wide)
            damaged.patch32(base.*d.field, d.value);
        else
            damaged.patch16(base.*d.field, static_cast<int>(d.value));
        EXPECT_FALSE(whole(damaged.bytes, damaged.bytes.size())) << d.what;
    }
}

TEST_F(DatafileCheckTest, FilesThatAreNotDatafilesAreRefused) {
    EXPECT_FALSE(datafile_is_whole((dir + "/missing.dat").c_str()));
    // These bytes are as long as the empty datafile below, so their refusal cannot rest on length
    // alone.
    const std::vector<std::uint8_t> not_a_datafile = {'s', 'l', 'h', '.', 'X', 'L', 'L', '.', 0, 0, 0, 0};
    EXPECT_FALSE(whole(not_a_datafile, not_a_datafile.size()));
    Builder empty_datafile;
    empty_datafile.be32(F_NOPACK_MAGIC);
    empty_datafile.be32(DAT_MAGIC);
    // An object count of zero with nothing after it.
    empty_datafile.be32(0);
    EXPECT_TRUE(whole(empty_datafile.bytes, empty_datafile.bytes.size())) << "no objects is a valid datafile";
}

} // namespace
