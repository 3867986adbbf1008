// The instrument and sample names that load_mod_with_names hands over as the loaders read them.
#include "loaded_module.h"
#include "mod_writer.h"
#include "named_modules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Reported {
    int kind, number;
    std::string bytes;
    bool operator==(const Reported &o) const {
        return kind == o.kind && number == o.number && bytes == o.bytes;
    }
};

void record(void *user, int kind, int number, const char *bytes, int size) {
    static_cast<std::vector<Reported> *>(user)->push_back({kind, number, std::string(bytes, size)});
}

// A name as its field stores it: padded with zeros to the field's width.
std::string field(const std::string &name, std::size_t width) {
    return name + std::string(width - name.size(), '\0');
}

std::vector<Reported> numbered(int kind, const std::vector<std::string> &names, std::size_t width) {
    std::vector<Reported> out;
    for (std::size_t n = 0; n < names.size(); ++n)
        out.push_back({kind, static_cast<int>(n) + 1, field(names[n], width)});
    return out;
}

std::vector<Reported> xm_in_file_order() {
    const ModuleNames names = named_xm_names();
    const std::vector<Reported> i = numbered(TRMOD_INSTRUMENT_NAME, names.instruments, 22);
    const std::vector<Reported> s = numbered(TRMOD_SAMPLE_NAME, names.samples, 22);
    // Each instrument's header, then its samples' headers.
    return {i[0], s[0], s[1], i[1], i[2], s[2]};
}

// Every instrument, then every sample; a song in sample mode names no instrument.
std::vector<Reported> it_in_file_order(bool instrument_mode) {
    const ModuleNames names = named_it_names(instrument_mode);
    std::vector<Reported> out = numbered(TRMOD_INSTRUMENT_NAME, names.instruments, 26);
    for (const Reported &r : numbered(TRMOD_SAMPLE_NAME, names.samples, 26)) out.push_back(r);
    return out;
}

TEST(ModuleNames, EachLoaderHandsOverTheNamesInTheFilesOrderAtFullWidth) {
    struct Case {
        const char *format;
        std::vector<std::uint8_t> bytes;
        std::vector<Reported> expected;
    };
    const Case cases[] = {
        {"MOD", named_mod(), numbered(TRMOD_SAMPLE_NAME, named_mod_names().samples, 22)},
        // Empty records are named too: their names often carry a message.
        {"S3M", named_s3m(), numbered(TRMOD_SAMPLE_NAME, named_s3m_names().samples, 28)},
        // An instrument without samples is named; the blank sample the player adds is not.
        {"XM", named_xm(), xm_in_file_order()},
        {"IT", named_it(true), it_in_file_order(true)},
        {"IT in sample mode", named_it(false), it_in_file_order(false)},
    };
    for (const Case &c : cases) {
        TempFile file(c.bytes);
        std::vector<Reported> got;
        const Module j(load_mod_with_names(file.path(), record, &got));
        ASSERT_TRUE(j) << c.format << ": " << trmod_error;
        EXPECT_EQ(got, c.expected) << c.format;
    }
}

TEST(ModuleNames, OnlyTheLoadThatAskedHearsOfNames) {
    TempFile text(std::vector<std::uint8_t>(2000, 'x'), ".txt");
    std::vector<Reported> got;
    EXPECT_EQ(load_mod_with_names(text.path(), record, &got), nullptr);
    EXPECT_STREQ(trmod_error, "Unsupported MOD type or unable to open file");
    EXPECT_TRUE(got.empty());

    // A plain load afterwards reaches nobody: the vector would grow if the procedure were kept.
    TempFile xm(named_xm());
    const Module j(load_mod(xm.path()));
    ASSERT_TRUE(j) << trmod_error;
    EXPECT_TRUE(got.empty());
}

} // namespace
