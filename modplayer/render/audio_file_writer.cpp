#include "audio_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace trmod_render {

namespace {

constexpr int CHANNELS = 2;
constexpr std::uint32_t HEADER_BYTES = 44;
constexpr std::uint32_t FRAME_BYTES = 4;
// The largest data chunk whose RIFF size still fits 32 bits, in whole frames.
constexpr std::uint32_t MAX_DATA_BYTES = (0xFFFFFFFFu - (HEADER_BYTES - 8)) / FRAME_BYTES * FRAME_BYTES;

struct Extension {
    const char *suffix;
    Container container;
};

const Extension EXTENSIONS[] = {
    {".flac", Container::flac},
    {".ogg", Container::ogg_vorbis},
    {".oga", Container::ogg_vorbis},
};

int sndfile_format(Container container) {
    switch (container) {
    case Container::flac:
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case Container::ogg_vorbis:
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case Container::wav:
        break;
    }
    return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
}

void put16(unsigned char *p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char *p, std::uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// The canonical PCM header of a WAV of unknown length, for an output that cannot seek back.
bool write_stream_header(int fd, int rate) {
    unsigned char h[HEADER_BYTES];
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, MAX_DATA_BYTES + (HEADER_BYTES - 8));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16); // PCM format chunk size
    put16(h + 20, 1);  // PCM
    put16(h + 22, CHANNELS);
    put32(h + 24, static_cast<std::uint32_t>(rate));
    put32(h + 28, static_cast<std::uint32_t>(rate) * FRAME_BYTES);
    put16(h + 32, FRAME_BYTES);
    put16(h + 34, 16); // bits per sample
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, MAX_DATA_BYTES);
    return ::write(fd, h, HEADER_BYTES) == static_cast<ssize_t>(HEADER_BYTES);
}

} // namespace

Container container_for(const char *path) {
    const std::size_t length = std::strlen(path);
    for (const Extension &e : EXTENSIONS) {
        const std::size_t n = std::strlen(e.suffix);
        if (length > n && strcasecmp(path + length - n, e.suffix) == 0) return e.container;
    }
    return Container::wav;
}

AudioFileWriter::~AudioFileWriter() {
    close();
}

bool AudioFileWriter::open(const char *path, int rate) {
    close();
    const bool to_stdout = std::strcmp(path, "-") == 0;
    if (to_stdout) {
        // The frames go to the descriptor: whatever the program printed comes first.
        std::fflush(stdout);
        fd_ = STDOUT_FILENO;
    } else {
        fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) return false;
    }
    failed_ = false;
    const Container container = container_for(path);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = CHANNELS;
    info.format = sndfile_format(container);
    if (container == Container::wav && lseek(fd_, 0, SEEK_CUR) == -1) {
        // Our header, then the frames as libsndfile writes them into a WAV.
        if (!write_stream_header(fd_, rate)) {
            close();
            return false;
        }
        info.format = SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
    }
    // The descriptor stays ours to close: libsndfile never closes standard output.
    file_ = sf_open_fd(fd_, SFM_WRITE, &info, SF_FALSE);
    if (!file_) close();
    return file_ != nullptr;
}

bool AudioFileWriter::write(const std::int16_t *frames, std::size_t count) {
    if (!file_ || failed_) return false;
    const sf_count_t n = static_cast<sf_count_t>(count);
    if (sf_writef_short(file_, frames, n) != n) failed_ = true;
    return !failed_;
}

bool AudioFileWriter::close() {
    if (fd_ < 0) return false;
    bool ok = file_ != nullptr && !failed_;
    if (file_) ok = sf_close(file_) == 0 && ok;
    file_ = nullptr;
    if (fd_ != STDOUT_FILENO) ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    return ok;
}

} // namespace trmod_render
