// The high-score table's screens and the entry of a finished game into it. The table itself and
// its file are highscore_file.h's.
#pragma once

#include <cstdint>

// Makes room for a result and stores its score and wave: the slot below every entry that scores
// as much or more, so among equal scores the older stands higher; the last entry drops out.
// Returns the slot, or -1 when the score is not above the last entry's (the table is then
// unchanged). The slot's name is left for the caller to set.
int enter_high_score(int32_t score, int32_t wave);

// Runs the name-entry dialog over the current screen; the typed name (at most 14 printable
// characters, possibly none) is left in `text`.
void GetHighScore();

// Draws the table screen: background, heading, column heads and the fifteen rows.
void DrawHighScores();

// A key as the name entry reads it: its character code and whether Backspace or Enter was held
// at the moment it was read (those two are recognised by the held key, not by the code).
struct NameKey {
    int character;
    int backspace_held;
    int enter_held;
};
// Waits for the next key. The game reads Allegro's key buffer and key table; tests script it.
extern NameKey (*read_name_key)();
// The click of a typed or erased character (it plays whatever the sound setting).
extern void (*play_key_click)();

constexpr int longest_name = 14;
