// Wraps test files in compressed files and archives, written with libarchive as the archivers do.
#ifndef TRMOD_TESTS_ARCHIVE_WRITER_H
#define TRMOD_TESTS_ARCHIVE_WRITER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class Wrap { gzip, bzip2, xz, zip };

struct ArchivedFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
    // Zeros after the bytes, written a block at a time: a large file without a large vector.
    std::size_t zeros_after = 0;
};

// A gzip, bzip2 or xz file holds exactly one file; a zip holds them all, in this order.
std::vector<std::uint8_t> archive_bytes(Wrap wrap, const std::vector<ArchivedFile> &files);

// The conventional suffix of each.
const char *wrap_suffix(Wrap wrap);

#endif
