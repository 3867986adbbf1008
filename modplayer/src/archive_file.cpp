#include "archive_file.h"

#include "module_record.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Blocks libarchive reads the file in, and the least that a file's buffer grows by.
constexpr std::size_t BLOCK = 1 << 16;

// How each kind starts, and what libarchive needs to read it: a compressed file holds one stream of
// bytes (libarchive's "raw" format), a zip holds files.
struct Signature {
    std::array<unsigned char, 6> bytes;
    std::size_t length;
    int (*filter)(archive *);
    int (*format)(archive *);
};

const Signature SIGNATURES[] = {
    {{0x1F, 0x8B}, 2, archive_read_support_filter_gzip, archive_read_support_format_raw},
    {{'B', 'Z', 'h'}, 3, archive_read_support_filter_bzip2, archive_read_support_format_raw},
    {{0xFD, '7', 'z', 'X', 'Z', 0x00}, 6, archive_read_support_filter_xz, archive_read_support_format_raw},
    {{'P', 'K', 3, 4}, 4, archive_read_support_filter_none, archive_read_support_format_zip},
};

const Signature *signature_of(const char *filename) {
    std::FILE *f = filename ? std::fopen(filename, "rb") : nullptr;
    if (!f) return nullptr;
    std::array<unsigned char, 6> start{};
    const std::size_t got = std::fread(start.data(), 1, start.size(), f);
    std::fclose(f);
    for (const Signature &s : SIGNATURES) {
        if (got >= s.length && std::equal(s.bytes.begin(), s.bytes.begin() + s.length, start.begin()))
            return &s;
    }
    return nullptr;
}

} // namespace

bool is_archive(const char *filename) {
    return signature_of(filename) != nullptr;
}

ArchiveFiles::ArchiveFiles(const char *filename) : archive_(archive_read_new()) {
    if (!archive_) return;
    // A file that no longer starts as an archive has no reader registered, and fails to open.
    if (const Signature *s = signature_of(filename)) {
        s->filter(archive_);
        s->format(archive_);
    }
    archive_read_open_filename(archive_, filename, BLOCK);
}

ArchiveFiles::~ArchiveFiles() {
    if (archive_) archive_read_free(archive_);
    std::free(bytes_);
}

ArchiveFiles::Next ArchiveFiles::next() {
    if (!archive_) return Next::no_memory;
    unpacked_ += size_;
    size_ = 0;
    for (;;) {
        archive_entry *entry = nullptr;
        const int status = archive_read_next_header(archive_, &entry);
        if (status == ARCHIVE_EOF) return Next::end;
        if (status < ARCHIVE_WARN) return Next::damaged;
        if (archive_entry_filetype(entry) == AE_IFREG) return unpack();
    }
}

const char *ArchiveFiles::reason() const {
    const char *text = archive_ ? archive_error_string(archive_) : nullptr;
    return text ? text : "unreadable";
}

ArchiveFiles::Next ArchiveFiles::unpack() {
    // One byte past the bound is the proof that a file is too large.
    const std::size_t limit = ARCHIVE_UNPACKED_BOUND - unpacked_;
    for (;;) {
        if (size_ == capacity_ && !reserve(std::min(std::max(2 * capacity_, BLOCK), limit + 1))) {
            return Next::no_memory;
        }
        const la_ssize_t got = archive_read_data(archive_, bytes_ + size_, capacity_ - size_);
        if (got < 0) return Next::damaged;
        if (got == 0) return Next::file;
        size_ += static_cast<std::size_t>(got);
        if (size_ > limit) return Next::too_large;
    }
}

bool ArchiveFiles::reserve(std::size_t capacity) {
    // From the player's allocator, so that the memory a load takes counts the image too.
    unsigned char *grown = static_cast<unsigned char *>(trmod_calloc(capacity));
    if (!grown) return false;
    if (size_ > 0) std::memcpy(grown, bytes_, size_);
    std::free(bytes_);
    bytes_ = grown;
    capacity_ = capacity;
    return true;
}
