// A read position in a module file that reaches any absolute offset: forward by skipping, backward
// by reopening the file, since packed files only move forward.
#ifndef TRMOD_FILE_CURSOR_H
#define TRMOD_FILE_CURSOR_H

#include "file_io.h"

#include <vector>

class FileCursor {
  public:
    explicit FileCursor(const char *filename) : name_(filename), f_(trmod_fopen(filename, "rb")) {}
    ~FileCursor() {
        if (f_) trmod_fclose(f_);
    }
    FileCursor(const FileCursor &) = delete;
    FileCursor &operator=(const FileCursor &) = delete;

    bool is_open() const { return f_ != nullptr; }
    PACKFILE *file() const { return f_; }
    // False when the file could not be opened again; the cursor is closed then.
    bool seek(long long offset);
    // Reads n bytes; those past the end of the file read as zeros. Returns the bytes the file held.
    long read(void *p, long n);
    // Up to n bytes from offset on, as many as the file holds: a count beyond the file (a damaged
    // header) never makes the caller allocate more than the file has.
    std::vector<unsigned char> read_up_to(long long offset, unsigned long long n);
    // Accounts for bytes that a caller took from file() directly.
    void advance(long n) { pos_ += n; }

  private:
    const char *name_;
    PACKFILE *f_;
    long long pos_ = 0;
};

#endif
