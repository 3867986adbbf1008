// The IT 2.14 sample compression, for fixtures: each value coded at the narrowest width that holds it,
// so that a sample of varied values changes width often and in each of the three ways.
#ifndef TRMOD_TESTS_IT_COMPRESSOR_H
#define TRMOD_TESTS_IT_COMPRESSOR_H

#include <cstdint>
#include <vector>

// One channel's values (8-bit ones in -128..127) as stored: blocks of a 16-bit byte count and their bits.
// twice: the 2.15 variant, which codes the differences of the differences.
std::vector<std::uint8_t> it_compress(const std::vector<int> &values, bool sixteen_bit, bool twice);

#endif
