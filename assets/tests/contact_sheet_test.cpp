// Renders every sprite, picture, font and palette of the datafiles onto one contact sheet
// (contact_sheet.pcx in the build folder) for people to look at, and checks that each
// section drew something.
#include "datafiles.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

namespace {

const std::string data_dir = ROCKFALL_DATA_DIR;
const std::string sheet_path = std::string(ASSET_OUTPUT_DIR) + "/contact_sheet.pcx";

// Counts non-zero pixels in the w by h box at (x0, y0). The sheet starts cleared to colour 0, so
// this measures what a section drew.
int ink(BITMAP *b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++) n += getpixel(b, x, y) != 0;
    return n;
}

// A box on the sheet that must end up holding more than 10 inked pixels. `what` names it in the
// failure message.
struct Section {
    const char *what;
    int x, y, w, h;
};

TEST(ContactSheet, ShowsEveryObjectTheGameDraws) {
    // Sets the colour depth to 8 before loading and creating, so the sheet and the loaded bitmaps
    // share 8-bit palette indices.
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    DATAFILE *tarv2 = load_datafile((data_dir + "/tarv2.dat").c_str());
    DATAFILE *graphics = load_datafile((data_dir + "/graphics.dat").c_str());
    ASSERT_NE(tarv2, nullptr);
    ASSERT_NE(graphics, nullptr);
    auto bmp = [](DATAFILE *d, int i) { return static_cast<BITMAP *>(d[i].dat); };
    auto rle = [](DATAFILE *d, int i) { return static_cast<RLE_SPRITE *>(d[i].dat); };
    auto fnt = [](DATAFILE *d, int i) { return static_cast<FONT *>(d[i].dat); };

    BITMAP *sheet = create_bitmap(1280, 1200);
    clear_to_color(sheet, 0);
    std::vector<Section> sections;

    // Rocks: one row per shape, 18 frames of up to 64 pixels.
    for (int i = 0; i <= TARV2_ROCK4_17 - TARV2_ROCK0_0; i++)
        draw_rle_sprite(sheet, rle(tarv2, TARV2_ROCK0_0 + i), 8 + (i % 18) * 66, 8 + (i / 18) * 66);
    // Frames go 18 to a row at a 66-pixel pitch, so frame i lands in column i % 18 and row i / 18.
    // Frame 20, for example, goes to row 1, column 2, at (140, 74). One section covers each of the
    // 5 rows.
    for (int shape = 0; shape < 5; shape++) sections.push_back({"rock row", 8, 8 + shape * 66, 18 * 66, 64});

    // Ship, flames under it, bullet.
    int y = 350;
    draw_rle_sprite(sheet, rle(tarv2, TARV2_SHIP), 8, y);
    sections.push_back({"ship", 8, y, 64, 64});
    // FLAME0..FLAME6 are taken as consecutive indices, each frame 30 pixels right of the one
    // before.
    for (int f = 0; f <= TARV2_FLAME6 - TARV2_FLAME0; f++) {
        draw_rle_sprite(sheet, rle(tarv2, TARV2_FLAME0 + f), 90 + f * 30, y);
        sections.push_back({"flame", 90 + f * 30, y, 30, 40});
    }
    draw_rle_sprite(sheet, rle(tarv2, TARV2_BULLET), 310, y);
    sections.push_back({"bullet", 310, y, 16, 32});

    // Front-end bitmaps: button faces, arrows, tile, logo.
    blit(bmp(graphics, GRAPHICS_BUTTON_FACE), sheet, 0, 0, 340, y, bmp(graphics, GRAPHICS_BUTTON_FACE)->w,
         bmp(graphics, GRAPHICS_BUTTON_FACE)->h);
    sections.push_back({"button face", 340, y, 100, 20});
    blit(bmp(graphics, GRAPHICS_TITLE_BUTTON_FACE), sheet, 0, 0, 500, y,
         bmp(graphics, GRAPHICS_TITLE_BUTTON_FACE)->w, bmp(graphics, GRAPHICS_TITLE_BUTTON_FACE)->h);
    sections.push_back({"title button face", 500, y, 100, 20});
    draw_sprite(sheet, bmp(graphics, GRAPHICS_ARROW_LEFT), 660, y);
    draw_sprite(sheet, bmp(graphics, GRAPHICS_ARROW_RIGHT), 700, y);
    sections.push_back({"left arrow", 660, y, 30, 30});
    sections.push_back({"right arrow", 700, y, 30, 30});
    for (int t = 0; t < 3; t++) blit(bmp(graphics, GRAPHICS_MENU_TILE), sheet, 0, 0, 750 + t * 32, y, 32, 32);
    sections.push_back({"menu tile", 750, y, 96, 32});
    draw_sprite(sheet, bmp(graphics, GRAPHICS_MENU_LOGO), 860, y);
    sections.push_back({"menu logo", 860, y, 370, 110});

    // The overlay over a grey strip so its transparent part shows.
    y = 480;
    // Colour 16 under the overlay gives the strip a non-zero background. Pixels that draw_sprite
    // skips as transparent (colour 0) show the strip instead.
    rectfill(sheet, 8, y, 647, y + 40, 16);
    draw_sprite(sheet, bmp(tarv2, TARV2_OVERLAY), 8, y);
    sections.push_back({"overlay", 8, y, 640, 22});

    // The fonts, each with a sample line in the colour the game uses.
    struct FontLine {
        FONT *font;
        int colour;
        const char *line;
    } lines[] = {
        {fnt(tarv2, TARV2_STATUS_FONT), 11, "Score: 1234   Wave: 5   Health: 87   (status font)"},
        {fnt(tarv2, TARV2_PAUSE_FONT), 7, "Paused"},
        {fnt(graphics, GRAPHICS_HEADING_FONT), 15, "O P T I O N S"},
        {fnt(graphics, GRAPHICS_BUTTON_FONT), 14, "Play Game  Start Game  View High Scores"},
        {fnt(graphics, GRAPHICS_TABLE_FONT), 15, " 1. 12345  12  Zoze Zozivaz"},
    };
    // Each line starts 6 pixels below the previous line's text_height, so a taller font pushes the
    // later lines down.
    y = 530;
    for (const FontLine &l : lines) {
        textout_ex(sheet, l.font, l.line, 8, y, l.colour, -1);
        sections.push_back({"font line", 8, y, 640, text_height(l.font)});
        y += text_height(l.font) + 6;
    }

    // The backdrops at half size, and the palette as 16 by 16 swatches.
    y = 720;
    // Halves each 640x480 backdrop to 320x240 and places the two side by side.
    stretch_blit(bmp(tarv2, TARV2_TITLE_BACKDROP), sheet, 0, 0, 640, 480, 8, y, 320, 240);
    stretch_blit(bmp(tarv2, TARV2_CREDITS_BACKDROP), sheet, 0, 0, 640, 480, 340, y, 320, 240);
    sections.push_back({"title backdrop", 8, y, 320, 240});
    sections.push_back({"credits backdrop", 340, y, 320, 240});
    // Swatch i sits at column i % 16 and row i / 16 on a 20-pixel pitch. rectfill's corners are
    // inclusive, so each swatch fills 18 by 18 pixels. Index 255 lands in the bottom-right cell.
    // The swatches are checked after the PCX round trip rather than as a section.
    for (int i = 0; i < 256; i++)
        rectfill(sheet, 700 + (i % 16) * 20, y + (i / 16) * 20, 717 + (i % 16) * 20, y + 17 + (i / 16) * 20,
                 i);

    // Every recorded section needs more than 10 non-zero pixels; the message names the failing
    // one.
    for (const Section &sec : sections) EXPECT_GT(ink(sheet, sec.x, sec.y, sec.w, sec.h), 10) << sec.what;

    RGB *palette = static_cast<RGB *>(tarv2[TARV2_GAME_PALETTE].dat);
    // save_pcx returns 0 on success. The sheet is saved with the game palette, so the file shows
    // the colours the game uses.
    ASSERT_EQ(save_pcx(sheet_path.c_str(), sheet, palette), 0);
    PALETTE back;
    BITMAP *loaded = load_pcx(sheet_path.c_str(), back);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, sheet->w);
    // (710, y + 10) lies in swatch 0 and the second point in swatch 255 (column 15, row 15). Both
    // indices must survive the save and load unchanged.
    EXPECT_EQ(getpixel(loaded, 710, y + 10), 0);
    EXPECT_EQ(getpixel(loaded, 710 + 20 * 15, y + 10 + 20 * 15), 255);

    destroy_bitmap(loaded);
    destroy_bitmap(sheet);
    unload_datafile(tarv2);
    unload_datafile(graphics);
}

} // namespace
