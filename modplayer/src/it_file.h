// Impulse Tracker files read into records of their own: header, orders, instruments of both formats,
// samples with their data (raw or compressed), and the packed patterns unpacked into cells. load_it
// hangs them beside the module record, and the IT engine plays from them.
#ifndef TRMOD_IT_FILE_H
#define TRMOD_IT_FILE_H

#include "module_reader.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The bounds that keep a damaged file from making the reader allocate much: each count read from the
// file is cut to these before anything is allocated.
constexpr int IT_MAX_ORDERS = 256;     // the order list of the tracker's own editor
constexpr int IT_MAX_INSTRUMENTS = 99; // instruments and samples are numbered 1-99 in the cells
constexpr int IT_MAX_SAMPLES = 99;
// An order entry names patterns 0-253 (254 and 255 are markers): later patterns could never play. Impulse
// Tracker itself keeps 200, later trackers write up to 240.
constexpr int IT_MAX_PATTERNS = 254;
constexpr int IT_MAX_ROWS = 200; // the tracker allows 32-200; longer patterns are cut
constexpr int IT_CHANNELS = 64;
constexpr int IT_KEYBOARD_NOTES = 120;
constexpr int IT_ENVELOPE_POINTS = 25;
// All sample data together, in bytes of the decoded frames, well above what real modules hold.
// Compressed data expand up to sixteen-fold (a damaged block much more), and many samples may share one
// data block, so a small file could otherwise ask for gigabytes; a sample past the budget is cut to what
// still fits. With the growth of the sample being decoded, the reader stays under 256 MB.
constexpr long long IT_SAMPLE_BUDGET = 64LL << 20;

// Header flags.
constexpr int IT_STEREO = 0x01;
constexpr int IT_INSTRUMENT_MODE = 0x04;
constexpr int IT_LINEAR_SLIDES = 0x08;
constexpr int IT_OLD_EFFECTS = 0x10;
constexpr int IT_COMPATIBLE_GXX = 0x20;

// Channel pan: 0-64, IT_SURROUND_PAN for surround, with IT_CHANNEL_DISABLED added for a muted channel.
constexpr int IT_SURROUND_PAN = 100;
constexpr int IT_CHANNEL_DISABLED = 0x80;

// Order entries.
constexpr int IT_ORDER_SKIP = 254;
constexpr int IT_ORDER_END = 255;

// Notes in the cells and the keyboard: 0-119 (C-0 to B-9), then the special ones; the rest fade.
constexpr int IT_NOTE_LAST = 119;
constexpr int IT_NOTE_CUT = 254;
constexpr int IT_NOTE_OFF = 255;

struct ItEnvelopePoint {
    int tick;  // 0-9999
    int value; // volume 0-64, pan and pitch -32 to 32
};

struct ItEnvelope {
    bool on = false, loop = false, sustain = false;
    bool filter = false; // the pitch envelope drives the filter cutoff instead
    bool carry = false;  // a new note of the same instrument goes on from where the last one's stood
    int loop_start = 0, loop_end = 0, sustain_start = 0, sustain_end = 0; // point indices as stored
    std::vector<ItEnvelopePoint> points;                                  // at most IT_ENVELOPE_POINTS
};

struct ItInstrument {
    bool old_format = false; // written by a tracker before 2.00 (cmwt below 0x200)
    std::string file_name, name;
    int new_note_action = 0;        // 0 cut, 1 continue, 2 note off, 3 fade
    int duplicate_check_type = 0;   // 0 off, 1 note, 2 sample, 3 instrument
    int duplicate_check_action = 0; // 0 cut, 1 note off, 2 fade
    // In the 2.x format's unit; an old instrument's value is doubled onto it, its unit being twice as
    // coarse.
    int fadeout = 0;
    int pitch_pan_separation = 0; // -32 to 32
    int pitch_pan_centre = 60;    // a note
    int global_volume = 128;      // 0-128
    bool default_pan_on = false;
    int default_pan = 32;                  // 0-64
    int random_volume = 0, random_pan = 0; // percent, 0-100; pan 0-64
    bool cutoff_on = false, resonance_on = false;
    int cutoff = 127, resonance = 0; // 0-127
    // For each of the 120 notes: the note played and the sample (1-99, 0 none).
    std::array<std::uint8_t, IT_KEYBOARD_NOTES> keyboard_note{}, keyboard_sample{};
    ItEnvelope volume, pan, pitch; // an old instrument has the volume envelope only
};

