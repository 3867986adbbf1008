// A bounds-checked walk over a datafile's layout: big-endian numbers, objects with optional
// properties, each object a chunk of raw size and unpacked size.
#include "datafile_check.h"

#include <allegro.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t max_file_bytes = std::size_t(256) << 20; // far above any datafile of the game
constexpr int max_nesting = 16;

// Reads big-endian numbers from a byte range; every read fails cleanly past the end.
class Reader {
  public:
    Reader(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    bool u32(std::uint32_t &v) {
        if (left() < 4) return false;
        const std::uint8_t *p = data_ + pos_;
        v = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
        pos_ += 4;
        return true;
    }
    bool s16(int &v) {
        if (left() < 2) return false;
        v = static_cast<std::int16_t>(data_[pos_] << 8 | data_[pos_ + 1]);
        pos_ += 2;
        return true;
    }
    bool u8(int &v) {
        if (left() < 1) return false;
        v = data_[pos_++];
        return true;
    }
    bool skip(std::uint64_t n) {
        if (n > left()) return false;
        pos_ += n;
        return true;
    }
    // A reader over the next `n` bytes, which this reader then skips.
    bool sub(std::uint64_t n, Reader &out) {
        if (n > left()) return false;
        out = Reader(data_ + pos_, n);
        pos_ += n;
        return true;
    }
    std::size_t left() const { return size_ - pos_; }

  private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

bool objects_whole(Reader &in, std::uint32_t count, int depth);

// Width and height of a picture header, each 0..32767.
bool picture_size(Reader &in, int &bits, int &w, int &h) {
    return in.s16(bits) && in.s16(w) && in.s16(h) && w >= 0 && h >= 0;
}

// Bytes a stored pixel takes: 24- and 32-bit pictures are kept as RGB, -32 as RGBA.
int stored_pixel_bytes(int bits) {
    switch (bits) {
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
    case 32:
        return 3;
    case -32:
        return 4;
    default:
        return 0;
    }
}

bool bitmap_whole(Reader &in) {
    int bits, w, h;
    if (!picture_size(in, bits, w, h)) return false;
    const int bytes = stored_pixel_bytes(bits);
    return bytes != 0 && in.skip(std::uint64_t(w) * std::uint64_t(h) * std::uint64_t(bytes));
}

bool rle_sprite_whole(Reader &in) {
    int bits, w, h;
    std::uint32_t size;
    return picture_size(in, bits, w, h) && stored_pixel_bytes(bits) != 0 && in.u32(size) && in.skip(size);
}

bool sample_whole(Reader &in) {
    int bits, freq;
    std::uint32_t length;
    if (!in.s16(bits) || !in.s16(freq) || !in.u32(length)) return false;
    const int channels = bits < 0 ? 2 : 1;
    const int depth = std::abs(bits);
    if (depth != 8 && depth != 16) return false;
    return in.skip(std::uint64_t(length) * std::uint64_t(channels) * std::uint64_t(depth / 8));
}

bool font_glyphs_whole(Reader &in, std::uint64_t glyphs, bool mono) {
    for (std::uint64_t i = 0; i < glyphs; ++i) {
        int w, h;
        if (!in.s16(w) || !in.s16(h) || w < 0 || h < 0) return false;
        const std::uint64_t row = mono ? (std::uint64_t(w) + 7) / 8 : std::uint64_t(w);
        if (!in.skip(row * std::uint64_t(h))) return false;
    }
    return true;
}

bool font_whole(Reader &in) {
    constexpr int old_glyph_count = 95;
    int kind;
    if (!in.s16(kind)) return false;
    if (kind == 8 || kind == 16) return in.skip(std::uint64_t(old_glyph_count) * std::uint64_t(kind));
    if (kind == -1) return font_glyphs_whole(in, old_glyph_count, false);
    if (kind != 0) return false;
    int ranges;
    if (!in.s16(ranges) || ranges < 0) return false;
    for (int r = 0; r < ranges; ++r) {
        int mono;
        std::uint32_t first, last;
        if (!in.u8(mono) || !in.u32(first) || !in.u32(last) || last < first) return false;
        // Each glyph takes at least its 4-byte size, so a range cannot outnumber the bytes left.
        const std::uint64_t glyphs = std::uint64_t(last) - first + 1;
        if (glyphs > in.left() / 4) return false;
        if (!font_glyphs_whole(in, glyphs, mono == 1)) return false;
    }
    return true;
}

bool midi_whole(Reader &in) {
    constexpr int tracks = 32;
    int divisions;
    if (!in.s16(divisions)) return false;
    for (int t = 0; t < tracks; ++t) {
        std::uint32_t length;
        if (!in.u32(length) || !in.skip(length)) return false;
    }
    return true;
}

// The contents of one object that is stored unpacked; types the game does not know only need
// to fit their chunk.
bool body_whole(std::uint32_t type, Reader &body, int depth) {
    switch (type) {
    case DAT_FILE: {
        std::uint32_t count;
        return depth < max_nesting && body.u32(count) && objects_whole(body, count, depth + 1);
    }
    case DAT_BITMAP:
    case DAT_C_SPRITE:
    case DAT_XC_SPRITE:
        return bitmap_whole(body);
    case DAT_RLE_SPRITE:
        return rle_sprite_whole(body);
    case DAT_SAMPLE:
        return sample_whole(body);
    case DAT_PALETTE:
        return body.skip(PAL_SIZE * 4);
    case DAT_FONT:
        return font_whole(body);
    case DAT_MIDI:
        return midi_whole(body);
    default:
        return true;
    }
}

bool objects_whole(Reader &in, std::uint32_t count, int depth) {
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t type;
        if (!in.u32(type)) return false;
        while (type == std::uint32_t(DAT_PROPERTY)) {
            std::uint32_t property_type, size;
            if (!in.u32(property_type) || !in.u32(size) || !in.skip(size) || !in.u32(type)) return false;
        }
        std::uint32_t raw_size, unpacked_size;
        Reader body(nullptr, 0);
        if (!in.u32(raw_size) || !in.u32(unpacked_size) || !in.sub(raw_size, body)) return false;
        // A negative unpacked size marks a packed object: its contents are only known unpacked.
        if (static_cast<std::int32_t>(unpacked_size) < 0) continue;
        if (unpacked_size != raw_size || !body_whole(type, body, depth)) return false;
    }
    return true;
}

// The whole file, unpacked if it was packed; false when it cannot be read or is implausibly big.
bool read_unpacked(const char *path, std::vector<std::uint8_t> &bytes) {
    PACKFILE *f = pack_fopen(path, F_READ_PACKED);
    if (!f) return false;
    constexpr long block = 1 << 16;
    for (;;) {
        const std::size_t at = bytes.size();
        bytes.resize(at + block);
        const long got = pack_fread(bytes.data() + at, block, f);
        bytes.resize(at + static_cast<std::size_t>(got > 0 ? got : 0));
        if (got < block || bytes.size() > max_file_bytes) break;
    }
    const bool ok = !pack_ferror(f) && bytes.size() <= max_file_bytes;
    pack_fclose(f);
    return ok;
}

} // namespace

bool datafile_is_whole(const char *path) {
    std::vector<std::uint8_t> bytes;
    if (!read_unpacked(path, bytes)) return false;
    Reader in(bytes.data(), bytes.size());
    std::uint32_t magic, count;
    return in.u32(magic) && magic == std::uint32_t(DAT_MAGIC) && in.u32(count) && objects_whole(in, count, 0);
}
