// Impulse Tracker files: the identification and the song title at the start of the image.
#include "load_it.h"

#include "file_io.h"
#include "load_failure.h"
#include "load_mod.h"
#include "module_title.h"
#include "unreal_package.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char IT_ID[] = "IMPM";
constexpr int ID_SIZE = 4;
constexpr int TITLE_SIZE = 26; // right after the identification

} // namespace

int detect_it(const char *filename) {
    PACKFILE *f = trmod_fopen(filename, "rb");
    if (!f) return 0;
    char id[ID_SIZE] = {};
    const long got = trmod_fread(id, ID_SIZE, f);
    trmod_fclose(f);
    return got == ID_SIZE && std::memcmp(id, IT_ID, ID_SIZE) == 0 ? 1 : -1;
}

int detect_unreal_it(const char *filename) {
    return find_unreal_image(filename, IT_ID, ID_SIZE, 0);
}

int get_it_info(const char *filename, int start_offset, TRMOD_INFO *info) {
    info->type = start_offset == 0 ? 5 : 9;
    std::strcpy(info->type_name, start_offset == 0 ? "IT" : "Unreal IT (UMX)");
    return read_module_title(filename, static_cast<long>(start_offset) + ID_SIZE, info->name, TITLE_SIZE);
}

TRMOD *load_it(const char *filename, int start_offset) {
    LoadFailure l(filename);
    PACKFILE *f = trmod_fopen(filename, "rb");
    // Reported as the other loaders do, rather than leaving an older failure's text behind.
    if (!f) return l.unable_to_open();
    l.j = static_cast<TRMOD *>(trmod_calloc(sizeof(TRMOD)));
    if (!l.j) {
        trmod_fclose(f);
        return l.fail("Unable to allocate enough memory for TRMOD structure");
    }
    trmod_skip(f, static_cast<long>(start_offset) + ID_SIZE);
    trmod_fread(l.j->name, TITLE_SIZE, f);
    trmod_fclose(f);
    std::printf("%s\n", l.j->name);
    return l.fail("IT support is not completed yet. Wait a few more versions");
}
