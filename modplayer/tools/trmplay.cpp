// trmplay: the TRMOD player from the command line.
#include "trmod.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char USAGE[] =
    "Usage: trmplay --info FILE\n"
    "       trmplay --help\n"
    "\n"
    "  --info FILE  print what the player reads from a module, one \"key: value\" line each:\n"
    "               format, title, channels, patterns, orders, samples, instruments.\n"
    "               FILE may name an object inside an Allegro datafile: \"music.dat#SONG\".\n"
    "  --help       print this text.\n"
    "\n"
    "Old 15-sample MOD files, which carry no signature, are recognised too.\n"
    "A file that is not a module is reported on standard error, with exit status 1.\n";

// The title as stored, up to its first zero byte.
void print_title(const TRMOD_INFO &info) {
    std::printf("title: %.*s\n", static_cast<int>(strnlen(info.name, sizeof info.name)), info.name);
}

int print_info(const char *filename) {
    TRMOD_INFO info{};
    if (get_mod_info(filename, &info) != 1) {
        std::fprintf(stderr, "trmplay: %s\n", trmod_error);
        return 1;
    }
    TRMOD *module = load_mod(filename);
    if (!module) {
        std::fprintf(stderr, "trmplay: %s\n", trmod_error);
        return 1;
    }
    std::printf("format: %.*s\n", static_cast<int>(strnlen(info.type_name, sizeof info.type_name)),
                info.type_name);
    print_title(info);
    std::printf("channels: %d\n", module->no_chn);
    std::printf("patterns: %d\n", module->no_pat);
    std::printf("orders: %d\n", module->no_trk);
    std::printf("samples: %d\n", module->no_sample);
    std::printf("instruments: %d\n", module->no_instrument);
    destroy_mod(module);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc != 3 || std::strcmp(argv[1], "--info") != 0) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
        std::fprintf(stderr, "trmplay: %s\n", allegro_error);
        return 1;
    }
    // Someone who names an old file wants it read, signature or not.
    enable_m15 = -1;
    return print_info(argv[2]);
}
END_OF_MAIN()
