// The generated fonts and sound effects: glyph cells, the fit of the texts the screens draw, and
// samples that start and end in silence at a sound level that neither clips nor whispers.
#include "datafiles.h"
#include "fonts.h"
#include "samples.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string data_dir = ROCKFALL_DATA_DIR;
constexpr double pi = 3.141592653589793;

// Shared Allegro setup: no system driver and 8-bit colour, called before datafiles are loaded or
// samples made.
void start_allegro() {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
}

// ---- glyph cells -------------------------------------------------------------------------------

bool ink_at(const MonoGlyph &g, int x, int y) {
    // Rows are packed one bit per pixel, most significant bit first, and each row is padded to
    // whole bytes. In a 9-wide glyph the stride is 2, so pixel x = 8 of row y is bit 0x80 of byte
    // y*2 + 1.
    const int stride = (g.width + 7) / 8;
    return (g.rows[y * stride + x / 8] & (0x80 >> (x % 8))) != 0;
}

// Lowest row holding ink, or -1 for a blank glyph.
int bottom_ink_row(const MonoGlyph &g) {
    // Scans from the bottom row up, so the first ink found is the lowest.
    for (int y = g.height - 1; y >= 0; y--)
        for (int x = 0; x < g.width; x++)
            if (ink_at(g, x, y)) return y;
    return -1;
}

// True if any glyph has ink in row y. This reads every glyph at row y, which relies on all glyphs
// sharing one height.
bool row_has_ink(const MonoFont &font, int y) {
    for (const MonoGlyph &g : font.glyphs)
        for (int x = 0; x < g.width; x++)
            if (ink_at(g, x, y)) return true;
    return false;
}

// Glyphs are stored from `first` on, so with first = 32, 'A' (65) is glyph 33. c must lie within
// the font's range, because the index is not checked.
const MonoGlyph &glyph(const MonoFont &font, char c) {
    return font.glyphs[c - font.first];
}

struct FontCase {
    FontFace face;
    int size;
};

// gtest finds this overload by argument lookup and uses it to name each parameter in test output.
void PrintTo(const FontCase &c, std::ostream *os) {
    *os << (c.face == FontFace::sans_bold ? "sans bold " : "mono bold ") << c.size << " px";
}

class MonoFontCells : public ::testing::TestWithParam<FontCase> {};

TEST_P(MonoFontCells, EveryGlyphIsACellOfTheLineHeight) {
    // 95 glyphs cover printable ASCII 32..126. The cell height must lie between 3/4 and 3/2 of the
    // requested size in integer arithmetic: 12..24 for size 16, and 8..16 for size 11.
    const MonoFont font = make_mono_font(GetParam().face, GetParam().size);
    ASSERT_EQ(font.first, 32);
    ASSERT_EQ(font.glyphs.size(), 95u); // 32..126
    const int height = font.glyphs[0].height;
    EXPECT_GE(height, GetParam().size * 3 / 4);
    EXPECT_LE(height, GetParam().size * 3 / 2);
    for (std::size_t i = 0; i < font.glyphs.size(); i++) {
        const MonoGlyph &g = font.glyphs[i];
        EXPECT_EQ(g.height, height) << "character " << i + 32;
        EXPECT_GT(g.width, 0) << "character " << i + 32;
        // Each glyph must hold (width + 7) / 8 bytes per row for every row; a 9-wide, 12-high
        // glyph needs 24 bytes.
        EXPECT_EQ(g.rows.size(), static_cast<std::size_t>((g.width + 7) / 8 * height))
            << "character " << i + 32;
    }
    // The line is no taller than the ink: some glyph reaches the top row and some the bottom row.
    EXPECT_TRUE(row_has_ink(font, 0));
    EXPECT_TRUE(row_has_ink(font, height - 1));
    // The space glyph must carry no ink at all.
    EXPECT_EQ(bottom_ink_row(glyph(font, ' ')), -1);
}

