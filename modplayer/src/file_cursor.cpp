#include "file_cursor.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned long long READ_CHUNK = 1 << 16;

} // namespace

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
    // An empty read may come with a null buffer (the data of an empty vector).
    if (n <= 0) return 0;
    std::memset(p, 0, n);
    const long got = f_ ? trmod_fread(p, n, f_) : 0;
    pos_ += n;
    return got < 0 ? 0 : got;
}

std::vector<unsigned char> FileCursor::read_up_to(long long offset, unsigned long long n) {
    std::vector<unsigned char> raw;
    if (!seek(offset)) return raw;
    while (raw.size() < n) {
        const long chunk = static_cast<long>(std::min<unsigned long long>(READ_CHUNK, n - raw.size()));
        const std::size_t at = raw.size();
        raw.resize(at + chunk);
        const long got = read(raw.data() + at, chunk);
        raw.resize(at + got);
        if (got < chunk) break;
    }
    return raw;
}
