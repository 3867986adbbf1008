// Little-endian values and fixed-width texts appended to a file being built, for the writers of
// module files in the tests.
#ifndef TRMOD_TESTS_BYTE_WRITER_H
#define TRMOD_TESTS_BYTE_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

inline void put8(std::vector<std::uint8_t> &out, int v) {
    out.push_back(static_cast<std::uint8_t>(v));
}

inline void put16(std::vector<std::uint8_t> &out, int v) {
    put8(out, v);
    put8(out, v >> 8);
}

inline void put32(std::vector<std::uint8_t> &out, unsigned long v) {
    put16(out, static_cast<int>(v & 0xFFFF));
    put16(out, static_cast<int>(v >> 16));
}

// The text cut or padded with zeros to `width` bytes.
inline void put_text(std::vector<std::uint8_t> &out, const std::string &text, std::size_t width) {
    for (std::size_t n = 0; n < width; ++n) put8(out, n < text.size() ? text[n] : 0);
}

#endif