TEST_P(MonoFontCells, LettersShareOneBaselineAndDescendersGoBelowIt) {
    const MonoFont font = make_mono_font(GetParam().face, GetParam().size);
    // The lowest ink row of 'H' serves as the baseline. The other listed letters and digits must
    // end on it, and g, p and y must reach below it.
    const int baseline = bottom_ink_row(glyph(font, 'H'));
    ASSERT_GT(baseline, 0);
    for (char c : {'E', 'x', 'n', '1', 'Z', 'm'}) EXPECT_EQ(bottom_ink_row(glyph(font, c)), baseline) << c;
    for (char c : {'g', 'p', 'y'}) EXPECT_GT(bottom_ink_row(glyph(font, c)), baseline) << c;
}

TEST_P(MonoFontCells, WidthsAreProportionalOrFixedByFace) {
    const MonoFont font = make_mono_font(GetParam().face, GetParam().size);
    // Sans bold must be proportional ('W' wider than 'i'). Mono bold must give every glyph the
    // width of glyphs[0], the space.
    if (GetParam().face == FontFace::sans_bold) {
        EXPECT_GT(glyph(font, 'W').width, glyph(font, 'i').width);
        EXPECT_GT(glyph(font, 'M').width, glyph(font, '.').width);
    } else {
        for (const MonoGlyph &g : font.glyphs) EXPECT_EQ(g.width, font.glyphs[0].width);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MonoFontCells,
    ::testing::Values(FontCase{FontFace::sans_bold, 11}, FontCase{FontFace::sans_bold, 14},
                      FontCase{FontFace::sans_bold, 16}, FontCase{FontFace::sans_bold, 32},
                      FontCase{FontFace::sans_bold, 40}, FontCase{FontFace::mono_bold, 11},
                      FontCase{FontFace::mono_bold, 15}));

// ---- texts the screens draw, in the fonts of the generated datafiles ----------------------------

class FontFit : public ::testing::Test {
  protected:
    // Loads the two datafiles that hold fonts once per suite.
    static void SetUpTestSuite() {
        start_allegro();
        tarv2 = load_datafile((data_dir + "/tarv2.dat").c_str());
        graphics = load_datafile((data_dir + "/graphics.dat").c_str());
    }
    static void TearDownTestSuite() {
        for (DATAFILE *d : {tarv2, graphics})
            if (d) unload_datafile(d);
    }
    // Each test stops at its start if a file failed to load or a font index holds another type, so
    // font()'s casts only see fonts.
    void SetUp() override {
        ASSERT_NE(tarv2, nullptr);
        ASSERT_NE(graphics, nullptr);
        for (int i : {TARV2_PAUSE_FONT, TARV2_STATUS_FONT}) ASSERT_EQ(tarv2[i].type, DAT_FONT) << i;
        for (int i : {GRAPHICS_HEADING_FONT, GRAPHICS_BUTTON_FONT, GRAPHICS_TABLE_FONT})
            ASSERT_EQ(graphics[i].type, DAT_FONT) << i;
    }
    static FONT *font(DATAFILE *d, int i) { return static_cast<FONT *>(d[i].dat); }

    static DATAFILE *tarv2, *graphics;
};

DATAFILE *FontFit::tarv2 = nullptr;
DATAFILE *FontFit::graphics = nullptr;

// A text, its font (a datafile flag plus an index) and the widest it may be drawn; `why` names the
// box in failure messages.
struct WidthCase {
    bool in_tarv2;
    int index;
    const char *text;
    int max_width;
    const char *why;
};

// A text may be exactly max_width wide. For the name entry, 14 W's and the cursor drawn from x 245
// in at most 135 pixels cover x 245..379, ending on the box's inner edge.
TEST_F(FontFit, TextsFitTheirBoxes) {
    const WidthCase cases[] = {
        // Labels inside the two-pixel button frames.
        {false, GRAPHICS_BUTTON_FONT, "View High Scores", 237, "menu button 350..590"},
        {false, GRAPHICS_BUTTON_FONT, "Previous Menu", 237, "menu button 350..590"},
        {false, GRAPHICS_BUTTON_FONT, "Play Game", 137, "title button 145..285"},
        {false, GRAPHICS_BUTTON_FONT, "Sound Off", 207, "toggle 80..290"},
        {false, GRAPHICS_BUTTON_FONT, "250", 145, "value box 111..259"},
        {false, GRAPHICS_BUTTON_FONT, "You Got A High Score!", 239, "name panel 190..430"},
        // Name entry: 14 characters and the cursor from x 245 stay inside the box (inner edge 379).
        {false, GRAPHICS_TABLE_FONT, "WWWWWWWWWWWWWW_", 135, "name entry box"},
        // Table columns: the row text from 55 ends before the score at 380, the score before the wave at 460.
        {false, GRAPHICS_TABLE_FONT, "15     MMMMMMMMMMMMMM", 320, "rank and name column"},
        {false, GRAPHICS_TABLE_FONT, "9999999", 75, "score column"},
        {false, GRAPHICS_TABLE_FONT, "Score", 65, "score heading before the wave heading at 450"},
        {false, GRAPHICS_HEADING_FONT, "H I G H   S C O R E S", 636, "heading inside the border"},
        // Status line: each text ends before the next one starts (270, 510, the screen edge).
        {true, TARV2_STATUS_FONT, "Score : 99999", 263, "score before the wave"},
        {true, TARV2_STATUS_FONT, "Wave : 399  ", 240, "wave before the health"},
        {true, TARV2_STATUS_FONT, "Health : 100  ", 130, "health before the right edge"},
        {true, TARV2_STATUS_FONT, "Are you sure you want to quit? (y/n)", 510, "quit question from x 130"},
        {true, TARV2_STATUS_FONT, "Press [C] to continue...", 640, "pause hint"},
        {true, TARV2_PAUSE_FONT, "Paused", 640, "pause title"},
    };
    for (const WidthCase &c : cases) {
        // in_tarv2 chooses which datafile the index refers to.
        FONT *f = font(c.in_tarv2 ? tarv2 : graphics, c.index);
        EXPECT_LE(text_length(f, c.text), c.max_width) << '"' << c.text << "\": " << c.why;
    }
}

TEST_F(FontFit, LineHeightsFitTheirRows) {
    // A label is centred with (height - text height) / 2 and must clear the two-pixel frame of
    // the 25-pixel title buttons as well as the 30-pixel menu buttons.
    const int label = text_height(font(graphics, GRAPHICS_BUTTON_FONT));
    // For a button of height h and label height L, the top ink row is (h - L) / 2 and the bottom
    // one top + L - 1, and both must keep off the 2-pixel frame. For example, L = 16 and h = 25
    // give top 4 and bottom 19, inside 2..23.
    for (int button : {25, 30}) {
        const int top = (button - label) / 2;
        EXPECT_GE(top, 2) << button;
        EXPECT_LE(top + label - 1, button - 2) << button;
    }
    EXPECT_LE(text_height(font(graphics, GRAPHICS_TABLE_FONT)), 20) << "table rows are 20 pixels apart";
    EXPECT_LE(text_height(font(graphics, GRAPHICS_HEADING_FONT)), 40) << "heading at 20, column heads at 60";
    EXPECT_LE(text_height(font(tarv2, TARV2_STATUS_FONT)), 21) << "status line at y 1 on the overlay panel";
    // The pause title's font must be more than twice as tall as the status font.
    EXPECT_GT(text_height(font(tarv2, TARV2_PAUSE_FONT)), 2 * text_height(font(tarv2, TARV2_STATUS_FONT)))
        << "title stands out";
}

// Rows of `bmp` that hold colour `c`: first and last, or -1, -1.
std::pair<int, int> rows_with(BITMAP *bmp, int c) {
    int first = -1, last = -1;
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++)
            if (getpixel(bmp, x, y) == c) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

// Draws the title in colour 1 at y 240 and the hint in colour 2 at y 280 on a blank bitmap. With
// text_mode(-1) only ink pixels are painted, so each colour marks one text's ink rows.
TEST_F(FontFit, PauseTitleAndHintDoNotTouch) {
    // The game centres "Paused" at the screen's middle and the hint 40 pixels lower.
    BITMAP *screen_like = create_bitmap(640, 480);
    clear_to_color(screen_like, 0);
    text_mode(-1);
    textout_centre(screen_like, font(tarv2, TARV2_PAUSE_FONT), "Paused", 320, 240, 1);
    textout_centre(screen_like, font(tarv2, TARV2_STATUS_FONT), "Press [C] to continue...", 320, 280, 2);
    const auto title = rows_with(screen_like, 1);
    const auto hint = rows_with(screen_like, 2);
    destroy_bitmap(screen_like);
    // Both texts are drawn downward from the y they are given, so their ink cannot start above it.
    ASSERT_GE(title.first, 240);
    ASSERT_GE(hint.first, 280);
    // A gap of 4 between the title's last ink row and the hint's first leaves at least 3 empty
    // rows between them.
    EXPECT_GE(hint.first - title.second, 4) << "title ink ends at " << title.second;
}

// ---- sound effects -----------------------------------------------------------------------------

constexpr int full_scale = 32767;

// Converts to signed values on a 16-bit scale. 8-bit data is unsigned around 0x80 and multiplied
// by 256, so 0xFF gives 127 * 256 = 32512. 16-bit data is unsigned around 0x8000, so 0xFFFE gives
// 32766. Any depth other than 8 is read as 16-bit.
std::vector<int> signed_values(const SAMPLE *spl) {
    std::vector<int> v(spl->len);
    for (unsigned long i = 0; i < spl->len; i++) {
        if (spl->bits == 8)
            v[i] = (static_cast<const std::uint8_t *>(spl->data)[i] - 0x80) * 256;
        else
            v[i] = static_cast<const std::uint16_t *>(spl->data)[i] - 0x8000;
    }
    return v;
}

// Frequency in [lo, hi] Hz (5 Hz steps) with the most energy over samples [from, to).
double dominant_frequency(const std::vector<int> &v, int freq, int from, int to, double lo, double hi) {
    double best = lo;
    double best_power = -1.0;
    for (double f = lo; f <= hi; f += 5.0) {
        double re = 0.0, im = 0.0;
        for (int n = from; n < to; n++) {
            const double window = 0.5 - 0.5 * std::cos(2.0 * pi * (n - from) / (to - from));
            const double phase = 2.0 * pi * f * n / freq;
            re += v[n] * window * std::cos(phase);
            im += v[n] * window * std::sin(phase);
        }
        if (re * re + im * im > best_power) {
            best_power = re * re + im * im;
            best = f;
        }
    }
    return best;
}

// Counts sign changes between neighbours, treating 0 as positive. A sine of f Hz sampled at r Hz
// gives about 2f/r crossings per sample, which the rumble test turns back into Hz.
int zero_crossings(const std::vector<int> &v, int from, int to) {
    int n = 0;
    for (int i = from + 1; i < to; i++) n += (v[i - 1] < 0) != (v[i] < 0);
    return n;
}

// A generator with the length range, in seconds, and the peak range, as fractions of full_scale,
// that its output must meet.
struct SampleCase {
    const char *name;
    SAMPLE *(*make)();
    double min_seconds, max_seconds;
    double min_peak, max_peak; // fractions of full scale
};

const SampleCase sample_cases[] = {
    {"shot", make_shot_sample, 0.08, 0.4, 0.6, 0.97},
    {"rock destroyed", make_rock_destroyed_sample, 0.4, 1.5, 0.6, 0.97},
    {"button click", make_button_click_sample, 0.008, 0.012, 0.6, 0.97},
    {"fanfare", make_fanfare_sample, 1.3, 1.7, 0.6, 0.97},
    {"key click", make_key_click_sample, 0.004, 0.006, 0.4, 0.97},
};

class SoundEffects : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { start_allegro(); }
    // Makes a sample, optionally reports its rate, destroys it and returns its signed values. A
    // null sample records a failure and yields an empty vector.
    static std::vector<int> values(SAMPLE *(*make)(), int *freq = nullptr) {
        SAMPLE *spl = make();
        EXPECT_NE(spl, nullptr);
        if (!spl) return {};
        if (freq) *freq = spl->freq;
        std::vector<int> v = signed_values(spl);
        destroy_sample(spl);
        return v;
    }
};

