/*
 * One temporary file, made on the first call and unlinked at exit, is rewritten in place for every
 * input, so each run of a target opens the same path.
 */
#include "fuzz_input.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct InputFile {
    char path[32] = "/tmp/trmod-fuzz-XXXXXX";
    int fd = -1;

    InputFile() {
        if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) std::abort();
        fd = mkstemp(path);
        if (fd < 0) std::abort();
    }
    ~InputFile() { unlink(path); }
};

} // namespace

const char *input_as_file(const std::uint8_t *data, std::size_t size) {
    static InputFile file;
    // Truncating first drops the tail a longer earlier input left; a short write aborts.
    if (ftruncate(file.fd, 0) != 0 || pwrite(file.fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    return file.path;
}
