// Compressed IT samples: hand-made bit streams that change width in each of the three ways, and
// longer samples through the test compressor, 8 and 16 bits, 2.14 and 2.15, mono and stereo.
#include "byte_writer.h"
#include "it_compressor.h"
#include "it_reading.h"
#include "it_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int HAS_DATA = 0x01, SIXTEEN_BIT = 0x02, STEREO = 0x04, COMPRESSED = 0x08;
constexpr int SIGNED = 0x01, TWICE = 0x04;

std::vector<int> decoded(const ItSample &s) {
    return std::vector<int>(s.data.begin(), s.data.end());
}

ItSample read_one(const ItSampleSpec &s) {
    ItSpec spec;
    spec.samples = {s};
    ItRead r = read_it_bytes(spec.bytes());
    EXPECT_TRUE(r.ok) << r.error;
    return r.it.samples.at(0);
}

ItSampleSpec compressed(int flags, int convert, long length, const Bytes &data) {
    ItSampleSpec s;
    s.flags = HAS_DATA | COMPRESSED | flags;
    s.convert = convert;
    s.length = length;
    s.data = data;
    return s;
}

// One block, its byte count first.
Bytes block(const Bytes &bits) {
    Bytes out;
    put16(out, static_cast<int>(bits.size()));
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// 8-bit: 5 and -3 at the full width; a change to 3 bits there; 1 and -1; a change from 3 to 8 bits; 100;
// a change from 8 to 2 bits; -1.
const Bytes HAND_8 = {0x05, 0xFA, 0x09, 0xCC, 0x69, 0xB2, 0xBE, 0x01};
// 16-bit: 1000; a change to 5 bits; -3; a change from 5 to 12 bits; 1500; a change from 12 to 17; -2000.
const Bytes HAND_16 = {0xE8, 0x03, 0x08, 0x00, 0x76, 0xA8, 0xDC, 0x75, 0x80, 0x30, 0xF8, 0x00};

TEST(ItFileCompressed, HandMadeStreamsInEachWidthMode) {
    struct Case {
        const char *what;
        int flags, convert;
        const Bytes &bits;
        std::vector<int> values;
    };
    const Case cases[] = {
        {"8-bit 2.14", 0, SIGNED, HAND_8, {5, 2, 3, 2, 102, 101}},
        {"8-bit 2.15", 0, SIGNED | TWICE, HAND_8, {5, 7, 10, 12, 114, 215 - 256}},
        {"16-bit 2.14", SIXTEEN_BIT, SIGNED, HAND_16, {1000, 997, 2497, 497}},
        {"16-bit 2.15", SIXTEEN_BIT, SIGNED | TWICE, HAND_16, {1000, 1997, 4494, 4991}},
    };
    for (const Case &c : cases) {
        const ItSample s =
            read_one(compressed(c.flags, c.convert, static_cast<long>(c.values.size()), block(c.bits)));
        EXPECT_EQ(s.frames, c.values.size()) << c.what;
        EXPECT_EQ(decoded(s), c.values) << c.what;
    }
}

// Values that need every width: silence, small wiggles, a loud sine, full-scale jumps.
std::vector<int> varied(std::size_t length, bool sixteen_bit) {
    const int top = sixteen_bit ? 32767 : 127;
    std::vector<int> out;
    for (std::size_t k = 0; k < length; ++k) {
        const int phase = static_cast<int>(k % 400);
        int v = 0;
        if (phase < 50)
            v = 0;
        else if (phase < 150)
            v = static_cast<int>(k % 5) - 2;
        else if (phase < 300)
            v = static_cast<int>(top * std::sin(static_cast<double>(k) / (3 + phase % 17)));
        else
            v = k % 2 ? top : -top - 1;
        out.push_back(v);
    }
    return out;
}

TEST(ItFileCompressed, CompressedSamplesOfEachKindDecodeExactly) {
    struct Case {
        const char *what;
        bool sixteen_bit, twice;
        std::size_t length; // past one block where it is long
    };
    const Case cases[] = {
        {"8-bit 2.14", false, false, 1000},
        {"8-bit 2.15", false, true, 1000},
        {"16-bit 2.14", true, false, 1000},
        {"16-bit 2.15", true, true, 1000},
        {"8-bit 2.14, three blocks", false, false, 0x10005},
        {"16-bit 2.15, two blocks", true, true, 0x4000 + 300},
    };
    for (const Case &c : cases) {
        const std::vector<int> values = varied(c.length, c.sixteen_bit);
        const ItSample s =
            read_one(compressed(c.sixteen_bit ? SIXTEEN_BIT : 0, SIGNED | (c.twice ? TWICE : 0),
                                static_cast<long>(c.length), it_compress(values, c.sixteen_bit, c.twice)));
        EXPECT_EQ(s.frames, c.length) << c.what;
        EXPECT_TRUE(decoded(s) == values) << c.what;
    }
}

TEST(ItFileCompressed, StereoChannelsAreCompressedOneAfterTheOther) {
    for (const bool sixteen_bit : {false, true}) {
        const std::vector<int> left = varied(500, sixteen_bit);
        std::vector<int> right(left.rbegin(), left.rend());
        Bytes data = it_compress(left, sixteen_bit, false);
        const Bytes right_data = it_compress(right, sixteen_bit, false);
        data.insert(data.end(), right_data.begin(), right_data.end());
        const ItSample s = read_one(compressed(STEREO | (sixteen_bit ? SIXTEEN_BIT : 0), SIGNED, 500, data));
        std::vector<int> both = left;
        both.insert(both.end(), right.begin(), right.end());
        EXPECT_EQ(s.frames, 500u);
        EXPECT_TRUE(decoded(s) == both) << sixteen_bit;
    }
}

TEST(ItFileCompressed, CutAndDamagedStreams) {
    const std::vector<int> values = varied(0x8000 + 1000, false);
    const Bytes whole = it_compress(values, false, false);
    const std::size_t first_block = 2 + (whole[0] | whole[1] << 8);

    // The file ends inside the second block: the first block's values and as many of the second's as
    // its bits give.
    Bytes cut(whole.begin(), whole.begin() + static_cast<long>(first_block) + 40);
    ItSample s = read_one(compressed(0, SIGNED, static_cast<long>(values.size()), cut));
    EXPECT_GT(s.frames, 0x8000u);
    EXPECT_LT(s.frames, values.size());
    EXPECT_TRUE(std::equal(s.data.begin(), s.data.end(), values.begin()));

    // A width code beyond the full width spoils the rest of its block, which reads as zeros; the next
    // block decodes.
    Bytes damaged = block({0x05, 0xFC, 0x03}); // 5, then a change to width 255
    damaged.insert(damaged.end(), whole.begin() + static_cast<long>(first_block), whole.end());
    s = read_one(compressed(0, SIGNED, static_cast<long>(values.size()), damaged));
    ASSERT_EQ(s.frames, values.size());
    EXPECT_EQ(s.data[0], 5);
    EXPECT_TRUE(std::all_of(s.data.begin() + 1, s.data.begin() + 0x8000, [](int v) { return v == 0; }));
    EXPECT_TRUE(std::equal(s.data.begin() + 0x8000, s.data.end(), values.begin() + 0x8000));

    // A header that promises more than the blocks hold keeps what they hold: the values, and at most a
    // byte's padding bits read as values of the narrowest width.
    const std::vector<int> few = {0, 1, -1, 2, 1, 0, 0, 0, 0, 0};
    s = read_one(compressed(SIXTEEN_BIT, SIGNED, 5000, it_compress(few, true, false)));
    EXPECT_GE(s.frames, few.size());
    EXPECT_LT(s.frames, few.size() + 8);
    EXPECT_TRUE(std::equal(few.begin(), few.end(), s.data.begin()));
}

} // namespace
