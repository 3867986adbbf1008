// A module being loaded, and the one way out of a loader that fails part-way: the loader owns the
// half-built module until it hands it over, and a failure writes the message into trmod_error and
// releases whatever was built.
#ifndef TRMOD_LOAD_FAILURE_H
#define TRMOD_LOAD_FAILURE_H

#include "trmod.h"

class LoadFailure {
  public:
    // filename names the file in "Unable to open" messages.
    explicit LoadFailure(const char *filename) : filename_(filename) {}
    ~LoadFailure();
    LoadFailure(const LoadFailure &) = delete;
    LoadFailure &operator=(const LoadFailure &) = delete;

    // Allocates the empty module record; false (with the message set) when there is no memory.
    bool start();
    // printf-style; returns null, for the loader to hand back.
    TRMOD *fail(const char *format, ...) __attribute__((format(printf, 2, 3)));
    TRMOD *unable_to_open();
    // The finished module: its samples locked, and no longer the loader's to release.
    TRMOD *done();

    TRMOD *j = nullptr;

  private:
    const char *filename_;
};

#endif
