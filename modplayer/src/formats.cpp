#include "formats.h"

#include "archive_file.h"
#include "archived_module.h"
#include "error.h"
#include "file_io.h"
#include "load_it.h"
#include "load_mod.h"
#include "load_s3m.h"
#include "load_trm.h"
#include "load_xm.h"

#include <functional>

namespace {

// Detectors answer 1 for their format, -1 for another and 0 for a file that does not open.
template <int (*detect)(const char *)> long long plain(const char *filename) {
    return detect(filename) == 1 ? 0 : -1;
}

// Unreal package detectors answer the image's offset, which is never 0 in a package.
template <int (*detect)(const char *)> long long in_package(const char *filename) {
    const int at = detect(filename);
    return at > 0 ? at : -1;
}

long long find_m15(const char *filename) {
    return enable_m15 == -1 && detect_m15(filename) == 1 ? 0 : -1;
}

// The TRM reader takes an open stream, so that datafile objects share it.
TRMOD *load_trm_file(const char *filename, long long) {
    PACKFILE *f = trmod_fopen(filename, "rb");
    if (!f) {
        trmod_set_error("Unable to open %s", filename);
        return nullptr;
    }
    TRMOD *j = load_trm(f);
    trmod_fclose(f);
    return j;
}

int trm_file_info(const char *filename, long long, TRMOD_INFO *info) {
    PACKFILE *f = trmod_fopen(filename, "rb");
    if (!f) {
        trmod_set_error("Unable to open %s", filename);
        return -1;
    }
    const int result = get_trm_info(f, info);
    trmod_fclose(f);
    return result;
}

template <TRMOD *(*load)(const char *, int)> TRMOD *at_offset(const char *filename, long long start) {
    return load(filename, static_cast<int>(start));
}

template <int (*info)(const char *, int, TRMOD_INFO *)>
int info_at_offset(const char *filename, long long start, TRMOD_INFO *out) {
    return info(filename, static_cast<int>(start), out);
}

template <int NO_INST> TRMOD *mod_loader(const char *filename, long long) {
    return load_m(filename, NO_INST);
}

template <int NO_INST> int mod_info(const char *filename, long long, TRMOD_INFO *out) {
    return get_m_info(filename, NO_INST, out);
}

} // namespace

const std::array<ModuleFormat, 9> module_formats = {{
    {"TRM", plain<detect_trm>, load_trm_file, trm_file_info},
    {"IT", plain<detect_it>, at_offset<load_it>, info_at_offset<get_it_info>},
    {"XM", plain<detect_xm>, at_offset<load_xm>, info_at_offset<get_xm_info>},
    {"S3M", plain<detect_s3m>, at_offset<load_s3m>, info_at_offset<get_s3m_info>},
    {"MOD (31 Samples)", plain<detect_m31>, mod_loader<31>, mod_info<31>},
    {"Unreal IT (UMX)", in_package<detect_unreal_it>, at_offset<load_it>, info_at_offset<get_it_info>},
    {"Unreal XM (UMX)", in_package<detect_unreal_xm>, at_offset<load_xm>, info_at_offset<get_xm_info>},
    {"Unreal S3M (UMX)", in_package<detect_unreal_s3m>, at_offset<load_s3m>, info_at_offset<get_s3m_info>},
    // Only when 15-sample detection is switched on.
    {"MOD (15 Samples)", find_m15, mod_loader<15>, mod_info<15>},
}};

const ModuleFormat *find_module_format(const char *filename, long long &start) {
    for (const ModuleFormat &format : module_formats) {
        start = format.find(filename);
        if (start >= 0) return &format;
    }
    return nullptr;
}

namespace {

// Calls use(format, start) on the module of the file, or on the module inside it when the file is
// a compressed file or an archive; sets the message when there is none.
void use_module(const char *filename, const std::function<void(const ModuleFormat &, long long start)> &use) {
    ArchiveSearch search = ArchiveSearch::no_module;
    long long start = 0;
    if (is_archive(filename)) {
        search = use_archived_module(filename, use);
    } else if (const ModuleFormat *format = find_module_format(filename, start)) {
        use(*format, start);
        search = ArchiveSearch::found;
    }
    if (search == ArchiveSearch::no_module) trmod_set_error("Unsupported MOD type or unable to open file");
}

} // namespace

TRMOD *load_mod(const char *filename) {
    TRMOD *j = nullptr;
    use_module(filename,
               [&](const ModuleFormat &format, long long start) { j = format.load(filename, start); });
    return j;
}

int get_mod_info(const char *filename, TRMOD_INFO *info) {
    if (!info) return -1;
    int result = -1;
    use_module(filename, [&](const ModuleFormat &format, long long start) {
        result = format.info(filename, start, info);
    });
    return result;
}
