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

// The bytes a file's start is compared with.
using Start = std::array<unsigned char, 10>;

// "BZh" alone is three letters that a module's title may begin with: a bzip2 stream goes on with
// its block size, 1 to 9, and the magic number of a block or of the stream's end.
bool bzip2_goes_on(const Start &start) {
    static constexpr unsigned char BLOCK_MAGIC[6] = {0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
    static constexpr unsigned char END_MAGIC[6] = {0x17, 0x72, 0x45, 0x38, 0x50, 0x90};
    return start[3] >= '1' && start[3] <= '9' &&
           (std::equal(BLOCK_MAGIC, BLOCK_MAGIC + 6, start.begin() + 4) ||
            std::equal(END_MAGIC, END_MAGIC + 6, start.begin() + 4));
}

// How each kind starts, and what libarchive needs to read it: a compressed file holds one stream of
// bytes (libarchive's "raw" format), a zip holds files.
struct Signature {
    Start bytes;
    std::size_t fixed;              // how many of bytes the file starts with
    std::size_t needed;             // how many bytes the checks look at
    bool (*goes_on)(const Start &); // a further check of the start, or null
    int (*filter)(archive *);
    int (*format)(archive *);
};

const Signature SIGNATURES[] = {
    {{0x1F, 0x8B}, 2, 2, nullptr, archive_read_support_filter_gzip, archive_read_support_format_raw},
    {{'B', 'Z', 'h'},
     3,
     10,
     bzip2_goes_on,
     archive_read_support_filter_bzip2,
     archive_read_support_format_raw},
    {{0xFD, '7', 'z', 'X', 'Z', 0x00},
     6,
     6,
     nullptr,
     archive_read_support_filter_xz,
     archive_read_support_format_raw},
    {{'P', 'K', 3, 4}, 4, 4, nullptr, archive_read_support_filter_none, archive_read_support_format_zip},
};

const Signature *signature_of(const char *filename) {
    std::FILE *f = filename ? std::fopen(filename, "rb") : nullptr;
    if (!f) return nullptr;
    Start start{};
    const std::size_t got = std::fread(start.data(), 1, start.size(), f);
    std::fclose(f);
    for (const Signature &s : SIGNATURES) {
        if (got < s.needed || !std::equal(s.bytes.begin(), s.bytes.begin() + s.fixed, start.begin()))
            continue;
        if (!s.goes_on || s.goes_on(start)) return &s;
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
