// Writes the desktop icon: the game's own ship on a transparent 48x48 square, as an XPM image,
// the format Debian's menu and the desktop icon lookup both read without an image library.
#include "art.h"
#include "asset_main.h"
#include "palette_layout.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int icon_size = 48;

// Two printable characters per used colour; XPM forbids the quote and the backslash.
std::string colour_code(int n) {
    static const std::string chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    return {chars[n / chars.size()], chars[n % chars.size()]};
}

// Palette entries are 6-bit; the image wants 8-bit channels.
int to_8bit(int v) {
    return v * 255 / 63;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUT.xpm\n");
        return 2;
    }
    start_asset_tool();
    PALETTE palette;
    pal::make_palette(palette);
    BITMAP *ship = make_ship();
    BITMAP *icon = create_bitmap_ex(8, icon_size, icon_size);
    clear_to_color(icon, pal::black);
    blit(ship, icon, 0, 0, (icon_size - ship->w) / 2, (icon_size - ship->h) / 2, ship->w, ship->h);
    destroy_bitmap(ship);

    std::map<int, std::string> codes; // palette index to its code, in index order
    for (int y = 0; y < icon_size; y++)
        for (int x = 0; x < icon_size; x++) codes.emplace(getpixel(icon, x, y), "");
    int next = 0;
    for (auto &entry : codes) entry.second = colour_code(next++);

    std::FILE *out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        destroy_bitmap(icon);
        return 1;
    }
    std::fprintf(out, "/* XPM */\nstatic char *rockfall[] = {\n\"%d %d %zu 2\",\n", icon_size, icon_size,
                 codes.size());
    for (const auto &[index, code] : codes) {
        if (index == pal::black) {
            std::fprintf(out, "\"%s c None\",\n", code.c_str());
            continue;
        }
        const RGB &c = palette[index];
        std::fprintf(out, "\"%s c #%02X%02X%02X\",\n", code.c_str(), to_8bit(c.r), to_8bit(c.g),
                     to_8bit(c.b));
    }
    for (int y = 0; y < icon_size; y++) {
        std::fputc('"', out);
        for (int x = 0; x < icon_size; x++) std::fputs(codes[getpixel(icon, x, y)].c_str(), out);
        std::fprintf(out, "\"%s\n", y + 1 < icon_size ? "," : "};");
    }
    destroy_bitmap(icon);
    return std::fclose(out) == 0 ? 0 : 1;
}
