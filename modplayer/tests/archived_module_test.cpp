// Modules kept in gzip, bzip2, xz and zip files: read as though the archive were the module, within
// a bound on what the archive unpacks to, and a damaged archive refused with the reason.
#include "alloc_hook.h"
#include "archive_writer.h"
#include "loaded_module.h"
#include "loader_fixtures.h"
#include "mod_writer.h"
#include "recording_backend.h"
#include "trm_round_trip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::size_t BOUND = std::size_t{64} << 20;
const std::string TOO_LARGE = "Archive too large: more than 64 MB unpacked";
const std::string UNSUPPORTED = "Unsupported MOD type or unable to open file";

std::vector<std::uint8_t> song_xm() {
    return full_module().bytes();
}

std::vector<std::uint8_t> song_mod() {
    return full_header_spec().bytes();
}

std::vector<std::uint8_t> text(const std::string &s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// What each wrap holds: a compressed file its one module, a zip a text before the XM and a MOD
// after it, of which the XM, the first module, is the one to read.
std::vector<ArchivedFile> contents(Wrap wrap) {
    if (wrap != Wrap::zip) return {{"song.xm", song_xm()}};
    return {{"readme.txt", text("Greetings to everyone who keeps modules.\n")},
            {"song.xm", song_xm()},
            {"second.mod", song_mod()}};
}

const Wrap WRAPS[] = {Wrap::gzip, Wrap::bzip2, Wrap::xz, Wrap::zip};

class EachWrap : public ::testing::TestWithParam<Wrap> {};

TEST_P(EachWrap, ReadsTheModuleAsThePlainFile) {
    const Wrap wrap = GetParam();
    TempFile plain(song_xm(), ".xm");
    TempFile archived(archive_bytes(wrap, contents(wrap)), std::string(".xm") + wrap_suffix(wrap));

    TRMOD_INFO expected_info{}, info{};
    ASSERT_EQ(get_mod_info(plain.path(), &expected_info), 1) << trmod_error;
    ASSERT_EQ(get_mod_info(archived.path(), &info), 1) << trmod_error;
    EXPECT_STREQ(info.type_name, "XM");
    EXPECT_EQ(std::string(info.name, sizeof info.name), std::string(expected_info.name, sizeof info.name));

    Module j(load_mod(archived.path()));
    ASSERT_TRUE(j) << trmod_error;
    verify_full_module(*j);
    Module expected(load_mod(plain.path()));
    ASSERT_TRUE(expected) << trmod_error;
    RecordingSession session;
    const std::vector<std::string> calls = voice_calls(j.get(), 0, 8, 500);
    EXPECT_EQ(calls, voice_calls(expected.get(), 0, 8, 500));
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [](const std::string &c) { return c.rfind("start", 0) == 0; }),
              calls.end())
        << "the song plays notes";
}

// Cut in half, or with a byte of the compressed data changed, which the format's checksum catches.
// (libarchive does not check a gzip file's checksum: a changed byte there reaches the loader.)
struct Damage {
    const char *name;
    Wrap wrap;
    bool cut;
};

const Damage DAMAGES[] = {
    {"gzip cut", Wrap::gzip, true},    {"bzip2 cut", Wrap::bzip2, true},      {"xz cut", Wrap::xz, true},
    {"zip cut", Wrap::zip, true},      {"bzip2 changed", Wrap::bzip2, false}, {"xz changed", Wrap::xz, false},
    {"zip changed", Wrap::zip, false},
};

