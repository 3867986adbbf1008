// Damaged and hostile IT files: cut headers, counts beyond the bounds, parapointers past the end, a
// file that asks for far more sample data than it holds; and every IT file at hand read under the
// sanitizers.
#include "byte_order.h"
#include "byte_writer.h"
#include "it_compressor.h"
#include "it_reading.h"
#include "it_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr long SAMPLE_DATA_POINTER = 72; // in a sample header

// A small song: an instrument, a sample of 100 frames and two patterns.
ItSpec small_song() {
    ItSpec spec;
    spec.instruments = {ItInstrumentSpec{}};
    ItSampleSpec s;
    s.data = Bytes(100, 7);
    spec.samples = {s};
    spec.patterns = {ItPatternSpec{}, ItPatternSpec{}};
    spec.patterns[1].cells = {{3, 2, 60, 1, 64, 1, 1}};
    spec.orders = {0, 1, 255};
    return spec;
}

void patch32(Bytes &bytes, long at, unsigned long v) {
    Bytes b;
    put32(b, v);
    std::copy(b.begin(), b.end(), bytes.begin() + at);
}

TEST(ItFileDamaged, CutHeadersAndOtherFilesAreErrors) {
    const Bytes whole = small_song().bytes();
    struct Case {
        std::size_t size;
        const char *error;
    };
    for (const Case &c :
         {Case{0, "IT file without its IMPM identification"},
          Case{3, "IT file without its IMPM identification"}, Case{4, "IT file whose header is cut short"},
          Case{100, "IT file whose header is cut short"}, Case{191, "IT file whose header is cut short"}}) {
        const ItRead r = read_it_bytes(Bytes(whole.begin(), whole.begin() + static_cast<long>(c.size)));
        EXPECT_FALSE(r.ok) << c.size;
        EXPECT_EQ(r.error, c.error) << c.size;
    }
    Bytes other = whole;
    other[0] = 'X';
    EXPECT_FALSE(read_it_bytes(other).ok);
}

TEST(ItFileDamaged, FilesCutAnywhereReadAsFarAsTheyHold) {
    const Bytes whole = small_song().bytes();
    const ItRead full = read_it_bytes(whole);
    ASSERT_TRUE(full.ok) << full.error;
    ASSERT_EQ(full.it.samples[0].frames, 100u);
    for (std::size_t size = 192; size < whole.size(); size += 7) {
        const ItRead r = read_it_bytes(Bytes(whole.begin(), whole.begin() + static_cast<long>(size)));
        ASSERT_TRUE(r.ok) << size << ": " << r.error;
        EXPECT_LE(r.it.instruments.size(), 1u) << size;
        EXPECT_LE(r.it.patterns.size(), 2u) << size;
        for (const ItSample &s : r.it.samples) {
            EXPECT_LT(s.frames, 100u) << size;
            EXPECT_EQ(s.data.size(), s.frames) << size;
        }
        for (const ItPattern &p : r.it.patterns) EXPECT_EQ(p.cells.size(), std::size_t(p.rows) * IT_CHANNELS);
    }
    // The data cut short by 30 bytes: the frames that are there.
    const ItRead r = read_it_bytes(Bytes(whole.begin(), whole.end() - 30));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.it.samples[0].frames, 70u);
    EXPECT_EQ(r.it.samples[0].length, 100u);
}

TEST(ItFileDamaged, CutStereoSamplesKeepTheFramesOfBothChannels) {
    ItSpec spec;
    ItSampleSpec s;
    s.flags = 0x01 | 0x04;
    for (int k = 0; k < 100; ++k) s.data.push_back(static_cast<std::uint8_t>(k));
    spec.samples = {s};
    const Bytes whole = spec.bytes();
    const ItRead r = read_it_bytes(Bytes(whole.begin(), whole.end() - 30));
    ASSERT_TRUE(r.ok) << r.error;
    const ItSample &got = r.it.samples[0];
    EXPECT_EQ(got.length, 50u);
    ASSERT_EQ(got.frames, 20u);
    std::vector<int> expected;
    for (int k = 0; k < 20; ++k) expected.push_back(k);
    for (int k = 50; k < 70; ++k) expected.push_back(k);
    EXPECT_EQ(std::vector<int>(got.data.begin(), got.data.end()), expected);
}

TEST(ItFileDamaged, CountsBeyondTheBoundsAreCut) {
    struct Case {
        int orders, instruments, samples, patterns;
    };
    for (const Case &c : {Case{65535, 0, 0, 0}, Case{0, 65535, 0, 0}, Case{0, 0, 65535, 0},
                          Case{0, 0, 0, 65535}, Case{65535, 65535, 65535, 65535}}) {
        ItSpec spec = small_song();
        if (c.orders) spec.order_count = c.orders;
        if (c.instruments) spec.instrument_count = c.instruments;
        if (c.samples) spec.sample_count = c.samples;
        if (c.patterns) spec.pattern_count = c.patterns;
        // The file holds parapointers enough for every bound, so that only the bounds cut the counts.
        Bytes bytes = spec.bytes();
        bytes.resize(bytes.size() + 65535 * 17, 0);
        const ItRead r = read_it_bytes(bytes);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_LE(r.it.orders.size(), std::size_t(IT_MAX_ORDERS));
        EXPECT_LE(r.it.instruments.size(), std::size_t(IT_MAX_INSTRUMENTS));
        EXPECT_LE(r.it.samples.size(), std::size_t(IT_MAX_SAMPLES));
        EXPECT_LE(r.it.patterns.size(), std::size_t(IT_MAX_PATTERNS));
        EXPECT_EQ(r.it.instruments.size(), c.instruments ? std::size_t(IT_MAX_INSTRUMENTS) : 1u);
        EXPECT_EQ(r.it.samples.size(), c.samples ? std::size_t(IT_MAX_SAMPLES) : 1u);
        EXPECT_EQ(r.it.patterns.size(), c.patterns ? std::size_t(IT_MAX_PATTERNS) : 2u);
    }
}