TEST_F(SoundEffects, EachIsMonoAndLevelledAndSilentAtBothEnds) {
    for (const SampleCase &c : sample_cases) {
        SCOPED_TRACE(c.name);
        SAMPLE *spl = c.make();
        ASSERT_NE(spl, nullptr);
        EXPECT_EQ(spl->stereo, 0);
        EXPECT_TRUE(spl->bits == 8 || spl->bits == 16);
        EXPECT_GE(spl->freq, 22050);
        // The length in seconds is len / freq, so 0.25 s at 22050 Hz is about 5512 samples.
        const double seconds = static_cast<double>(spl->len) / spl->freq;
        EXPECT_GE(seconds, c.min_seconds);
        EXPECT_LE(seconds, c.max_seconds);
        const std::vector<int> v = signed_values(spl);
        destroy_sample(spl);
        ASSERT_GE(v.size(), 4u);

        int peak = 0;
        double sum = 0.0;
        for (int x : v) {
            peak = std::max(peak, std::abs(x));
            sum += x;
        }
        EXPECT_GE(peak, c.min_peak * full_scale);
        EXPECT_LE(peak, c.max_peak * full_scale);
        // The mean must stay within 0.5% of full scale, about 164, so the sound carries no steady
        // offset.
        EXPECT_LE(std::fabs(sum / v.size()), 0.005 * full_scale) << "DC offset";

        // Starts and ends at silence, and leaves it gently: no step at either end.
        const std::size_t last = v.size() - 1;
        // The first and last values must be within 1% of full scale (about 328), and the first and
        // last steps within 10% (about 3277), so playback neither starts nor stops on a jump.
        EXPECT_LE(std::abs(v[0]), 0.01 * full_scale);
        EXPECT_LE(std::abs(v[last]), 0.01 * full_scale);
        EXPECT_LE(std::abs(v[1] - v[0]), 0.1 * full_scale);
        EXPECT_LE(std::abs(v[last - 1] - v[last]), 0.1 * full_scale);
    }
}

