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

// Instruments named with the field's whole width and "bass"; samples "lead sample", one with a
// byte of a tracker's own character set, and "read me" without data. Its one pattern uses five
// channels (a volume on the fifth), and a skip marker follows it in the order list. In sample mode
// the instrument records stay in the file, yet the song has no instruments and names none.
std::vector<std::uint8_t> named_it(bool instrument_mode);
ModuleNames named_it_names(bool instrument_mode);

#endif
