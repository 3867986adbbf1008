// The high-score table and its file: 15 records of 24 bytes, no header, little-endian.
#pragma once

#include <cstdint>

struct HighScoreEntry {
    int32_t score;
    int32_t wave;
    char name[16]; // NUL-terminated; bytes after the NUL are kept as they were
};

constexpr int high_score_count = 15;
constexpr int high_score_record_size = 24;
constexpr int high_score_file_size = high_score_count * high_score_record_size;

// Index 0 is the best.
extern HighScoreEntry HighScores[high_score_count];

// Every record becomes score 0, wave 1, "Zoze Zozivaz".
void set_default_high_scores();

// Reads the table from `path`. A short file leaves what it does not cover at zero, a longer
// one is read up to its first 360 bytes, and a name whose 16 bytes hold no NUL is cut to 15
// characters. Returns false only when the file cannot be opened (the table is then untouched).
bool load_high_scores(const char *path);

// Writes the whole table to `path`; false when the file cannot be written.
bool save_high_scores(const char *path);
