/*
 * Serves bytes in memory through Allegro's packed-file vtable. open_memory_file hands a new Cursor
 * to pack_fopen_vtable as userdata, each callback reads or moves that cursor, and fclose deletes
 * it. Reads stop at size; writes always fail.
 */
#include "memory_file.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Every callback keeps at within 0..size, so size - at never wraps.
struct Cursor {
    const unsigned char *bytes;
    std::size_t size;
    std::size_t at;
};

Cursor &cursor(void *userdata) {
    return *static_cast<Cursor *>(userdata);
}

int memory_fclose(void *userdata) {
    delete &cursor(userdata);
    return 0;
}

int memory_getc(void *userdata) {
    Cursor &c = cursor(userdata);
    return c.at < c.size ? c.bytes[c.at++] : EOF;
}

// Allegro's readers push back the byte they just read: a step back gives it again.
int memory_ungetc(int ch, void *userdata) {
    Cursor &c = cursor(userdata);
    if (c.at == 0) return EOF;
    --c.at;
    return ch;
}

long memory_fread(void *p, long n, void *userdata) {
    Cursor &c = cursor(userdata);
    // A negative n copies nothing; n = 10 with 4 bytes left copies 4.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(n, 0L)), c.size - c.at);
    // An empty image may have no bytes at all to copy from.
    if (count > 0) std::memcpy(p, c.bytes + c.at, count);
    c.at += count;
    return static_cast<long>(count);
}

int memory_putc(int, void *) {
    return EOF;
}

long memory_fwrite(const void *, long, void *) {
    return 0;
}

int memory_fseek(void *userdata, int offset) {
    Cursor &c = cursor(userdata);
    if (offset < 0) return EOF;
    const std::size_t step = static_cast<std::size_t>(offset);
    // Comparing against size - at, not at + step, cannot overflow. With size 100, at 90 and offset
    // 20, at becomes 100 and EOF is returned.
    const bool within = step <= c.size - c.at;
    c.at = within ? c.at + step : c.size;
    return within ? 0 : EOF;
}

int memory_feof(void *userdata) {
    const Cursor &c = cursor(userdata);
    return c.at >= c.size;
}

int memory_ferror(void *) {
    return 0;
}

const PACKFILE_VTABLE MEMORY_VTABLE = {
    memory_fclose, memory_getc,  memory_ungetc, memory_fread,  memory_putc,
    memory_fwrite, memory_fseek, memory_feof,   memory_ferror,
};

} // namespace

PACKFILE *open_memory_file(const unsigned char *bytes, std::size_t size) {
    Cursor *c = new (std::nothrow) Cursor{bytes, size, 0};
    if (!c) return nullptr;
    PACKFILE *f = pack_fopen_vtable(&MEMORY_VTABLE, c);
    // No fclose will run for a failed open, so the cursor is freed here.
    if (!f) delete c;
    return f;
}
