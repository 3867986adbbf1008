// Byte-order aware reading and writing over Allegro packed files.
#include "file_io.h"

#include "byte_order.h"
#include "unpacked_image.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

// pack_fseek takes an int: a longer skip read from a file would wrap to a negative one, which
// Allegro does not survive. It goes in steps instead and, like any skip, stops at the file's end.
int skip_forward(PACKFILE *f, long count) {
    if (count < 0) return EOF;
    while (count > 0) {
        const int step = static_cast<int>(std::min<long>(count, INT_MAX));
        if (pack_fseek(f, step) != 0) return EOF;
        count -= step;
    }
    return 0;
}

} // namespace

PACKFILE *trmod_fopen(const char *filename, const char *mode) {
    if (!filename) return nullptr;
    if (mode[0] == 'r') {
        if (const UnpackedImage *image = UnpackedImage::standing_in_for(filename)) return image->open();
    }
    std::string path(filename);
    // "sounds.dat #THEME": Allegro looks for a file named "sounds.dat " on Linux, so the blanks
    // that end the file-name part go before the object name is looked up.
    const std::string::size_type hash = path.find('#');
    if (hash != std::string::npos) {
        std::string::size_type end = hash;
        while (end > 0 && path[end - 1] == ' ') --end;
        path.erase(end, hash - end);
    }
    return pack_fopen(path.c_str(), mode);
}

int trmod_fclose(PACKFILE *f) {
    return pack_fclose(f);
}

int trmod_fseek(PACKFILE **f, const char *filename, long offset) {
    // Packed files only move forward: reopen and skip from the start.
    if (*f) pack_fclose(*f);
    *f = trmod_fopen(filename, "r");
    if (!*f) return EOF;
    return skip_forward(*f, offset);
}

int trmod_skip(PACKFILE *f, long count) {
    return skip_forward(f, count);
}

long trmod_fread(void *p, long n, PACKFILE *f) {
    return pack_fread(p, n, f);
}

long trmod_fwrite(const void *p, long n, PACKFILE *f) {
    return pack_fwrite(p, n, f);
}

int trmod_getc(PACKFILE *f) {
    return pack_getc(f);
}

int trmod_putc(int c, PACKFILE *f) {
    return pack_putc(c, f);
}

namespace {

// Reads count bytes in file order; false at the first byte that is EOF.
bool read_bytes(PACKFILE *f, unsigned char *b, int count) {
    for (int i = 0; i < count; ++i) {
        const int c = pack_getc(f);
        if (c == EOF) return false;
        b[i] = static_cast<unsigned char>(c);
    }
    return true;
}

// Writes the low count bytes of value, least significant first; false at the first mismatch.
bool write_intel(PACKFILE *f, unsigned long value, int count) {
    for (int i = 0; i < count; ++i) {
        const int byte = static_cast<int>((value >> (8 * i)) & 0xFF);
        if (pack_putc(byte, f) != byte) return false;
    }
    return true;
}

} // namespace

int trmod_mgetw(PACKFILE *f) {
    unsigned char b[2];
    return read_bytes(f, b, 2) ? be16(b) : EOF;
}

int trmod_igetw(PACKFILE *f) {
    unsigned char b[2];
    return read_bytes(f, b, 2) ? le16(b) : EOF;
}

long trmod_mgetl(PACKFILE *f) {
    unsigned char b[4];
    return read_bytes(f, b, 4) ? static_cast<long>(static_cast<std::int32_t>(be32(b))) : EOF;
}

long trmod_igetl(PACKFILE *f) {
    unsigned char b[4];
    return read_bytes(f, b, 4) ? static_cast<long>(static_cast<std::int32_t>(le32(b))) : EOF;
}

int trmod_iputw(int w, PACKFILE *f) {
    return write_intel(f, static_cast<unsigned long>(w), 2) ? w : EOF;
}

long trmod_iputl(long l, PACKFILE *f) {
    return write_intel(f, static_cast<unsigned long>(l), 4) ? l : EOF;
}
