#include "fonts.h"

#include "freetype_face.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr int first_char = 32;
constexpr int last_char = 126;

const char *font_path(FontFace face) {
    return face == FontFace::mono_bold ? DEJAVU_MONO_BOLD : DEJAVU_SANS_BOLD;
}

// A glyph as FreeType placed it: ink pixels relative to the pen position on the baseline.
struct InkGlyph {
    int advance = 0;
    int left = 0; // pen to the first ink column
    int top = 0;  // baseline to the first ink row, upwards
    int width = 0;
    int rows = 0;
    std::vector<bool> ink; // rows x width, row by row
};

// Hinted mono rendering keeps the strokes crisp at small sizes, where a threshold of
// anti-aliased coverage would drop or thicken thin stems unevenly.
InkGlyph render_glyph(FT_Face face, int ch) {
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        throw std::runtime_error("cannot render character " + std::to_string(ch));
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap &bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) throw std::runtime_error("FreeType gave no mono bitmap");

    InkGlyph g;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    g.ink.resize(static_cast<std::size_t>(g.width) * g.rows);
    for (int y = 0; y < g.rows; y++) {
        const unsigned char *row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
        for (int x = 0; x < g.width; x++) g.ink[y * g.width + x] = (row[x >> 3] & (0x80 >> (x & 7))) != 0;
    }
    return g;
}

// Places the ink in a cell of the glyph's advance and the font's line height. Ink that
// spills past the advance (bold strokes of a few glyphs) is moved inside; ink wider than
// the advance (a bold 'T' or 'Y' at large sizes) widens the cell, so no stroke is cut.
MonoGlyph to_cell(const InkGlyph &g, int ascent, int height) {
    MonoGlyph cell;
    cell.width = std::max(g.advance, g.width);
    cell.height = height;
    const int stride = (cell.width + 7) / 8;
    cell.rows.assign(static_cast<std::size_t>(stride) * height, 0);

    const int left = std::clamp(g.left, 0, cell.width - g.width);
    const int top = ascent - g.top;

    // The line height holds every glyph's ink, so `top + y` stays inside the cell.
    for (int y = 0; y < g.rows; y++) {
        for (int x = 0; x < g.width; x++) {
            if (!g.ink[y * g.width + x]) continue;
            const int cx = left + x;
            cell.rows[(top + y) * stride + cx / 8] |= static_cast<std::uint8_t>(0x80 >> (cx % 8));
        }
    }
    return cell;
}

} // namespace

MonoFont make_mono_font(FontFace face, int pixel_size) {
    const FreetypeFace sized(font_path(face));
    if (FT_Set_Pixel_Sizes(sized.get(), 0, pixel_size) != 0)
        throw std::runtime_error(std::string("cannot size font ") + font_path(face));

    std::vector<InkGlyph> inks;
    for (int ch = first_char; ch <= last_char; ch++) inks.push_back(render_glyph(sized.get(), ch));

    // The line is as tall as the ink of the printable characters, not the face's
    // ascender and descender, which make room for accents this font never holds.
    int ascent = 0;
    int descent = 0;
    for (const InkGlyph &g : inks) {
        if (g.rows == 0) continue;
        ascent = std::max(ascent, g.top);
        descent = std::max(descent, g.rows - g.top);
    }

    MonoFont font;
    font.first = first_char;
    for (const InkGlyph &g : inks) font.glyphs.push_back(to_cell(g, ascent, ascent + descent));
    return font;
}
