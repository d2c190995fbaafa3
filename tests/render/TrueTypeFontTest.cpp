// Text layout and rasterising with FreeType: box sizes, alignment, line breaks, wrapping, fallback.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/TrueTypeFont.h"

using engine::Size;
using engine::TextBitmap;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::TrueTypeFont;

namespace {

// Lays out and rasterises short strings with one real font and judges the result by its geometry.
// measure gives the size of the box and render an RGBA bitmap, which the helpers reduce to a
// bounding box of ink or a number of text lines, so no glyph shapes are compared. The font must be
// installed at this path, and the last test also expects it to be the fallback in force. Fonts are
// shared by path and the fallback is global, so a test that changes the fallback sets it back.
const char* kFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// Starts inside out, with the minimum at 2^30 and the maximum at -1, so the first pixel with ink
// sets all four edges and any() has to look at just one of them. The centres mean something only
// when any() is true.
struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
    int centerX() const { return (minX + maxX) / 2; }
    int centerY() const { return (minY + maxY) / 2; }
};

// The bounding box of the pixels with ink (alpha above a quarter).
Ink inkOf(const TextBitmap& bitmap) {
    Ink ink;
    // Pixels lie row after row without padding, four bytes each, with alpha in the fourth. The
    // threshold leaves out the faint edges of antialiased glyphs.
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if (bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4 + 3] > 64) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

// Rows with ink, grouped into bands separated by empty rows (one band a text line).
int inkBands(const TextBitmap& bitmap) {
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < bitmap.height; ++y) {
        bool rowInk = false;
        for (int x = 0; x < bitmap.width && !rowInk; ++x)
            rowInk = bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4 + 3] > 64;
        // A band is counted at its first inked row only: rows empty, ink, ink, empty, ink give 2.
        // A letter i standing alone would count twice, dot and stem, so a test string needs a tall
        // letter beside it.
        if (rowInk && !inBand) ++bands;
        inBand = rowInk;
    }
    return bands;
}

TEST(TrueTypeFont, FitsTheTextWhenNoBoxIsGiven) {
    TrueTypeFont* font = TrueTypeFont::fontForFile(kFont);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(TrueTypeFont::fontForFile(kFont), font) << "one font per file";
    Size one = font->measure("Hello", 24, Size());
    Size two = font->measure("Hello\nHello", 24, Size());
    EXPECT_GT(one.width, 40);
    EXPECT_LT(one.width, 80);
    // The width is that of the widest line, and lines add their full height with no extra gap
    // between them.
    EXPECT_EQ(two.width, one.width);
    EXPECT_EQ(two.height, 2 * one.height);
    // Twice the font size should give about twice the width; 1.8 leaves room for glyph widths
    // rounded to whole pixels.
    EXPECT_GT(font->measure("Hello", 48, Size()).width, 1.8f * one.width);
    TextBitmap bitmap = font->render("Hello", 24, Size(), TextHAlignment::Left, TextVAlignment::Top);
    EXPECT_EQ(bitmap.width, int(one.width));
    EXPECT_EQ(bitmap.height, int(one.height));
    Ink ink = inkOf(bitmap);
    ASSERT_TRUE(ink.any());
    EXPECT_EQ(bitmap.rgba[0], bitmap.rgba[3]) << "white, premultiplied";
    EXPECT_TRUE(font->render("", 24, Size(), TextHAlignment::Left, TextVAlignment::Top).empty());
}

struct AlignCase {
    const char* name;
    TextHAlignment h;
    TextVAlignment v;
    int column; // 0 left, 1 middle, 2 right third of the box
    int row;    // 0 top, 1 middle, 2 bottom third
};

class TrueTypeAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TrueTypeAlign, PutsTheInkWhereTheAlignmentSays) {
    const AlignCase& c = GetParam();
    TrueTypeFont* font = TrueTypeFont::fontForFile(kFont);
    ASSERT_NE(font, nullptr);
    const Size box(240, 120);
    // W rises to capital height and j reaches below the baseline, so the ink covers most of the
    // line and its centre stands for the line's position.
    TextBitmap bitmap = font->render("Wj", 20, box, c.h, c.v);
    ASSERT_EQ(bitmap.width, 240);
    ASSERT_EQ(bitmap.height, 120);
    Ink ink = inkOf(bitmap);
    ASSERT_TRUE(ink.any());
    // Integer division turns the centre into a third of the box: 240 / 3 = 80 pixels a column and
    // 120 / 3 = 40 a row, so a centre at x 120 gives column 1.
    EXPECT_EQ(ink.centerX() / 80, c.column) << "ink x " << ink.minX << ".." << ink.maxX;
    EXPECT_EQ(ink.centerY() / 40, c.row) << "ink y " << ink.minY << ".." << ink.maxY;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrueTypeAlign,
    ::testing::Values(AlignCase{"leftTop", TextHAlignment::Left, TextVAlignment::Top, 0, 0},
                      AlignCase{"centerTop", TextHAlignment::Center, TextVAlignment::Top, 1, 0},
                      AlignCase{"rightTop", TextHAlignment::Right, TextVAlignment::Top, 2, 0},
                      AlignCase{"leftCenter", TextHAlignment::Left, TextVAlignment::Center, 0, 1},
                      AlignCase{"centerCenter", TextHAlignment::Center, TextVAlignment::Center, 1, 1},
                      AlignCase{"rightBottom", TextHAlignment::Right, TextVAlignment::Bottom, 2, 2},
                      AlignCase{"centerBottom", TextHAlignment::Center, TextVAlignment::Bottom, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrueTypeFont, BreaksLinesAtNewlinesAndWrapsToTheBoxWidth) {
    TrueTypeFont* font = TrueTypeFont::fontForFile(kFont);
    ASSERT_NE(font, nullptr);
    struct Case {
        const char* text;
        // A zero width means no wrapping, and a zero height lets the bitmap grow with its lines.
        // The long word has no space to break at, so it must be split inside to stay within 60
        // pixels.
        Size box;
        int lines;
        bool atLeast; // the exact count depends on glyph widths
    } cases[] = {
        {"one line", Size(), 1, false},
        {"two\nlines", Size(), 2, false},
        {"three\n\nwith a blank", Size(), 2, false}, // the blank line has no ink but takes its height
        {"wrap these words", Size(70, 0), 3, false},
        {"Unbreakablewordwiderthanbox", Size(60, 0), 4, true},
    };
    for (const Case& c : cases) {
        TextBitmap bitmap = font->render(c.text, 20, c.box, TextHAlignment::Left, TextVAlignment::Top);
        if (c.atLeast) EXPECT_GE(inkBands(bitmap), c.lines) << c.text;
        else EXPECT_EQ(inkBands(bitmap), c.lines) << c.text;
        if (c.box.width > 0) {
            EXPECT_EQ(bitmap.width, int(c.box.width)) << c.text;
            // Pixel columns count from 0, so in a box 70 wide the last one that may hold ink is
            // 69.
            EXPECT_LE(inkOf(bitmap).maxX, int(c.box.width) - 1) << c.text;
        }
    }
    Size blank = font->measure("three\n\nwith a blank", 20, Size());
    EXPECT_EQ(blank.height, 3 * font->measure("x", 20, Size()).height);
}

TEST(TrueTypeFont, MissingFontUsesTheFallbackOrGivesNone) {
    engine::LogCapture logs;
    TrueTypeFont* font = TrueTypeFont::fontForFile("Fonts/not-here.ttf");
    ASSERT_NE(font, nullptr);
    // The font returned is the fallback itself under its own path, not one that carries the
    // missing name.
    EXPECT_EQ(font->getPath(), kFont);
    EXPECT_TRUE(logs.contains("not-here.ttf"));
    // The setting is global, so it is put back at the end. Only an EXPECT stands in between, and
    // its failure does not end the test early.
    TrueTypeFont::setFallbackFontPath("");
    EXPECT_EQ(TrueTypeFont::fontForFile("Fonts/also-missing.ttf"), nullptr);
    TrueTypeFont::setFallbackFontPath(kFont);
}

} // namespace
