/*
 * Serialises objects into an uncompressed Allegro 4 datafile. Each add_ method encodes an object
 * body through a Bytes buffer and hands it to add_raw, which stores it at its slot's index in
 * objects_ and pads any gap with fillers. write then emits the magic words, the object count and
 * each object, with an optional name property, into one buffer. It saves that buffer to a
 * temporary file and renames it onto the target path.
 */
#include "datafile_writer.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {

// Growing byte buffer: be16 and be32 write the high byte first, as the datafile headers need, and
// le16 writes the low byte first for 16-bit sample words.
class Bytes {
  public:
    void u8(unsigned v) { b_.push_back(static_cast<std::uint8_t>(v)); }
    void be16(unsigned v) {
        u8(v >> 8);
        u8(v);
    }
    void be32(std::uint32_t v) {
        be16(v >> 16);
        be16(v & 0xFFFF);
    }
    void le16(unsigned v) {
        u8(v);
        u8(v >> 8);
    }
    void raw(const void *p, std::size_t n) {
        auto c = static_cast<const std::uint8_t *>(p);
        b_.insert(b_.end(), c, c + n);
    }
    // Moves the bytes out; call it once, after the last write.
    std::vector<std::uint8_t> take() { return std::move(b_); }

  private:
    std::vector<std::uint8_t> b_;
};

} // namespace

void DatafileWriter::add_raw(std::uint32_t type, const DatafileSlot &slot, std::vector<std::uint8_t> bytes) {
    // An index below size() is already taken. With 5 objects held, index 3 throws, index 5 appends
    // directly, and index 7 first adds UNUSED5 and UNUSED6.
    if (slot.index < objects_.size())
        throw std::logic_error("object " + slot.name + " added at index " + std::to_string(slot.index) +
                               ", which is taken already");
    // Each filler goes through add_raw at exactly size(), so it never recurses into more filling.
    while (objects_.size() < slot.index)
        add_filler({objects_.size(), "UNUSED" + std::to_string(objects_.size())});
    objects_.push_back({type, slot.name, std::move(bytes)});
}

void DatafileWriter::add_bitmap(const DatafileSlot &slot, BITMAP *bmp) {
    Bytes b;
    // Colour depth, width, height, then h rows of w one-byte pixels, each read through line[y].
    b.be16(8);
    b.be16(bmp->w);
    b.be16(bmp->h);
    for (int y = 0; y < bmp->h; y++) b.raw(bmp->line[y], bmp->w);
    add_raw(DAT_BITMAP, slot, b.take());
}

void DatafileWriter::add_rle_sprite(const DatafileSlot &slot, BITMAP *bmp) {
    // Allegro builds the run-length encoding; its bytes are copied before the temporary sprite is
    // destroyed.
    RLE_SPRITE *rle = get_rle_sprite(bmp);
    Bytes b;
    b.be16(8);
    b.be16(rle->w);
    b.be16(rle->h);
    b.be32(rle->size);
    b.raw(rle->dat, rle->size);
    destroy_rle_sprite(rle);
    add_raw(DAT_RLE_SPRITE, slot, b.take());
}

void DatafileWriter::add_palette(const DatafileSlot &slot, const PALETTE pal) {
    Bytes b;
    // Every entry takes four bytes: r, g, b and a zero pad.
    for (int i = 0; i < PAL_SIZE; i++) {
        b.u8(pal[i].r);
        b.u8(pal[i].g);
        b.u8(pal[i].b);
        b.u8(0);
    }
    add_raw(DAT_PALETTE, slot, b.take());
}

void DatafileWriter::add_sample(const DatafileSlot &slot, const SAMPLE *spl) {
    Bytes b;
    b.be16(spl->bits);
    b.be16(spl->freq);
    // len counts samples, so a 16-bit body holds 2 * len bytes after this header.
    b.be32(spl->len);
    if (spl->bits == 8) {
        b.raw(spl->data, spl->len);
    } else {
        // 16-bit sample words are stored little-endian.
        auto words = static_cast<const std::uint16_t *>(spl->data);
        for (unsigned long i = 0; i < spl->len; i++) b.le16(words[i]);
    }
    add_raw(DAT_SAMPLE, slot, b.take());
}

void DatafileWriter::add_data(const DatafileSlot &slot, std::vector<std::uint8_t> bytes) {
    add_raw(DAT_DATA, slot, std::move(bytes));
}

void DatafileWriter::add_filler(const DatafileSlot &slot) {
    // A DATA object of one zero byte.
    add_data(slot, {0});
}

bool DatafileWriter::write(const std::string &path) const {
    Bytes b;
    b.be32(F_NOPACK_MAGIC);
    b.be32(DAT_MAGIC);
    b.be32(objects_.size());
    for (const Object &o : objects_) {
        // Unnamed objects get no property; a named one is preceded by a NAME property holding the
        // name's bytes.
        if (!o.name.empty()) {
            b.be32(DAT_ID('p', 'r', 'o', 'p'));
            b.be32(DAT_NAME);
            b.be32(o.name.size());
            b.raw(o.name.data(), o.name.size());
        }
        b.be32(o.type);
        // Stored and unpacked sizes are written as the same value, since nothing is compressed.
        b.be32(o.bytes.size());
        b.be32(o.bytes.size());
        b.raw(o.bytes.data(), o.bytes.size());
    }
    std::vector<std::uint8_t> all = b.take();
    // The target path is only ever reached by rename after the whole buffer is written; a failed
    // write removes the part file instead.
    const std::string tmp = path + ".part";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char *>(all.data()), all.size());
        if (!f) {
            f.close();
            std::remove(tmp.c_str());
            return false;
        }
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

void add_mono_font(DatafileWriter &out, const DatafileSlot &slot, const MonoFont &font) {
    Bytes b;
    b.be16(0); // the 3.9+ font layout
    b.be16(1); // one range
    b.u8(1);   // mono
    b.be32(font.first);
    // Last character of the range; for example, a first of 32 with 95 glyphs gives 126.
    b.be32(font.first + font.glyphs.size() - 1);
    for (const MonoGlyph &g : font.glyphs) {
        b.be16(g.width);
        b.be16(g.height);
        // Rows are stored exactly as MonoGlyph holds them: height rows of (width + 7) / 8 bytes.
        b.raw(g.rows.data(), g.rows.size());
    }
    out.add_raw(DAT_FONT, slot, b.take());
}