TEST_F(SoundEffects, NoiseIsRepeatable) {
    // Compares whole value vectors, so two calls of a generator must agree on every value, noise
    // included.
    for (const SampleCase &c : sample_cases) EXPECT_EQ(values(c.make), values(c.make)) << c.name;
}

TEST_F(SoundEffects, ShotDescends) {
    int freq = 0;
    const std::vector<int> v = values(make_shot_sample, &freq);
    const int n = static_cast<int>(v.size());
    // freq / 33 is about 30 ms, or 668 samples at 22050 Hz. The dominant frequency over 100..4000
    // Hz in the first window must exceed twice that in the last.
    const int window = freq / 33; // 30 ms
    const double start = dominant_frequency(v, freq, 0, window, 100, 4000);
    const double end = dominant_frequency(v, freq, n - window, n, 100, 4000);
    EXPECT_GT(start, 2.0 * end) << start << " Hz at the start, " << end << " Hz at the end";
}

TEST_F(SoundEffects, RockBurstFadesIntoALowFallingRumble) {
    int freq = 0;
    const std::vector<int> v = values(make_rock_destroyed_sample, &freq);
    const int n = static_cast<int>(v.size());
    // At 22050 Hz the burst window is 882 samples. tail_rate * freq / 2 converts crossings per
    // sample to Hz, so 0.01 at 22050 Hz is 110 Hz.
    const int burst = freq / 25; // first 40 ms
    const int tail = n / 2;      // second half
    const double burst_rate = static_cast<double>(zero_crossings(v, 0, burst)) / burst;
    const double tail_rate = static_cast<double>(zero_crossings(v, n - tail, n)) / tail;
    EXPECT_GT(burst_rate, 10.0 * tail_rate) << "bright burst, then a low rumble";
    EXPECT_LT(tail_rate * freq / 2.0, 200.0) << "the rumble stays below 200 Hz";
}

