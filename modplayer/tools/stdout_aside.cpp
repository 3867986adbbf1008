/*
 * While a StdoutAside lives, standard output goes to standard error; stdio is flushed at each
 * switch, and a failed redirect leaves output where it was.
 */
#include "stdout_aside.h"

#include <cstdio>
#include <unistd.h>

StdoutAside::StdoutAside() : saved_(-1) {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    if (saved_ >= 0 && dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        close(saved_);
        saved_ = -1;
    }
}

StdoutAside::~StdoutAside() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
}
