#include "unreal_package.h"

#include "module_reader.h"

#include <cstring>
#include <vector>

namespace {

constexpr unsigned char UNREAL_SIGNATURE[4] = {0xC1, 0x83, 0x2A, 0x9E};
// The text is looked for at offsets 4 to 503.
constexpr int WINDOWS = 500;

} // namespace

int find_unreal_image(const char *filename, const char *id, int size, int id_offset) {
    ModuleReader in(filename);
    if (!in.is_open()) return 0;
    unsigned char signature[4] = {};
    if (in.read(signature, 4) != 4 || std::memcmp(signature, UNREAL_SIGNATURE, 4) != 0) return -1;
    // A window of the text's size slides one byte at a time.
    std::vector<unsigned char> window(size);
    bool full = in.read(window.data(), size) == size;
    for (int w = 0; full && w < WINDOWS; ++w) {
        if (std::memcmp(window.data(), id, size) == 0) return 4 + w - id_offset;
        std::memmove(window.data(), window.data() + 1, size - 1);
        window[size - 1] = static_cast<unsigned char>(in.byte());
        full = !in.past_end();
    }
    return -1;
}
