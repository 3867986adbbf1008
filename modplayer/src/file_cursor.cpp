#include "file_cursor.h"

#include <cstring>

bool FileCursor::seek(long long offset) {
    if (!f_) return false;
    if (offset >= pos_) {
        // Past the end of the file the skip stops there; later reads then give zeros.
        trmod_skip(f_, static_cast<long>(offset - pos_));
    } else {
        trmod_fseek(&f_, name_, static_cast<long>(offset));
    }
    pos_ = offset;
    return f_ != nullptr;
}

long FileCursor::read(void *p, long n) {
    std::memset(p, 0, n);
    const long got = f_ ? trmod_fread(p, n, f_) : 0;
    pos_ += n;
    return got < 0 ? 0 : got;
}
