// Writes the player's failure messages into trmod_error.
#ifndef TRMOD_ERROR_H
#define TRMOD_ERROR_H

#ifdef __cplusplus
extern "C" {
#endif

// printf-style; the text is cut to fit the 80-byte buffer, terminator included.
void trmod_set_error(const char *format, ...) __attribute__((format(printf, 1, 2)));

#ifdef __cplusplus
}
#endif

#endif