TEST(ItFileDamaged, ParapointersPastTheEndLeaveEmptyParts) {
    const ItSpec spec = small_song();
    Bytes bytes = spec.bytes();
    patch32(bytes, it_parapointer_offset(spec, ItPart::INSTRUMENT, 0), 0xFFFFFFF0);
    patch32(bytes, it_parapointer_offset(spec, ItPart::SAMPLE, 0),
            static_cast<unsigned long>(bytes.size()) - 10);
    patch32(bytes, it_parapointer_offset(spec, ItPart::PATTERN, 1),
            static_cast<unsigned long>(bytes.size()) + 1);
    const ItRead r = read_it_bytes(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.it.instruments.size(), 1u);
    EXPECT_EQ(r.it.instruments[0].name, "");
    EXPECT_TRUE(r.it.instruments[0].volume.points.empty());
    ASSERT_EQ(r.it.samples.size(), 1u);
    EXPECT_EQ(r.it.samples[0].length, 0u);
    EXPECT_TRUE(r.it.samples[0].data.empty());
    ASSERT_EQ(r.it.patterns.size(), 2u);
    EXPECT_EQ(r.it.patterns[1].cells.size(), std::size_t(r.it.patterns[1].rows) * IT_CHANNELS);
    EXPECT_TRUE(std::all_of(r.it.patterns[1].cells.begin(), r.it.patterns[1].cells.end(),
                            [](const ItCell &c) { return c.fields == 0; }));

    // Sample data past the end, and a packed length beyond the file: nothing, or what there is.
    ItSpec other = small_song();
    other.samples[0].data_at = 0x7FFFFFF0;
    other.patterns[1].packed_length = 60000;
    const ItRead o = read_it_bytes(other.bytes());
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.it.samples[0].length, 100u);
    EXPECT_EQ(o.it.samples[0].frames, 0u);
    EXPECT_EQ(o.it.patterns[1].at(3, 2).note, 60);
}

TEST(ItFileDamaged, SharedDataThatExpandsIsHeldToTheBudget) {
    // Every sample claims 4G frames of one data run; the run's blocks each switch to a width beyond the
    // full one, so each of its few bytes stands for a whole block of frames.
    Bytes data;
    for (int k = 0; k < 4000; ++k) {
        put16(data, 3);
        for (int b : {0x05, 0xFC, 0x03}) put8(data, b);
    }
    ItSpec spec;
    for (int k = 0; k < IT_MAX_SAMPLES; ++k) {
        ItSampleSpec s;
        s.flags = 0x01 | 0x08;
        s.length = 0xFFFFFFFF;
        s.data = k == 0 ? data : Bytes{};
        spec.samples.push_back(s);
    }
    Bytes bytes = spec.bytes();
    // The parapointer is right after the last sample header, where the first sample's data stands.
    const long data_at = static_cast<long>(bytes.size() - data.size());
    for (int k = 1; k < IT_MAX_SAMPLES; ++k) {
        const long header_at =
            static_cast<long>(le32(&bytes[it_parapointer_offset(spec, ItPart::SAMPLE, k)]));
        patch32(bytes, header_at + SAMPLE_DATA_POINTER, static_cast<unsigned long>(data_at));
    }
    ASSERT_LT(bytes.size(), 1u << 20);
    const ItRead r = read_it_bytes(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    const long long held =
        std::accumulate(r.it.samples.begin(), r.it.samples.end(), 0LL,
                        [](long long sum, const ItSample &s) { return sum + s.data.size(); });
    EXPECT_EQ(held * 2, IT_SAMPLE_BUDGET);
    // 4000 blocks stand for more frames than the budget holds: the first sample takes it all.
    EXPECT_EQ(r.it.samples[0].frames, static_cast<unsigned long>(IT_SAMPLE_BUDGET / 2));
    EXPECT_EQ(r.it.samples[IT_MAX_SAMPLES - 1].frames, 0u);
}

// Every IT file at hand reads, or fails with a message, without a sanitizer report; the intact ones read
// whole: their compressed samples decode to the length their headers give.
TEST(ItFileDamaged, EveryItFileAtHandReads) {
    const fs::path modules = ROCKFALL_MODULES_DIR;
    int files = 0, intact = 0, compressed = 0;
    for (const char *folder : {"it", "broken"}) {
        for (const auto &entry : fs::directory_iterator(modules / folder)) {
            const std::string name = entry.path().filename().string();
            if (std::string(folder) == "broken" && name.find("it") == std::string::npos) continue;
            ++files;
            ItModule it;
            std::string error;
            ModuleReader in(entry.path().c_str());
            const bool ok = read_it_file(in, it, error);
            if (!ok) {
                EXPECT_EQ(error.rfind("IT file ", 0), 0u) << name << ": " << error;
                continue;
            }
            if (std::string(folder) != "it") continue;
            ++intact;
            for (const ItSample &s : it.samples) {
                EXPECT_EQ(s.data.size(), static_cast<std::size_t>(s.frames) * s.channels()) << name;
                if (!(s.flags & IT_SAMPLE_COMPRESSED) || !(s.flags & IT_SAMPLE_HAS_DATA)) continue;
                ++compressed;
                EXPECT_EQ(s.frames, s.length) << name << ": " << s.name;
            }
        }
    }
    EXPECT_GT(files, 220);
    EXPECT_EQ(intact, 204);
    EXPECT_GT(compressed, 0);
}

} // namespace
