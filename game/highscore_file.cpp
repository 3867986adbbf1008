// Reading and writing the high-score file, byte for byte in its little-endian layout.
#include "highscore_file.h"

#include <array>
#include <cstdio>
#include <cstring>

// The in-memory table is what every screen reads; the file functions replace it, or write it out,
// whole.
HighScoreEntry HighScores[high_score_count];

namespace {

using FileImage = std::array<unsigned char, high_score_file_size>;

// A record holds the score at bytes 0..3, the wave at 4..7 and the name at 8..23.
constexpr int name_offset = 8;
constexpr int name_size = sizeof(HighScoreEntry::name);
static_assert(name_offset + name_size == high_score_record_size, "a record is score, wave and name");

// The bytes are combined least significant first, whatever the host's byte order, so bytes 10 27
// 00 00 (hex) give 10000.
int32_t get_le32(const unsigned char *p) {
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(v);
}

void put_le32(unsigned char *p, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

void set_default_high_scores() {
    for (HighScoreEntry &entry : HighScores) {
        entry.score = 0;
        entry.wave = 1;
        // The whole name is zeroed first, so the bytes after the copied string's NUL are zero too
        // and are saved as zeros.
        std::memset(entry.name, 0, sizeof entry.name);
        std::strcpy(entry.name, "Zoze Zozivaz");
    }
}

bool load_high_scores(const char *path) {
    std::FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    // The image starts zeroed, which is what makes a short read leave the uncovered records at
    // zero.
    FileImage image{};
    // A short read is accepted: what the file does not cover stays zero.
    (void)std::fread(image.data(), 1, image.size(), f);
    std::fclose(f);

    for (int i = 0; i < high_score_count; ++i) {
        // Record i starts at byte i * 24, so the last record, i = 14, covers bytes 336..359.
        const unsigned char *record = image.data() + i * high_score_record_size;
        HighScoreEntry &entry = HighScores[i];
        entry.score = get_le32(record);
        entry.wave = get_le32(record + 4);
        std::memcpy(entry.name, record + name_offset, name_size);
        // Only a damaged file has no NUL here; cutting the name keeps every reader inside it.
        if (!std::memchr(entry.name, '\0', name_size)) entry.name[name_size - 1] = '\0';
    }
    return true;
}

bool save_high_scores(const char *path) {
    // The image is built completely in memory first, and the file is opened only to write it in a
    // single call.
    FileImage image{};
    for (int i = 0; i < high_score_count; ++i) {
        unsigned char *record = image.data() + i * high_score_record_size;
        const HighScoreEntry &entry = HighScores[i];
        put_le32(record, entry.score);
        put_le32(record + 4, entry.wave);
        std::memcpy(record + name_offset, entry.name, name_size);
    }
    std::FILE *f = std::fopen(path, "wb");
    if (!f) return false;
    const bool written = std::fwrite(image.data(), 1, image.size(), f) == image.size();
    // Closing is checked as well as writing, because fclose flushes buffered data and can fail
    // after fwrite has reported success.
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}
