/*
 * Turns the theme's text notation into XM pattern cells in a PatternGrid. Pitch and chord names
 * are parsed into note numbers and pitch classes, which write_melody, write_bass_bar and
 * write_arp_bar place in a chosen octave through Chord::root_from. A melody line is first split
 * into tokens and then written note by note, tracking the note still sounding so that rests
 * release it and glides slide from it. Each bar writer fills one 16-row bar of a channel after
 * check_bar has checked the bar number and the string length. Malformed input raises
 * std::invalid_argument.
 */
#include "theme/score.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace theme {

namespace {

// Tone portamento speed of a bass glide: by the formula in glide_rows, 4 * 0x20 * 5 = 640 period
// units a row, which is ten semitones.
constexpr std::uint8_t bass_slide_speed = 0x20;
constexpr std::uint8_t volume_column_base = 0x10; // 0x10 + v sets volume v
// Ticks per row in which a slide moves: the song's speed 6 less the row's first tick.
constexpr int sliding_ticks_per_row = 5;

// Semitone of a natural note above C; only capital letters are accepted.
int pitch_class(char letter) {
    switch (letter) {
    case 'C':
        return 0;
    case 'D':
        return 2;
    case 'E':
        return 4;
    case 'F':
        return 5;
    case 'G':
        return 7;
    case 'A':
        return 9;
    case 'B':
        return 11;
    default:
        throw std::invalid_argument(std::string("not a note letter: ") + letter);
    }
}

// Reads an optional sharp or flat at `pos`, moving past it.
int accidental(const std::string &s, std::size_t &pos) {
    // The comma expression advances pos before yielding the offset, so the caller's index lands on
    // the octave digit or on a chord's 'm'.
    if (pos < s.size() && s[pos] == '#') return ++pos, 1;
    if (pos < s.size() && s[pos] == 'b') return ++pos, -1;
    return 0;
}

// One parsed melody word; note stays 0 for a rest.
struct Token {
    enum Kind { play, glide, rest } kind;
    std::uint8_t note = 0;
    int rows = 0;
};

// Splits "PITCH:ROWS" at the first colon; std::stoi reads the length and throws its own exceptions
// when there are no digits. A head that is empty or just "~" reaches pitch and fails its length
// check.
Token parse_token(const std::string &word) {
    const std::size_t colon = word.find(':');
    if (colon == std::string::npos || colon + 1 >= word.size())
        throw std::invalid_argument("melody token without length: " + word);
    Token t{Token::play};
    t.rows = std::stoi(word.substr(colon + 1));
    if (t.rows < 1) throw std::invalid_argument("melody token with no length: " + word);
    std::string head = word.substr(0, colon);
    if (head == "r") {
        t.kind = Token::rest;
        return t;
    }
    if (head[0] == '~') {
        t.kind = Token::glide;
        head.erase(0, 1);
    }
    t.note = pitch(head);
    return t;
}

// Rows of tone portamento at `speed` needed to move between two notes (64 period units a semitone,
// four units per step of the speed).
int glide_rows(std::uint8_t from, std::uint8_t to, std::uint8_t speed) {
    // Example with the lead's speed 0x08: per_row is 4 * 8 * 5 = 160, so E5 to A5 (5 semitones,
    // distance 320) takes 2 rows; the division rounds up, so a partial row counts as a whole one.
    const int distance = 64 * (from > to ? from - to : to - from);
    const int per_row = 4 * speed * sliding_ticks_per_row;
    return (distance + per_row - 1) / per_row;
}

void check_bar(int bar, const std::string &rhythm) {
    if (bar < 0 || bar >= bars_per_pattern) throw std::invalid_argument("bar outside the pattern");
    if (static_cast<int>(rhythm.size()) != rows_per_bar)
        throw std::invalid_argument("a bar needs 16 characters: " + rhythm);
}

} // namespace

