// What an S3M file's header says beyond the module record: the master volume byte and the flags
// byte. The record has no field for them and its layout is fixed (TRM files and the game's datafiles
// store it), so they hang beside it, found by the record's address, like an IT song's records.
#ifndef TRMOD_S3M_HEADER_EXTRAS_H
#define TRMOD_S3M_HEADER_EXTRAS_H

#include "trmod.h"

struct S3mHeaderExtras {
    int master_volume = 0; // bits 0-6 the mixing volume, bit 7 stereo
    int flags = 0;         // bit 4: Amiga pitch limits, bit 6: fast volume slides
    int tracker = 0;       // the version word of the tracker that saved the file (0x1300: ST 3.00)
};

// The header bytes kept for j, or null for a module that has none (not read from an S3M file).
const S3mHeaderExtras *s3m_header_extras_of(const TRMOD *j);
// Keeps extras for j until forget_s3m_header_extras(j); false when memory runs out.
bool keep_s3m_header_extras(const TRMOD *j, const S3mHeaderExtras &extras);
// Forgets j's extras, if it has any (free_module calls it).
void forget_s3m_header_extras(const TRMOD *j);

#endif
