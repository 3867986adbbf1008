// The loaders' one way of reading a file: a position in a window of it (a plain module file, the
// module image inside an Unreal package, or a datafile object), where every read past the end gives
// zeros and raises a flag instead of failing, so that a damaged file loads as far as it holds.
#ifndef TRMOD_MODULE_READER_H
#define TRMOD_MODULE_READER_H

#include <allegro.h>

#include <cstdint>
#include <vector>

class ModuleReader {
  public:
    // Opens the file and stands at window_start, which is offset 0 from then on.
    explicit ModuleReader(const char *filename, long long window_start = 0);
    // Reads a stream that the caller opened and closes: forward only, from where it stands.
    explicit ModuleReader(PACKFILE *stream);
    ~ModuleReader();
    ModuleReader(const ModuleReader &) = delete;
    ModuleReader &operator=(const ModuleReader &) = delete;

    bool is_open() const { return f_ != nullptr; }
    // Moves to an offset of the window. Packed files only move forward, so a step back opens the file
    // again; false when that fails (or the stream is borrowed), and the reader is closed then.
    bool seek(long long offset);
    void skip(long long count) { seek(pos_ + count); }
    long long tell() const { return pos_; }
    // True once a read went past the end of the file; a seek starts afresh.
    bool past_end() const { return past_end_; }

    // getc for the cell readers: the next byte, 0 past the end.
    int byte();
    std::uint16_t le16();
    std::uint32_t le32();
    std::uint16_t be16();
    std::uint32_t be32();
    // Reads n bytes into p; those past the end read as zeros. Returns the bytes the file held.
    long read(void *p, long n);
    // Up to n bytes from here on, as many as the file holds: a count beyond the file (a damaged header)
    // never makes the caller allocate more than the file has.
    std::vector<unsigned char> read_up_to(unsigned long long n);

  private:
    // The next N bytes put together by one of the byte-order helpers.
    template <int N, typename T> T decoded(T (*decode)(const unsigned char *)) {
        unsigned char b[N];
        read(b, N);
        return decode(b);
    }

    const char *name_;
    long long window_start_;
    PACKFILE *f_;
    bool owned_;
    long long pos_ = 0;
    bool past_end_ = false;
};

#endif