TEST_F(SoundEffects, FanfareRisesOverThreeNotes) {
    int freq = 0;
    const std::vector<int> v = values(make_fanfare_sample, &freq);
    // Searches 200..1500 Hz inside each note's window: 30..140 ms, 200..310 ms and 500..1000 ms.
    // Each note must be more than 10% above the one before.
    auto at = [&](double seconds) { return static_cast<int>(seconds * freq); };
    const double first = dominant_frequency(v, freq, at(0.03), at(0.14), 200, 1500);
    const double second = dominant_frequency(v, freq, at(0.20), at(0.31), 200, 1500);
    const double third = dominant_frequency(v, freq, at(0.50), at(1.00), 200, 1500);
    EXPECT_GT(second, 1.1 * first) << first << " Hz then " << second << " Hz";
    EXPECT_GT(third, 1.1 * second) << second << " Hz then " << third << " Hz";
}

TEST_F(SoundEffects, ButtonClickIsBrighterThanKeyClick) {
    int freq = 0;
    const std::vector<int> button = values(make_button_click_sample, &freq);
    const std::vector<int> key = values(make_key_click_sample);
    // Both clicks are searched over 200..8000 Hz across their whole length, at the button click's
    // rate. The button's frequency must be above 2000 Hz and 1.5 times the key's.
    const double button_hz = dominant_frequency(button, freq, 0, static_cast<int>(button.size()), 200, 8000);
    const double key_hz = dominant_frequency(key, freq, 0, static_cast<int>(key.size()), 200, 8000);
    EXPECT_GT(button_hz, 2000.0);
    EXPECT_GT(button_hz, 1.5 * key_hz);
}

