/*
 * Walks the archive's files in order and hands the first one a format recognises to use(), with
 * the unpacked bytes standing in for the archive's own name while detection and use() run. An
 * archive with no recognised file gives no_module; any failure to unpack stops the search and sets
 * trmod_error.
 */
#include "archived_module.h"

#include "archive_file.h"
#include "error.h"
#include "unpacked_image.h"

ArchiveSearch use_archived_module(const char *filename,
                                  const std::function<void(const ModuleFormat &, long long start)> &use) {
    ArchiveFiles files(filename);
    for (;;) {
        switch (files.next()) {
        case ArchiveFiles::Next::file: {
            // The image lasts only for this case block, so use() runs while it stands in for
            // filename, and it is gone before the next file is unpacked.
            const UnpackedImage image(filename, files.bytes(), files.size());
            long long start = 0;
            if (const ModuleFormat *format = find_module_format(filename, start)) {
                use(*format, start);
                return ArchiveSearch::found;
            }
            // No format claimed this file, so the loop unpacks the next one.
            break;
        }
        case ArchiveFiles::Next::end:
            return ArchiveSearch::no_module;
        case ArchiveFiles::Next::damaged:
            trmod_set_error("Damaged archive: %s", files.reason());
            return ArchiveSearch::failed;
        case ArchiveFiles::Next::too_large:
            // Shifting by 20 turns the byte bound into megabytes: 64 << 20 reports as 64.
            trmod_set_error("Archive too large: more than %zu MB unpacked", ARCHIVE_UNPACKED_BOUND >> 20);
            return ArchiveSearch::failed;
        case ArchiveFiles::Next::no_memory:
            trmod_set_error("Unable to allocate enough memory for the unpacked module");
            return ArchiveSearch::failed;
        }
    }
}
