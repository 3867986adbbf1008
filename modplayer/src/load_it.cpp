// Impulse Tracker files: the identification and the song title at the start of the image.
#include "load_it.h"

#include "load_failure.h"
#include "module_reader.h"
#include "module_header.h"
#include "unreal_package.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char IT_ID[] = "IMPM";
constexpr int ID_SIZE = 4;
constexpr int TITLE_SIZE = 26; // right after the identification

} // namespace

int detect_it(const char *filename) {
    return detect_module_id(filename, 0, IT_ID, ID_SIZE);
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
    ModuleReader in(filename, start_offset);
    // Reported as the other loaders do, rather than leaving an older failure's text behind.
    if (!in.is_open()) return l.unable_to_open();
    if (!l.start()) return nullptr;
    in.skip(ID_SIZE);
    in.read(l.j->name, TITLE_SIZE);
    std::printf("%s\n", l.j->name);
    return l.fail("IT support is not completed yet. Wait a few more versions");
}
