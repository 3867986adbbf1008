#include "unreal_package.h"

#include "file_io.h"

#include <cstring>
#include <vector>

namespace {

constexpr unsigned char UNREAL_SIGNATURE[4] = {0xC1, 0x83, 0x2A, 0x9E};
// The text is looked for at offsets 4 to 503.
constexpr int WINDOWS = 500;

} // namespace

int find_unreal_image(const char *filename, const char *id, int size, int id_offset) {
    PACKFILE *f = trmod_fopen(filename, "rb");
    if (!f) return 0;
    unsigned char signature[4] = {};
    int result = -1;
    if (trmod_fread(signature, 4, f) == 4 && std::memcmp(signature, UNREAL_SIGNATURE, 4) == 0) {
        // A window of the text's size slides one byte at a time.
        std::vector<unsigned char> window(size);
        bool full = trmod_fread(window.data(), size, f) == size;
        for (int w = 0; full && w < WINDOWS; ++w) {
            if (std::memcmp(window.data(), id, size) == 0) {
                result = 4 + w - id_offset;
                break;
            }
            std::memmove(window.data(), window.data() + 1, size - 1);
            const int next = trmod_getc(f);
            full = next != EOF;
            window[size - 1] = static_cast<unsigned char>(next);
        }
    }
    trmod_fclose(f);
    return result;
}
