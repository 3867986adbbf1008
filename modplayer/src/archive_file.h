// Compressed files and archives that modules are kept in: a gzip, bzip2 or xz file around one
// module, or a zip holding modules among other files. libarchive unpacks them; this file recognises
// them by their first bytes and unpacks their files one at a time into memory, within a bound.
#ifndef TRMOD_ARCHIVE_FILE_H
#define TRMOD_ARCHIVE_FILE_H

#include <cstddef>

struct archive;

// What an archive may unpack to, its files together, up to and including the module: well above
// the largest modules, whose samples are what takes room, and small enough that the image and the
// module loaded from it stay within the memory that any one load may take.
constexpr std::size_t ARCHIVE_UNPACKED_BOUND = std::size_t{64} << 20;

// True when the file starts as a gzip, bzip2, xz or zip file does; false too when it does not open.
bool is_archive(const char *filename);

class ArchiveFiles {
  public:
    // Opens the archive; a failure shows at the first next().
    explicit ArchiveFiles(const char *filename);
    ~ArchiveFiles();
    ArchiveFiles(const ArchiveFiles &) = delete;
    ArchiveFiles &operator=(const ArchiveFiles &) = delete;

    enum class Next { file, end, damaged, too_large, no_memory };
    // Unpacks the next regular file (directories and links pass by) into bytes(): `file` when one
    // was unpacked, `end` after the last; `damaged` with libarchive's reason in reason().
    Next next();
    const unsigned char *bytes() const { return bytes_; }
    std::size_t size() const { return size_; }
    const char *reason() const;

  private:
    Next unpack();
    bool reserve(std::size_t capacity);

    archive *archive_;
    unsigned char *bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t unpacked_ = 0; // by the files before this one
};

#endif
