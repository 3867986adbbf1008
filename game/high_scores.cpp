// A finished game's way into the table: the qualifying test, the insertion walk, the fanfare,
// the name and the table shown.
#include "high_scores.h"

#include "game.h"
#include "gameplay.h"
#include "highscore_file.h"
#include "start_menu.h"

#include <cstring>

namespace {

// Copies a name as a string: the bytes after its NUL stay as the record held them.
void copy_name(char (&to)[sizeof HighScoreEntry::name], const char *from) {
    const std::size_t length = strnlen(from, sizeof to - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

} // namespace

int enter_high_score(int32_t new_score, int32_t new_wave) {
    // A score equal to the last entry does not enter.
    if (new_score <= HighScores[high_score_count - 1].score) return -1;

    // From the bottom up, move each lower entry down one place until one scores as much or more.
    int i = high_score_count - 1;
    for (; i >= 0; --i) {
        if (new_score <= HighScores[i].score) break;
        if (i > 0) {
            HighScores[i].score = HighScores[i - 1].score;
            HighScores[i].wave = HighScores[i - 1].wave;
            copy_name(HighScores[i].name, HighScores[i - 1].name);
        }
    }
    const int slot = i + 1;
    HighScores[slot].score = new_score;
    HighScores[slot].wave = new_wave;
    return slot;
}

void GotHighScore() {
    const int slot = enter_high_score(score, wave);
    if (slot < 0) return;
    if (sound_on) PlaySoundA(SOUNDS_FANFARE);
    GetHighScore();
    copy_name(HighScores[slot].name, text);
    ViewHighScores();
}
