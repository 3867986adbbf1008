// Byte-order reading and writing over Allegro packed files; EOF (-1) reports end of file and failure.
#ifndef TRMOD_FILE_IO_H
#define TRMOD_FILE_IO_H

#include <allegro.h>

#ifdef __cplusplus
extern "C" {
#endif

// pack_fopen; a datafile path "file.dat #OBJECT" loses the blanks before the number sign. For
// reading, a module unpacked from the archive of that name opens instead while it stands in for it.
PACKFILE *trmod_fopen(const char *filename, const char *mode);
int trmod_fclose(PACKFILE *f);
// Absolute seek: reopens filename into *f and skips offset bytes; *f is null when the reopen fails.
int trmod_fseek(PACKFILE **f, const char *filename, long offset);
int trmod_skip(PACKFILE *f, long count);
long trmod_fread(void *p, long n, PACKFILE *f);
long trmod_fwrite(const void *p, long n, PACKFILE *f);
int trmod_getc(PACKFILE *f);
int trmod_putc(int c, PACKFILE *f);
int trmod_mgetw(PACKFILE *f);
int trmod_igetw(PACKFILE *f);
long trmod_mgetl(PACKFILE *f);
long trmod_igetl(PACKFILE *f);
int trmod_iputw(int w, PACKFILE *f);
long trmod_iputl(long l, PACKFILE *f);

#ifdef __cplusplus
}
#endif

#endif
