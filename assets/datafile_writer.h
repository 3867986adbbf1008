// Writes Allegro 4 datafiles (uncompressed, "ALL." layout) from in-memory objects.
// Objects keep the order in which they are added, so an object's index in the
// loaded DATAFILE array is its position here.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

class DatafileWriter {
  public:
    // Raw object of any type; `bytes` is the object body as the loader reads it.
    void add_raw(std::uint32_t type, const std::string &name, std::vector<std::uint8_t> bytes);

    void add_bitmap(const std::string &name, BITMAP *bmp);     // 8-bit BITMAP
    void add_rle_sprite(const std::string &name, BITMAP *bmp); // 8-bit, colour 0 transparent
    void add_palette(const std::string &name, const PALETTE pal);
    void add_sample(const std::string &name, const SAMPLE *spl); // mono, 8- or 16-bit
    void add_data(const std::string &name, std::vector<std::uint8_t> bytes);
    // A small harmless object that only keeps the indices after it in place.
    void add_filler(const std::string &name);

    std::size_t size() const { return objects_.size(); }

    // Returns false (and leaves no partial file behind) when the file cannot be written.
    bool write(const std::string &path) const;

  private:
    struct Object {
        std::uint32_t type;
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Object> objects_;
};

// One glyph of a mono font: `rows` holds height rows of ((width + 7) / 8) bytes, most significant bit
// leftmost.
struct MonoGlyph {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rows;
};

// A mono font of one character range, as the datafile stores it.
struct MonoFont {
    int first = ' ';
    std::vector<MonoGlyph> glyphs; // characters first .. first + glyphs.size() - 1
};

void add_mono_font(DatafileWriter &out, const std::string &name, const MonoFont &font);
