// A small writer of Extended Module (XM) files, version 0x0104: the module as plain records in,
// the file image out. Patterns are packed; instruments carry volume and panning envelopes,
// fade-out and up to 16 samples with delta-coded 8- or 16-bit data.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace xm {

// Note numbers as the file stores them: 1 is C-0, 49 is C-4, 96 is B-7; 97 releases the key.
constexpr std::uint8_t key_off = 97;

// Effect numbers of the XM effect column (digits 0..9, then A = 10 ...).
enum Effect : std::uint8_t {
    arpeggio = 0x0,
    tone_portamento = 0x3,
    vibrato = 0x4,
    volume_slide = 0xA,
    set_speed = 0xF, // 1..31 ticks per row, 32 and up beats per minute
};

// One pattern cell; 0 in a field means "nothing" (volume column: 0x10..0x50 sets volume 0..64).
struct Cell {
    std::uint8_t note = 0;
    std::uint8_t instrument = 0; // 1-based
    std::uint8_t volume = 0;
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
};

struct Pattern {
    int rows = 64;
    std::vector<Cell> cells; // rows x channels, row-major
};

struct EnvelopePoint {
    std::uint16_t tick = 0;
    std::uint16_t value = 0; // 0..64
};

struct Envelope {
    std::vector<EnvelopePoint> points; // at most 12; the first tick must be 0
    int sustain = -1;                  // point index, -1 = none
    int loop_start = -1;               // point indices, -1 = no loop
    int loop_end = -1;
};

enum class Loop : std::uint8_t { none = 0, forward = 1, ping_pong = 2 };

struct Sample {
    std::string name;
    std::vector<std::int16_t> frames; // signed; only the high byte is kept when sixteen_bit is false
    bool sixteen_bit = true;
    Loop loop = Loop::none;
    std::uint32_t loop_start = 0; // in frames
    std::uint32_t loop_length = 0;
    std::uint8_t volume = 64;
    std::int8_t finetune = 0; // 1/128 semitone
    std::uint8_t panning = 128;
    std::int8_t relative_note = 0; // semitones added to every note
};

struct Instrument {
    std::string name;
    std::vector<Sample> samples;
    std::array<std::uint8_t, 96> note_to_sample{}; // sample index within the instrument for each note
    Envelope volume_envelope;
    Envelope panning_envelope;
    std::uint16_t fadeout = 0; // subtracted from 32768 each tick after key off
};

struct Module {
    std::string name;
    int channels = 8; // 1..32
    int speed = 6;    // ticks per row
    int bpm = 125;
    bool linear_frequencies = true;
    std::vector<std::uint8_t> orders; // pattern numbers, 1..256 entries
    int restart_position = 0;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

// The complete file image. The module must be consistent (cell counts, order entries below the
// pattern count, at most 12 envelope points); an inconsistent one throws std::invalid_argument,
// since it can only come from a programming error in the composer.
std::vector<std::uint8_t> write_module(const Module &module);

// Playing time of one pass through the order list, in seconds, for a song that keeps its
// initial speed and BPM: every row lasts speed x 2.5 / BPM seconds.
double nominal_seconds(const Module &module);

} // namespace xm
