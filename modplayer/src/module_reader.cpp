#include "module_reader.h"

#include "byte_order.h"
#include "file_io.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned long long READ_CHUNK = 1 << 16;

} // namespace

ModuleReader::ModuleReader(const char *filename, long long window_start)
    : name_(filename), window_start_(window_start), f_(trmod_fopen(filename, "rb")), owned_(true) {
    // Past the end of the file the skip stops there; reads then give zeros.
    if (f_) trmod_skip(f_, static_cast<long>(window_start));
}

ModuleReader::ModuleReader(PACKFILE *stream) : name_(nullptr), window_start_(0), f_(stream), owned_(false) {}

ModuleReader::~ModuleReader() {
    if (f_ && owned_) trmod_fclose(f_);
}

bool ModuleReader::seek(long long offset) {
    if (!f_) return false;
    past_end_ = false;
    if (offset >= pos_) {
        trmod_skip(f_, static_cast<long>(offset - pos_));
    } else if (owned_) {
        trmod_fseek(&f_, name_, static_cast<long>(window_start_ + offset));
    } else {
        // A borrowed stream cannot go back: the reader lets go of it and reads zeros from then on.
        f_ = nullptr;
    }
    pos_ = offset;
    return f_ != nullptr;
}

int ModuleReader::byte() {
    unsigned char b = 0;
    read(&b, 1);
    return b;
}

std::uint16_t ModuleReader::le16() {
    return decoded<2>(::le16);
}

std::uint32_t ModuleReader::le32() {
    return decoded<4>(::le32);
}

std::uint16_t ModuleReader::be16() {
    return decoded<2>(::be16);
}

std::uint32_t ModuleReader::be32() {
    return decoded<4>(::be32);
}

long ModuleReader::read(void *p, long n) {
    // An empty read may come with a null buffer (the data of an empty vector).
    if (n <= 0) return 0;
    std::memset(p, 0, n);
    long got = 0;
    if (f_ && n == 1) {
        // The cell readers go a byte at a time: getc is the short way for those.
        const int c = trmod_getc(f_);
        if (c != EOF) {
            *static_cast<unsigned char *>(p) = static_cast<unsigned char>(c);
            got = 1;
        }
    } else if (f_) {
        got = std::max(0L, trmod_fread(p, n, f_));
    }
    pos_ += n;
    if (got < n) past_end_ = true;
    return got;
}

std::vector<unsigned char> ModuleReader::read_up_to(unsigned long long n) {
    std::vector<unsigned char> raw;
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
