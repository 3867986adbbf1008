// One module per loader with every header field and string filled to its full width, and the
// check of what the loader makes of it; the checks run again after a module goes through TRM.
#ifndef TRMOD_TESTS_LOADER_FIXTURES_H
#define TRMOD_TESTS_LOADER_FIXTURES_H

#include "mod_writer.h"
#include "s3m_writer.h"
#include "trmod.h"
#include "xm_writer.h"

#include <vector>

// MOD: two samples and two patterns in a three-position song (loaded as a 31-sample file).
ModSpec full_header_spec();
void verify_full_header(const TRMOD &j);

// XM: two patterns, two instruments with envelopes.
XmSpec full_module();
void verify_full_module(const TRMOD &j);
// An 8-bit XM sample of these values.
XmSampleSpec sample8(const std::vector<int> &values, int volume = 64);

// S3M: two samples, one looping, one not.
S3mSpec full_s3m_spec();
void verify_full_s3m(const TRMOD &j);

#endif