// Sample flags.
constexpr int IT_SAMPLE_HAS_DATA = 0x01;
constexpr int IT_SAMPLE_16_BIT = 0x02;
constexpr int IT_SAMPLE_STEREO = 0x04;
constexpr int IT_SAMPLE_COMPRESSED = 0x08;
constexpr int IT_SAMPLE_LOOP = 0x10;
constexpr int IT_SAMPLE_SUSTAIN_LOOP = 0x20;
constexpr int IT_SAMPLE_PING_PONG_LOOP = 0x40;
constexpr int IT_SAMPLE_PING_PONG_SUSTAIN = 0x80;
// Conversion flags.
constexpr int IT_CONVERT_SIGNED = 0x01;
constexpr int IT_CONVERT_BIG_ENDIAN = 0x02;
constexpr int IT_CONVERT_DELTA = 0x04; // with compression: the 2.15 scheme, integrated twice

struct ItSample {
    std::string file_name, name;
    int flags = 0, convert = 0;
    int global_volume = 64, volume = 64; // 0-64
    bool default_pan_on = false;
    int default_pan = 32; // 0-64
    // As stored, in frames: the player checks the loops against the data it has.
    unsigned long length = 0, loop_start = 0, loop_end = 0, sustain_start = 0, sustain_end = 0;
    unsigned long c5_speed = 8363;
    int vibrato_speed = 0, vibrato_depth = 0, vibrato_rate = 0, vibrato_type = 0;
    // Signed values, 8-bit ones in -128..127: all left frames, then all right ones for a stereo sample.
    // frames is below length when the file (or the budget) holds less.
    std::vector<std::int16_t> data;
    unsigned long frames = 0;

    bool sixteen_bit() const { return flags & IT_SAMPLE_16_BIT; }
    int channels() const { return flags & IT_SAMPLE_STEREO ? 2 : 1; }
};

// A cell's fields, each present or not.
constexpr int IT_CELL_NOTE = 1;
constexpr int IT_CELL_INSTRUMENT = 2;
constexpr int IT_CELL_VOLUME = 4;
constexpr int IT_CELL_EFFECT = 8;

struct ItCell {
    std::uint8_t fields = 0; // IT_CELL_... bits
    std::uint8_t note = 0, instrument = 0;
    std::uint8_t volume = 0;            // the volume column byte, 0-212 (its ranges are the player's to read)
    std::uint8_t effect = 0, param = 0; // effect 1-26 for A-Z
};

struct ItPattern {
    int rows = 64;
    std::vector<ItCell> cells; // rows * IT_CHANNELS, row by row

    const ItCell &at(int row, int channel) const { return cells[row * IT_CHANNELS + channel]; }
};

// The MIDI macros that Z effects send, as text such as "F0F000z": the parametered ones that SFx
// chooses for Z00-Z7F, and the fixed ones of Z80-ZFF. A song may bring its own; else Impulse
// Tracker's defaults: SF0 sets the filter cutoff, Z80-Z8F the resonance in steps of 8.
constexpr int IT_PARAMETERED_MACROS = 16;
constexpr int IT_FIXED_MACROS = 128;
struct ItMacros {
    std::array<std::string, IT_PARAMETERED_MACROS> parametered;
    std::array<std::string, IT_FIXED_MACROS> fixed;
    ItMacros();
};

struct ItModule {
    std::string title;
    int created_with = 0, compatible_with = 0; // cwt and cmwt
    int flags = 0;                             // IT_STEREO ...
    int global_volume = 128, mixing_volume = 48;
    int speed = 6, tempo = 125;
    int pan_separation = 128;
    std::array<std::uint8_t, IT_CHANNELS> channel_pan{}, channel_volume{};
    // As stored up to the end marker, skip markers kept: position jumps count them.
    std::vector<std::uint8_t> orders;
    std::vector<ItInstrument> instruments;
    std::vector<ItSample> samples;
    std::vector<ItPattern> patterns;
    ItMacros macros;

    // The patterns in play order: skip markers left out.
    std::vector<int> played_orders() const;
};

// Reads the IT image at the reader's offset 0. False with error set ("IT file ...") when the file is not
// IT or its header is cut; a part the file lacks (a parapointer past the end, cut data) is read as far
// as the file holds.
bool read_it_file(ModuleReader &in, ItModule &it, std::string &error);

#endif
