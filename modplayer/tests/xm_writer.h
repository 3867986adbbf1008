// Builds XM files byte by byte for the loader and player tests, and wraps them in Unreal packages.
#ifndef TRMOD_TESTS_XM_WRITER_H
#define TRMOD_TESTS_XM_WRITER_H

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct XmSampleSpec {
    std::string name;
    std::vector<std::uint8_t> data; // as stored: delta-coded bytes (see delta8, delta16)
    long length = -1;               // the header's length field; -1: the size of data
    unsigned long loop_start = 0, loop_length = 0;
    int volume = 64;
    int finetune = 0; // signed
    int type = 0;     // bits 0-1 loop kind, bit 4 16-bit, bit 5 stereo (left data, then right)
    int pan = 128;
    int relative_note = 0; // signed
    int reserved = 0;      // 0xAD: ModPlug's ADPCM data (see adpcm4)
};

struct XmEnvelopeSpec {
    std::vector<std::pair<int, int>> points; // (tick, value)
    int count = -1;                          // the stored point count; -1: the number of points
    int sustain = 0, loop_start = 0, loop_end = 0;
    int type = 0; // bit 0 on, bit 1 sustain, bit 2 loop
};

struct XmInstrumentSpec {
    std::string name;
    long header_size = -1; // -1: 263 with samples, 29 without
    int sample_count = -1; // the stored count; -1: the number of samples
    std::array<std::uint8_t, 96> mapping{};
    XmEnvelopeSpec volume, pan;
    int vibrato_type = 0, vibrato_sweep = 0, vibrato_depth = 0, vibrato_rate = 0;
    int fadeout = 0;
    std::vector<XmSampleSpec> samples;
};

struct XmCellSpec {
    int note = 0, instrument = 0, volume = 0, effect = 0, param = 0;
};

struct XmPatternSpec {
    int rows = 64;
    // (row, channel) -> cell, written packed; the others are empty.
    struct Placed {
        int row, channel;
        XmCellSpec cell;
    };
    std::vector<Placed> cells;
    // When not empty, written instead of the packed cells.
    std::vector<std::uint8_t> raw;
};

struct XmSpec {
    std::string title, tracker = "trmod tests";
    // Before 0x0104: the instruments with their sample headers first, then the patterns, then every
    // sample's data; up to 0x0102 a pattern header of 8 bytes, its rows in one byte (rows - 1).
    int version = 0x0104;
    long header_size = 276;
    int song_length = -1; // -1: the number of orders
    int restart = 0;
    int channels = 4;
    int pattern_count = -1;    // stored; -1: the number of patterns
    int instrument_count = -1; // stored; -1: the number of instruments
    int flags = 1;             // bit 0 linear frequency table
    int tempo = 6, bpm = 125;
    std::vector<std::uint8_t> orders = {0};
    std::vector<XmPatternSpec> patterns = {XmPatternSpec{}};
    std::vector<XmInstrumentSpec> instruments;

    std::vector<std::uint8_t> bytes() const;
};

// Stored forms of signed sample values: the differences of consecutive values.
std::vector<std::uint8_t> delta8(const std::vector<int> &values);
std::vector<std::uint8_t> delta16(const std::vector<int> &values);
// ModPlug's 4-bit ADPCM: the 16 deltas, then the indices into them, two a byte, low nibble first.
std::vector<std::uint8_t> adpcm4(const std::array<int, 16> &deltas, const std::vector<int> &indices);

// An Unreal package: its signature, filler up to `offset`, then the module's bytes.
std::vector<std::uint8_t> unreal_package(const std::vector<std::uint8_t> &module, int offset);

// One instrument with one looping 8-bit sample (volume 64, finetune 0, relative note 0).
XmInstrumentSpec looping_instrument();

// Places a cell in pattern 0.
void put(XmSpec &spec, int row, int channel, XmCellSpec cell);

#endif