// Example: "C#5" gives class 0 plus 1 in octave 5, so 5 * 12 + 1 + 1 = 62. "Cb0" gives 0 and "B#7"
// gives 97, and the range check rejects both.
std::uint8_t pitch(const std::string &name) {
    if (name.size() < 2) throw std::invalid_argument("pitch too short: " + name);
    std::size_t pos = 1;
    const int semitone = pitch_class(name[0]) + accidental(name, pos);
    if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '7')
        throw std::invalid_argument("pitch needs an octave 0..7: " + name);
    const int note = (name[pos] - '0') * 12 + semitone + 1;
    if (note < 1 || note > 96) throw std::invalid_argument("pitch outside the XM range: " + name);
    return static_cast<std::uint8_t>(note);
}

Chord chord(const std::string &name) {
    if (name.empty()) throw std::invalid_argument("empty chord name");
    std::size_t pos = 1;
    // Adding 12 before the modulo keeps a flat on C in range: "Cb" gives 11, not -1.
    const int root = (pitch_class(name[0]) + accidental(name, pos) + 12) % 12;
    const bool minor = pos < name.size() && name[pos] == 'm';
    if (pos + (minor ? 1 : 0) != name.size()) throw std::invalid_argument("unknown chord: " + name);
    return {root, minor};
}

std::uint8_t Chord::root_from(std::uint8_t lowest) const {
    // XM note 1 is C-0, so (lowest - 1) % 12 is the pitch class of lowest. Example: E2 is 29,
    // class 4; an A root adds (9 - 4 + 12) % 12 = 5, giving 34, which is A2.
    const int lowest_class = (lowest - 1) % 12;
    return static_cast<std::uint8_t>(lowest + (root - lowest_class + 12) % 12);
}

void write_melody(PatternGrid &grid, int channel, int row, const std::string &line, const Phrasing &ph) {
    std::istringstream words(line);
    std::string word;
    std::vector<Token> tokens;
    while (words >> word)
        if (word != "|") tokens.push_back(parse_token(word));

    // The note left playing by the previous token, or 0 when none; a glide starts from it, and a
    // rest releases only when it is set.
    std::uint8_t sounding = 0;
    for (std::size_t i = 0; i < tokens.size(); i++) {
        const Token &t = tokens[i];
        if (row + t.rows > pattern_rows) throw std::invalid_argument("melody runs past the pattern: " + line);
        if (t.kind == Token::rest) {
            if (sounding) grid.at(row, channel).note = xm::key_off;
            sounding = 0;
            row += t.rows;
            continue;
        }
        xm::Cell &first = grid.at(row, channel);
        first.note = t.note;
        // Rows from the note's start that get no vibrato; a glide raises this so vibrato waits
        // until the slide has arrived.
        int plain_rows = ph.vibrato_after;
        if (t.kind == Token::glide) {
            if (!sounding) throw std::invalid_argument("a glide needs a sounding note: " + line);
            // Without an instrument the glide does not restart the note.
            first.effect = xm::tone_portamento;
            first.param = ph.slide_speed;
            const int rows = glide_rows(sounding, t.note, ph.slide_speed);
            // The slide's later rows carry only the effect, so they keep the speed set on the
            // first row; they stop at the computed slide length or at the note's end, whichever
            // comes first.
            for (int r = 1; r < rows && r < t.rows; r++)
                grid.at(row + r, channel).effect = xm::tone_portamento;
            plain_rows = std::max(plain_rows, rows);
        } else {
            first.instrument = ph.instrument;
        }
        // A fade needs the note to be followed by a rest and to last at least twice the tail. With
        // fade_rows 3, "G#5:12 r:4" fades on rows 9 to 11, while a 5-row note before a rest gets
        // no fade.
        const bool released = i + 1 < tokens.size() && tokens[i + 1].kind == Token::rest;
        const int fade_from = released && t.rows >= 2 * ph.fade_rows ? t.rows - ph.fade_rows : t.rows;
        for (int r = 1; r < t.rows; r++) {
            xm::Cell &c = grid.at(row + r, channel);
            // The fade replaces any glide effect on its rows.
            if (r >= fade_from) {
                c.effect = xm::volume_slide;
                c.param = ph.fade;
            } else if (t.rows >= ph.vibrato_min_length && r >= plain_rows) {
                c.effect = xm::vibrato;
                c.param = ph.vibrato;
            }
        }
        sounding = t.note;
        row += t.rows;
    }
}

