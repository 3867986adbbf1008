// The IT 2.14 sample compression (and its 2.15 variant, integrated twice): blocks of a 16-bit byte
// count and a bit stream of values whose width changes on the way.
#ifndef TRMOD_IT_COMPRESSED_H
#define TRMOD_IT_COMPRESSED_H

#include "module_reader.h"

#include <cstdint>
#include <vector>

// Decodes up to `frames` values of one channel from the reader's position, appending them to out. A
// width code out of range spoils the rest of its block, which reads as zeros; the values stop where
// the file or a block's bits end. Returns the values decoded.
unsigned long read_it_compressed(ModuleReader &in, bool sixteen_bit, bool twice, unsigned long frames,
                                 std::vector<std::int16_t> &out);

#endif
