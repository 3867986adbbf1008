// Builds IT files byte by byte for the reader's tests: every field as stored, every text padded to its
// field's full width, parapointers worked out from the parts' places.
#ifndef TRMOD_TESTS_IT_WRITER_H
#define TRMOD_TESTS_IT_WRITER_H

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ItEnvelopeSpec {
    int flags = 0;  // bit 0 on, bit 1 loop, bit 2 sustain loop, bit 7 filter (pitch envelope)
    int count = -1; // the stored point count; -1: the number of points
    int loop_start = 0, loop_end = 0, sustain_start = 0, sustain_end = 0;
    std::vector<std::pair<int, int>> points; // (tick, value)
};

struct ItInstrumentSpec {
    // The format before 2.00: a volume envelope of (tick, value) byte pairs only; written by a file whose
    // cmwt is below 0x200.
    bool old_format = false;
    std::string file_name, name;
    int nna = 0, dct = 0, dca = 0;
    int fadeout = 0;
    int pitch_pan_separation = 0, pitch_pan_centre = 60;
    int global_volume = 128;
    int pan = 0x80 | 32; // bit 7: not used
    int random_volume = 0, random_pan = 0;
    int cutoff = 0, resonance = 0; // bit 7: used
    int duplicate_check = 0;       // the older format's on/off switch
    // (note, sample) for each of the 120 notes; empty: each note itself, sample 1.
    std::vector<std::pair<int, int>> keyboard;
    ItEnvelopeSpec volume, pan_envelope, pitch;
};

struct ItSampleSpec {
    std::string file_name, name;
    int global_volume = 64;
    int flags = 1; // bit 0 has data, 1 16-bit, 2 stereo, 3 compressed, 4 loop, 5 sustain, 6/7 ping-pong
    int volume = 64;
    int convert = 1;  // bit 0 signed, 1 big-endian, 2 the 2.15 compression
    int pan = 32;     // bit 7: used
    long length = -1; // in frames; -1: the data's size in frames (raw data only)
    unsigned long loop_start = 0, loop_end = 0, sustain_start = 0, sustain_end = 0;
    unsigned long c5_speed = 8363;
    int vibrato_speed = 0, vibrato_depth = 0, vibrato_rate = 0, vibrato_type = 0;
    std::vector<std::uint8_t> data; // as stored: raw bytes, or compressed blocks (see it_compressor.h)
    long data_at = -1;              // -1: where the writer puts the data
};

struct ItCellSpec {
    int row, channel;
    int note = -1, instrument = -1, volume = -1, effect = -1, param = 0; // -1: absent
};

struct ItPatternSpec {
    int rows = 64;
    // Each cell written with its own mask; the others are empty.
    std::vector<ItCellSpec> cells;
    // When not empty, written instead of the cells.
    std::vector<std::uint8_t> raw;
    long packed_length = -1; // -1: the packed data's size
};

struct ItSpec {
    std::string title;
    int created_with = 0x0214, compatible_with = 0x0214;
    int flags = 0x0D; // stereo, instruments, linear slides
    int special = 0;
    int global_volume = 128, mixing_volume = 48, speed = 6, tempo = 125, separation = 128, pitch_wheel = 0;
    std::array<std::uint8_t, 64> channel_pan, channel_volume;
    std::vector<std::uint8_t> orders = {0, 255};
    int order_count = -1, instrument_count = -1, sample_count = -1,
        pattern_count = -1; // -1: as many as given
    std::vector<ItInstrumentSpec> instruments;
    std::vector<ItSampleSpec> samples;
    std::vector<ItPatternSpec> patterns = {ItPatternSpec{}};

    ItSpec();
    std::vector<std::uint8_t> bytes() const;
};

// Where the parapointer of instrument, sample or pattern k is stored in the file of spec.
enum class ItPart { INSTRUMENT, SAMPLE, PATTERN };
long it_parapointer_offset(const ItSpec &spec, ItPart part, int k);

#endif
