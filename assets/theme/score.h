// A little notation for writing the theme: pitch names, chords, a pattern grid, melody lines and
// one-bar rhythm strings, all turned into XM cells.
#pragma once

#include "theme/xm_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace theme {

constexpr int rows_per_bar = 16; // sixteenth notes at 4 rows a beat
constexpr int bars_per_pattern = 4;
constexpr int pattern_rows = rows_per_bar * bars_per_pattern;

// "A4", "C#5", "Bb3" to an XM note number (C-4 is 49); throws std::invalid_argument otherwise.
std::uint8_t pitch(const std::string &name);

struct Chord {
    int root;   // pitch class, 0 = C
    bool minor; // else major
    // The chord's root at `lowest` or within the octave above it.
    std::uint8_t root_from(std::uint8_t lowest) const;
    // Arpeggio parameter: third and fifth above the root, in semitones.
    std::uint8_t arpeggio() const { return minor ? 0x37 : 0x47; }
};

// "Am", "F", "C#m" to a chord.
Chord chord(const std::string &name);

class PatternGrid {
  public:
    explicit PatternGrid(int channels) : channels_(channels), cells_(pattern_rows * channels) {}
    xm::Cell &at(int row, int channel) { return cells_.at(row * channels_ + channel); }
    const xm::Cell &at(int row, int channel) const { return cells_.at(row * channels_ + channel); }
    xm::Pattern pattern() const { return {pattern_rows, cells_}; }

  private:
    int channels_;
    std::vector<xm::Cell> cells_;
};

// How a melodic voice plays its line.
struct Phrasing {
    std::uint8_t instrument;
    std::uint8_t slide_speed; // tone portamento speed of a "~" note
    std::uint8_t vibrato;     // vibrato parameter on held notes
    int vibrato_after;        // rows a note sounds plainly before vibrato starts
    int vibrato_min_length;   // shorter notes get no vibrato
    std::uint8_t fade;        // volume slide on the tail of a note that ends in a rest
    int fade_rows;            // length of that tail
};

// Writes a melody from `row` on. Tokens, separated by blanks (a "|" between bars is ignored):
//   PITCH:ROWS   a new note, e.g. "E5:4"
//   ~PITCH:ROWS  glide from the sounding note to PITCH with tone portamento
//   r:ROWS       rest; the note before it is released
// Throws std::invalid_argument on a malformed line or one that runs past the pattern.
void write_melody(PatternGrid &grid, int channel, int row, const std::string &line, const Phrasing &phrasing);

// Copies a channel into another `delay` rows later with another instrument, for an echo. The
// echo channel is released at the top of the pattern, where the previous pattern's tail is lost.
void write_echo(PatternGrid &grid, int from, int to, int delay, std::uint8_t instrument);

// One bar of a drum: 16 characters, '.' nothing, 'x' a hit at the instrument's volume, 'X' a hit
// at full volume, '1'..'9' a hit at volume 7 times the digit; `accent_instrument` is used for 'O'
// (the open hi-hat on the hi-hat channel).
void write_drum_bar(PatternGrid &grid, int channel, int bar, const std::string &hits, std::uint8_t instrument,
                    std::uint8_t accent_instrument = 0);

// One bar of bass over a chord: 'R' root, 'O' root an octave up, 'F' fifth, '^' release,
// '/' glide to the next chord's root, '.' nothing.
void write_bass_bar(PatternGrid &grid, int channel, int bar, const std::string &rhythm, const Chord &chord,
                    const Chord &next, std::uint8_t instrument);

// One bar of the arpeggiated chord: 'x' strikes the chord's root with the arpeggio effect, which
// goes on over the following rows; `volume` 0 keeps the instrument's volume.
void write_arp_bar(PatternGrid &grid, int channel, int bar, const std::string &rhythm, const Chord &chord,
                   std::uint8_t instrument, std::uint8_t volume = 0);

} // namespace theme