struct StoredSample {
    bool in_tarv2;
    int index;
    SAMPLE *(*make)();
};

TEST(StoredSamples, DatafilesHoldTheGeneratedSamplesAtTheirIndices) {
    start_allegro();
    DATAFILE *tarv2 = load_datafile((data_dir + "/tarv2.dat").c_str());
    DATAFILE *sounds = load_datafile((data_dir + "/sounds.dat").c_str());
    ASSERT_NE(tarv2, nullptr);
    ASSERT_NE(sounds, nullptr);
    // Indices 90 and 105 in tarv2.dat and 0, 4 and 6 in sounds.dat must each hold a sample equal,
    // value for value, to a fresh call of its generator.
    const StoredSample stored[] = {
        {true, 90, make_rock_destroyed_sample}, {true, 105, make_shot_sample},
        {false, 0, make_button_click_sample},   {false, 4, make_fanfare_sample},
        {false, 6, make_key_click_sample},
    };
    for (const StoredSample &s : stored) {
        const DATAFILE &object = (s.in_tarv2 ? tarv2 : sounds)[s.index];
        ASSERT_EQ(object.type, DAT_SAMPLE) << s.index;
        const SAMPLE *loaded = static_cast<const SAMPLE *>(object.dat);
        SAMPLE *made = s.make();
        EXPECT_EQ(loaded->bits, made->bits) << s.index;
        EXPECT_EQ(loaded->freq, made->freq) << s.index;
        EXPECT_EQ(signed_values(loaded), signed_values(made)) << s.index;
        // Only the freshly made sample is destroyed here; the loaded one goes with
        // unload_datafile.
        destroy_sample(made);
    }
    unload_datafile(tarv2);
    unload_datafile(sounds);
}

} // namespace
