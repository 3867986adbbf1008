// RIFF WAVE output: a 44-byte header with PCM format, then little-endian 16-bit stereo frames.
#include "renderer.h"

#include <algorithm>
#include <cstring>

namespace trmod_render {

namespace {

constexpr std::uint32_t HEADER_BYTES = 44;
constexpr std::uint32_t FRAME_BYTES = 4;
// The largest data chunk whose RIFF size still fits 32 bits, in whole frames: what a reader of a
// pipe, which cannot be fixed up afterwards, takes as "until the end of the stream".
constexpr std::uint32_t MAX_DATA_BYTES = (0xFFFFFFFFu - (HEADER_BYTES - 8)) / FRAME_BYTES * FRAME_BYTES;

void put16(unsigned char *p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char *p, std::uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

} // namespace

WavWriter::~WavWriter() {
    close();
}

bool WavWriter::open(const char *path, int rate) {
    close();
    is_stdout_ = std::strcmp(path, "-") == 0;
    file_ = is_stdout_ ? stdout : std::fopen(path, "wb");
    if (!file_) return false;
    rate_ = rate;
    data_bytes_ = 0;
    failed_ = false;
    seekable_ = std::fseek(file_, 0, SEEK_CUR) == 0;
    return write_header(seekable_ ? 0 : MAX_DATA_BYTES);
}

bool WavWriter::write(const std::int16_t *frames, std::size_t count) {
    if (!file_ || failed_) return false;
    constexpr std::size_t CHUNK = 4096;
    unsigned char bytes[CHUNK * FRAME_BYTES];
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(CHUNK, count - done);
        for (std::size_t i = 0; i < 2 * n; ++i) {
            put16(bytes + 2 * i, static_cast<std::uint16_t>(frames[2 * done + i]));
        }
        if (std::fwrite(bytes, FRAME_BYTES, n, file_) != n) {
            failed_ = true;
            return false;
        }
        done += n;
    }
    data_bytes_ += static_cast<std::uint64_t>(count) * FRAME_BYTES;
    return true;
}

bool WavWriter::close() {
    if (!file_) return false;
    bool ok = !failed_;
    if (ok && seekable_) {
        ok = std::fseek(file_, 0, SEEK_SET) == 0 &&
             write_header(static_cast<std::uint32_t>(std::min<std::uint64_t>(data_bytes_, MAX_DATA_BYTES)));
    }
    ok = std::fflush(file_) == 0 && ok;
    if (!is_stdout_) ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

bool WavWriter::write_header(std::uint32_t data_bytes) {
    unsigned char h[HEADER_BYTES];
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, data_bytes + (HEADER_BYTES - 8));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16); // PCM format chunk size
    put16(h + 20, 1);  // PCM
    put16(h + 22, 2);  // channels
    put32(h + 24, static_cast<std::uint32_t>(rate_));
    put32(h + 28, static_cast<std::uint32_t>(rate_) * FRAME_BYTES);
    put16(h + 32, FRAME_BYTES);
    put16(h + 34, 16); // bits per sample
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data_bytes);
    if (std::fwrite(h, 1, HEADER_BYTES, file_) != HEADER_BYTES) failed_ = true;
    return !failed_;
}

} // namespace trmod_render
