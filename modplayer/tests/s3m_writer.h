// Builds S3M files byte by byte for the loader and player tests.
#ifndef TRMOD_TESTS_S3M_WRITER_H
#define TRMOD_TESTS_S3M_WRITER_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct S3mSampleSpec {
    int type = 1; // 1 sampled instrument
    std::string filename, name;
    std::vector<std::uint8_t> data; // as stored: bytes, or little-endian words for 16-bit data
    long length = -1;               // the header's length in frames; -1: from the size of data
    unsigned long loop_start = 0, loop_end = 0;
    int volume = 64;
    int flags = 0; // bit 0 loop, bit 2 16-bit data
    unsigned long c2spd = 8363;
    std::string id = "SCRS";
};

struct S3mCellSpec {
    int note = -1;      // the note byte; -1: none (255 when an instrument is given)
    int instrument = 0; // 0: none
    int volume = -1;    // the volume byte; -1: none
    int effect = 0;     // letter number, A = 1; 0: none
    int param = 0;
};

struct S3mPatternSpec {
    // (row, channel) -> cell; the others are empty.
    struct Placed {
        int row, channel;
        S3mCellSpec cell;
    };
    std::vector<Placed> cells;
    // When not empty, written (after the packed length) instead of the packed cells.
    std::vector<std::uint8_t> raw;
};

struct S3mSpec {
    std::string title;
    std::vector<std::uint8_t> orders = {0};
    int sample_format = 2; // 1 signed data, 2 unsigned
    int global_volume = 64, speed = 6, tempo = 125;
    int master_volume = 0xB0; // bit 7 stereo, bits 0-6 the mixing volume
    int flags = 0;            // bit 4: Amiga pitch limits
    int pan_marker = 0;       // 252: the panning table is written
    std::array<std::uint8_t, 32> channel_settings = channels(4);
    std::array<std::uint8_t, 32> panning{};
    std::vector<S3mSampleSpec> samples;
    std::vector<S3mPatternSpec> patterns = {S3mPatternSpec{}};

    std::vector<std::uint8_t> bytes() const;
    // Where the parapointer of instrument i and of pattern p lie in the file.
    int instrument_pointer_at(int i) const;
    int pattern_pointer_at(int p) const;

    // n channels alternating left and right (settings 0, 8, 1, 9 ...), the rest unused.
    static std::array<std::uint8_t, 32> channels(int n);
};

// The note byte of a semitone (0 = C) in an octave.
int s3m_note(int octave, int semitone);

// One looping 8-bit unsigned sample of 32 frames at the given volume, middle C at 8363 Hz.
S3mSampleSpec looping_s3m_sample(int volume = 64);

// Places a cell in pattern 0.
void put(S3mSpec &spec, int row, int channel, S3mCellSpec cell);

#endif
