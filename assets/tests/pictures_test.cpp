// Checks of the big pictures: the title and credits backdrops and the menu logo.
#include "art.h"
#include "palette_layout.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Range {
    int first, last;
};

bool in_any(int c, const std::vector<Range> &ranges) {
    for (const Range &r : ranges)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

int count_in(BITMAP *b, int x0, int y0, int x1, int y1, Range r) {
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) n += in_any(getpixel(b, x, y), {r});
    return n;
}

const Range lettering{pal::lettering.first, pal::lettering.first + pal::lettering.count - 1};
const Range stars{pal::star_first, pal::star_last};
const Range backdrops{pal::space.first, 254};
const Range rocks{pal::rock_brown.first, pal::rock_grey.first + pal::rock_grey.count - 1};

class Pictures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(8);
        title = make_title_backdrop();
        credits = make_credits_backdrop();
        logo = make_menu_logo();
    }
    static void TearDownTestSuite() {
        for (BITMAP *b : {title, credits, logo}) destroy_bitmap(b);
    }
    static BITMAP *title, *credits, *logo;
};
BITMAP *Pictures::title, *Pictures::credits, *Pictures::logo;

TEST_F(Pictures, HaveTheSizesTheScreensDrawThemAt) {
    for (BITMAP *b : {title, credits}) {
        EXPECT_EQ(b->w, 640);
        EXPECT_EQ(b->h, 480);
    }
    EXPECT_LE(logo->w, 370);
    EXPECT_LE(logo->h, 110);
    for (BITMAP *b : {title, credits, logo}) EXPECT_EQ(bitmap_color_depth(b), 8);
}

TEST_F(Pictures, UseOnlyTheirOwnPartsOfThePalette) {
    // 142 sits inside the backdrop range but is the dialog border's bright accent.
    const struct {
        const char *name;
        BITMAP *bmp;
        std::vector<Range> allowed;
    } cases[] = {
        {"title",
         title,
         {stars, {backdrops.first, pal::dialog_border - 1}, {pal::dialog_border + 1, backdrops.last}}},
        {"credits",
         credits,
         {stars, rocks, {backdrops.first, pal::dialog_border - 1}, {pal::dialog_border + 1, backdrops.last}}},
        {"logo",
         logo,
         {{pal::black, pal::black},
          {pal::heat_first, pal::heat_last},
          {pal::rock_brown.first, pal::rock_brown.first + pal::rock_brown.count - 1},
          lettering}},
    };
    for (const auto &c : cases) {
        int stray = 0, first_x = -1, first_y = -1;
        for (int y = 0; y < c.bmp->h; y++)
            for (int x = 0; x < c.bmp->w; x++)
                if (!in_any(getpixel(c.bmp, x, y), c.allowed) && stray++ == 0) first_x = x, first_y = y;
        EXPECT_EQ(stray, 0) << c.name << ": first stray colour " << getpixel(c.bmp, first_x, first_y)
                            << " at (" << first_x << ", " << first_y << ")";
    }
}

TEST_F(Pictures, TitleNameStandsAboveTheButtonsRow) {
    // The name is there, in the upper middle...
    EXPECT_GT(count_in(title, 100, 10, 540, 89, lettering), 5000);
    // ...and none of it, shadow included, comes down to the buttons' row (y 90..115) or below.
    EXPECT_EQ(count_in(title, 0, 90, 639, 479, lettering), 0);
}

TEST_F(Pictures, LogoIsMaskedWithABorderOfColourZero) {
    int border_ink = 0;
    for (int x = 0; x < logo->w; x++)
        border_ink += (getpixel(logo, x, 0) != 0) + (getpixel(logo, x, logo->h - 1) != 0);
    for (int y = 0; y < logo->h; y++)
        border_ink += (getpixel(logo, 0, y) != 0) + (getpixel(logo, logo->w - 1, y) != 0);
    EXPECT_EQ(border_ink, 0);
    // The lettering spans most of the logo's width.
    int left = logo->w, right = -1;
    for (int y = 0; y < logo->h; y++)
        for (int x = 0; x < logo->w; x++)
            if (in_any(getpixel(logo, x, y), {lettering}))
                left = std::min(left, x), right = std::max(right, x);
    EXPECT_GT(right - left, logo->w * 3 / 4);
}

// Relative luminance of palette entry c (0 black .. 1 white).
double luminance(const PALETTE p, int c) {
    auto lin = [](int v) {
        double s = v / 63.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(p[c].r) + 0.7152 * lin(p[c].g) + 0.0722 * lin(p[c].b);
}

double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST_F(Pictures, CreditsMiddleLetsTextReadWhereverItScrolls) {
    // The credits scroll centred (x about 190..450) over every height, drawn in colour 255; the
    // middle must also suit white text. Each 8x8 patch of it, averaged as the eye does, keeps a
    // large-text contrast of at least 3:1 with both, and holds no stars or rocks.
    PALETTE p;
    pal::make_palette(p);
    const double dark = luminance(p, pal::button_shadow), light = luminance(p, pal::white);
    double worst_dark = 99, worst_light = 99;
    for (int y0 = 0; y0 < 480; y0 += 8)
        for (int x0 = 190; x0 < 450; x0 += 8) {
            double sum = 0;
            for (int y = y0; y < y0 + 8; y++)
                for (int x = x0; x < x0 + 8; x++) sum += luminance(p, getpixel(credits, x, y));
            worst_dark = std::min(worst_dark, contrast(sum / 64, dark));
            worst_light = std::min(worst_light, contrast(sum / 64, light));
        }
    EXPECT_GE(worst_dark, 3.0);
    EXPECT_GE(worst_light, 3.0);
    EXPECT_EQ(count_in(credits, 190, 0, 449, 479, stars), 0);
    EXPECT_EQ(count_in(credits, 190, 0, 449, 479, rocks), 0);
    // The rocks are there, at the sides.
    EXPECT_GT(count_in(credits, 0, 0, 639, 479, rocks), 2000);
}

TEST_F(Pictures, EveryBuildDrawsTheSameBytes) {
    using Maker = BITMAP *(*)();
    const struct {
        Maker make;
        BITMAP *first;
    } cases[] = {{make_title_backdrop, title}, {make_credits_backdrop, credits}, {make_menu_logo, logo}};
    for (const auto &c : cases) {
        BITMAP *again = c.make();
        ASSERT_EQ(again->w, c.first->w);
        ASSERT_EQ(again->h, c.first->h);
        int differing = 0;
        for (int y = 0; y < again->h; y++)
            for (int x = 0; x < again->w; x++) differing += getpixel(again, x, y) != getpixel(c.first, x, y);
        EXPECT_EQ(differing, 0);
        destroy_bitmap(again);
    }
}

} // namespace
