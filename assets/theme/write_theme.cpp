// Writes the title theme as an XM file and prints its nominal playing time in seconds, which the
// build's check compares with what another player measures.
#include "theme/theme.h"

#include <cstdio>
#include <fstream>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.xm\n", argv[0]);
        return 2;
    }
    const xm::Module module = compose_theme();
    const std::vector<std::uint8_t> image = xm::write_module(module);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%.3f\n", xm::nominal_seconds(module));
    return 0;
}
