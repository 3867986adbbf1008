// Builds TRM files byte by byte for the loader tests: a header with counts as given, and the
// records after it as raw bytes, so that damaged files are as easy to write as sound ones.
#ifndef TRMOD_TESTS_TRM_WRITER_H
#define TRMOD_TESTS_TRM_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

struct TrmSpec {
    std::string title;
    // The header's counts, written as given.
    int no_trk = 1, no_pat = 1, no_chn = 1, no_instrument = 0, no_sample = 0;
    int tempo = 6, bpm = 125, global_volume = 64, restart = 0, flag = 0;
    std::vector<int> panning = {128}; // written as given
    std::vector<int> orders = {0};    // written as given
    // What follows the order list: instruments, samples, then patterns.
    std::vector<std::uint8_t> records;

    std::vector<std::uint8_t> bytes() const;
};

// A pattern: its row count, then the planes as given.
std::vector<std::uint8_t> trm_pattern(int rows, const std::vector<std::vector<std::uint8_t>> &planes);
// A plane that leaves `cells` cells at 0.
std::vector<std::uint8_t> trm_zero_plane(int cells);
// A sample record with `data` as stored (bytes, or little-endian words at 16 bits).
struct TrmSampleSpec {
    unsigned long length = 0, loop_start = 0, loop_end = 0;
    int vibrato_type = 0, vibrato_sweep = 0, vibrato_depth = 0, vibrato_rate = 0;
    int volume = 64, pan = 128, transpose = 0, c2spd = 8363, bits = 8, loop = 0;
    std::vector<std::uint8_t> data;
};
std::vector<std::uint8_t> trm_sample(const TrmSampleSpec &s);

#endif