void write_echo(PatternGrid &grid, int from, int to, int delay, std::uint8_t instrument) {
    // Rows 0 to delay - 1 receive no copy; this release at row 0 stops whatever the echo channel
    // was still playing.
    grid.at(0, to) = xm::Cell{xm::key_off};
    // Source rows whose copy would fall past the pattern's end are dropped.
    for (int row = 0; row + delay < pattern_rows; row++) {
        xm::Cell c = grid.at(row, from);
        // Only cells that name an instrument are switched, so glides, which carry none, still
        // slide without restarting the note.
        if (c.instrument) c.instrument = instrument;
        grid.at(row + delay, to) = c;
    }
}

void write_drum_bar(PatternGrid &grid, int channel, int bar, const std::string &hits, std::uint8_t instrument,
                    std::uint8_t accent_instrument) {
    check_bar(bar, hits);
    for (int i = 0; i < rows_per_bar; i++) {
        const char h = hits[i];
        if (h == '.') continue;
        xm::Cell &c = grid.at(bar * rows_per_bar + i, channel);
        // Every hit plays the same note, C4, whatever the drum.
        c.note = pitch("C4");
        c.instrument = instrument;
        if (h == 'X') {
            c.volume = volume_column_base + 64;
        } else if (h >= '1' && h <= '9') {
            // Example: '3' gives 0x10 + 21, volume 21 of 64; '9' gives 63.
            c.volume = static_cast<std::uint8_t>(volume_column_base + 7 * (h - '0'));
        } else if (h == 'O' && accent_instrument) {
            c.instrument = accent_instrument;
        } else if (h != 'x') {
            throw std::invalid_argument("unknown drum hit: " + hits);
        }
    }
}

void write_bass_bar(PatternGrid &grid, int channel, int bar, const std::string &rhythm, const Chord &chord,
                    const Chord &next, std::uint8_t instrument) {
    check_bar(bar, rhythm);
    // The roots are placed from E2 upward, so every root lies between E2 and D#3.
    const std::uint8_t root = chord.root_from(pitch("E2"));
    bool gliding = false;
    for (int i = 0; i < rows_per_bar; i++) {
        xm::Cell &c = grid.at(bar * rows_per_bar + i, channel);
        switch (rhythm[i]) {
        case '.':
            // Empty rows after a '/' repeat the portamento effect, so the slide goes on until the
            // next step.
            if (gliding) c.effect = xm::tone_portamento;
            continue;
        case 'R':
            c.note = root;
            break;
        case 'O':
            c.note = static_cast<std::uint8_t>(root + 12);
            break;
        case 'F':
            c.note = static_cast<std::uint8_t>(root + 7);
            break;
        case '^':
            c.note = xm::key_off;
            break;
        // No instrument is set, so the note is not restarted and the bass slides to the next
        // chord's root; continue also skips the reset of gliding below.
        case '/':
            c.note = next.root_from(pitch("E2"));
            c.effect = xm::tone_portamento;
            c.param = bass_slide_speed;
            gliding = true;
            continue;
        default:
            throw std::invalid_argument("unknown bass step: " + rhythm);
        }
        gliding = false;
        // A release gets no instrument.
        if (c.note != xm::key_off) c.instrument = instrument;
    }
}

void write_arp_bar(PatternGrid &grid, int channel, int bar, const std::string &rhythm, const Chord &chord,
                   std::uint8_t instrument, std::uint8_t volume) {
    check_bar(bar, rhythm);
    // Rows before the bar's first 'x' stay untouched.
    bool struck = false;
    for (int i = 0; i < rows_per_bar; i++) {
        xm::Cell &c = grid.at(bar * rows_per_bar + i, channel);
        if (rhythm[i] == 'x') {
            struck = true;
            // The root is placed from F3 upward, so it lies between F3 and E4.
            c.note = chord.root_from(pitch("F3"));
            c.instrument = instrument;
            if (volume) c.volume = static_cast<std::uint8_t>(volume_column_base + volume);
        } else if (rhythm[i] != '.') {
            throw std::invalid_argument("unknown arpeggio step: " + rhythm);
        }
        // The arpeggio lasts one row, so every row of this chord's notes carries it.
        if (!struck) continue;
        c.effect = xm::arpeggio;
        c.param = chord.arpeggio();
    }
}

} // namespace theme
