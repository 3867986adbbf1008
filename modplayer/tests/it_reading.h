// Reads IT bytes written by the tests through a file, as the reader reads modules.
#ifndef TRMOD_TESTS_IT_READING_H
#define TRMOD_TESTS_IT_READING_H

#include "it_file.h"

#include <cstdint>
#include <string>
#include <vector>

struct ItRead {
    bool ok;
    std::string error;
    ItModule it;
};

// The image at window_start of the bytes (an Unreal package holds it further in).
ItRead read_it_bytes(const std::vector<std::uint8_t> &bytes, long long window_start = 0);

#endif
