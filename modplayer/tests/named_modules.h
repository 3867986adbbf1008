// Modules whose instruments and samples carry names, one per format, for the tests of what the
// loaders report and of trmplay --info. Each plays one empty pattern of 64 rows at tempo 6 and
// 125 BPM: 7.68 seconds.
#ifndef TRMOD_TESTS_NAMED_MODULES_H
#define TRMOD_TESTS_NAMED_MODULES_H

#include <cstdint>
#include <string>
#include <vector>

// Names as stored, before the zero bytes that pad them.
struct ModuleNames {
    std::vector<std::string> instruments, samples;
};

// 31 samples: a full-width name, one with a terminal escape and a control byte, one with a byte
// of a tracker's own character set, one with JSON's special characters, the rest unnamed.
std::vector<std::uint8_t> named_mod();
ModuleNames named_mod_names();

// Instruments "lead" (two samples), "message line" (none, a short header) and "bass" (one).
std::vector<std::uint8_t> named_xm();
ModuleNames named_xm_names();

// A sampled instrument and a record that holds no sample, named all the same.
std::vector<std::uint8_t> named_s3m();
ModuleNames named_s3m_names();

#endif
