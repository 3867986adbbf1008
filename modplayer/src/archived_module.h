// The module inside a compressed file or an archive: the first of its files that a format claims,
// read by that format's loader as though it were the archive's own file.
#ifndef TRMOD_ARCHIVED_MODULE_H
#define TRMOD_ARCHIVED_MODULE_H

#include "formats.h"

#include <functional>

enum class ArchiveSearch { found, no_module, failed };

// Calls use(format, start) with the module's format and the start of its image while the module
// stands in for `filename` (see unpacked_image.h). `failed` when the archive is damaged, unpacks
// to more than its bound or memory runs out, with the message in trmod_error.
ArchiveSearch use_archived_module(const char *filename,
                                  const std::function<void(const ModuleFormat &, long long start)> &use);

#endif