TEST(ArchivedModule, DamagedArchivesAreRefusedWithTheReason) {
    for (const Damage &d : DAMAGES) {
        SCOPED_TRACE(d.name);
        std::vector<std::uint8_t> bytes = archive_bytes(d.wrap, {{"song.xm", song_xm()}});
        if (d.cut) {
            bytes.resize(bytes.size() / 2);
        } else {
            // Past a zip's local header (30 bytes and the name) and into the data.
            bytes[d.wrap == Wrap::zip ? 37 + 40 : bytes.size() / 2] ^= 0x55;
        }
        TempFile file(bytes, wrap_suffix(d.wrap));
        trmod_error[0] = 0;
        EXPECT_FALSE(Module(load_mod(file.path())));
        const std::string message = trmod_error;
        EXPECT_EQ(message.rfind("Damaged archive: ", 0), 0u) << message;
        EXPECT_GT(message.size(), std::string("Damaged archive: ").size()) << "the reason follows";
        TRMOD_INFO info{};
        EXPECT_EQ(get_mod_info(file.path(), &info), -1);
        EXPECT_EQ(trmod_error, message);
    }
}

TEST(ArchivedModule, ArchivesWithoutAModuleAreNotModules) {
    const std::vector<std::uint8_t> archives[] = {
        archive_bytes(Wrap::gzip, {{"notes.txt", text("no module here")}}),
        archive_bytes(Wrap::zip, {{"notes.txt", text("no module here")}, {"cover.txt", text("none")}}),
        archive_bytes(Wrap::zip, {}),
    };
    for (const std::vector<std::uint8_t> &bytes : archives) {
        TempFile file(bytes, ".zip");
        EXPECT_FALSE(Module(load_mod(file.path())));
        EXPECT_EQ(trmod_error, UNSUPPORTED);
    }
}

TEST(ArchivedModule, AModuleWhoseTitleStartsLikeAnArchiveIsAModule) {
    // "BZh" and a block size begin a bzip2 stream; without the block's magic number after them,
    // they are a title.
    ModSpec spec = full_header_spec();
    spec.title = "BZh9 of the stream";
    TempFile file(spec.bytes());
    const Module j(load_mod(file.path()));
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_STREQ(j->name, "BZh9 of the stream");
}

// The bound counts every byte unpacked up to and including the module: a module of exactly the
// bound loads, a byte more is refused, and so is a module after files that used the bound up.
struct Size {
    const char *name;
    Wrap wrap;
    std::vector<ArchivedFile> files;
    bool loads;
};

TEST(ArchivedModule, UnpackedSizeIsBounded) {
    const std::vector<std::uint8_t> mod = song_mod();
    const std::size_t to_bound = BOUND - mod.size();
    const Size sizes[] = {
        {"gzip: a module of exactly 64 MB", Wrap::gzip, {{"big.mod", mod, to_bound}}, true},
        {"xz: a module of 64 MB and a byte", Wrap::xz, {{"big.mod", mod, to_bound + 1}}, false},
        {"zip: a module after text that leaves it a byte too few",
         Wrap::zip,
         {{"a.txt", {}, to_bound + 1}, {"b.mod", mod}},
         false},
    };
    for (const Size &s : sizes) {
        SCOPED_TRACE(s.name);
        TempFile file(archive_bytes(s.wrap, s.files), wrap_suffix(s.wrap));
        trmod_error[0] = 0;
        Module j(load_mod(file.path()));
        if (s.loads) {
            ASSERT_TRUE(j) << trmod_error;
            verify_full_header(*j);
        } else {
            EXPECT_EQ(trmod_error, TOO_LARGE);
        }
    }
}

void *no_memory(size_t) {
    return nullptr;
}

TEST(ArchivedModule, NoMemoryForTheUnpackedModule) {
    TempFile file(archive_bytes(Wrap::gzip, {{"song.xm", song_xm()}}), ".gz");
    trmod_set_allocator(no_memory);
    Module j(load_mod(file.path()));
    trmod_set_allocator(nullptr);
    EXPECT_FALSE(j);
    EXPECT_STREQ(trmod_error, "Unable to allocate enough memory for the unpacked module");
}

INSTANTIATE_TEST_SUITE_P(Table, EachWrap, ::testing::ValuesIn(WRAPS),
                         [](const ::testing::TestParamInfo<Wrap> &p) {
                             return std::string(wrap_suffix(p.param) + 1);
                         });

} // namespace
