// The player's last failure message.
#include "error.h"

#include "trmod.h"

#include <cstdarg>
#include <cstdio>

char trmod_error[TRMOD_ERROR_SIZE];

void trmod_set_error(const char *format, ...) {
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a long file name and always terminates the text.
    std::vsnprintf(trmod_error, sizeof trmod_error, format, args);
    va_end(args);
}
