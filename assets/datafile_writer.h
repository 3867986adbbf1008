// Writes Allegro 4 datafiles (uncompressed, "ALL." layout) from in-memory objects.
// Every object is added at the index it must have in the loaded DATAFILE array; indices
// skipped are filled, and an index already passed is refused, so an object added out of
// its place stops the generator instead of shifting every object after it.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

// Where an object goes: its index in the loaded DATAFILE array, and its name.
struct DatafileSlot {
    std::size_t index;
    std::string name;
};

// The slot that datafiles.h names PREFIX_NAME: DATAFILE_SLOT(TARV2, SHIP) is index TARV2_SHIP,
// name "SHIP".
#define DATAFILE_SLOT(PREFIX, NAME) (DatafileSlot{PREFIX##_##NAME, #NAME})

class DatafileWriter {
  public:
    // Raw object of any type; `bytes` is the object body as the loader reads it. Indices before
    // `slot.index` not yet taken get fillers named UNUSED<index>; throws std::logic_error when
    // `slot.index` is taken already.
    void add_raw(std::uint32_t type, const DatafileSlot &slot, std::vector<std::uint8_t> bytes);

    void add_bitmap(const DatafileSlot &slot, BITMAP *bmp);     // 8-bit BITMAP
    void add_rle_sprite(const DatafileSlot &slot, BITMAP *bmp); // 8-bit, colour 0 transparent
    void add_palette(const DatafileSlot &slot, const PALETTE pal);
    void add_sample(const DatafileSlot &slot, const SAMPLE *spl); // mono, 8- or 16-bit
    void add_data(const DatafileSlot &slot, std::vector<std::uint8_t> bytes);
    // A small harmless object that only keeps the indices after it in place.
    void add_filler(const DatafileSlot &slot);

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

void add_mono_font(DatafileWriter &out, const DatafileSlot &slot, const MonoFont &font);
