// Labels on screen: TrueType text inside its box with the asked alignment and colour, and
// character-atlas labels picking their cells.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/TrueTypeLabel.h"

using engine::AtlasLabel;
using engine::Point;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::TrueTypeLabel;
using rtest::at;

namespace {

// An absolute path, so the tests that measure glyph pixels use a known face rather than the
// fallback that the "Fonts/arial.ttf" case below relies on.
const char* kFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// An inclusive bounding box that starts inside out, so the first lit pixel sets all four sides
// through min and max: a lone pixel at (5, 7) gives 5..5 by 7..7. Screen coordinates are never
// negative, so maxX alone tells whether anything was found.
struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1; // design points (y up)
    bool any() const { return maxX >= 0; }
};

// Where on screen something brighter than the background was drawn, in design points.
Ink inkOnScreen(const engine::Image* shot) {
    // Scans the whole shot. Antialiased edge pixels with a blue value of 100 or less are not
    // counted, so the box may be slightly tighter than the glyphs. A blank shot returns the
    // inside-out box, and callers should ask any() before using its sides.
    Ink ink;
    for (int y = 0; y < shot->getHeight(); ++y)
        for (int x = 0; x < shot->getWidth(); ++x)
            if (((at(shot, x, y) >> 8) & 0xff) > 100) { // the blue channel: labels are drawn white or blue
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

struct LabelAlignCase {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only
    // characters gtest accepts there, with no spaces.
    const char* name;
    TextHAlignment h;
    TextVAlignment v;
    int column; // which third of the box the ink's centre is in: 0 left .. 2 right
    int row;    // 0 bottom .. 2 top (design space, y up)
};

class TrueTypeLabelAlign : public rtest::GLTest, public ::testing::WithParamInterface<LabelAlignCase> {};

// Draws the same two letters in a fixed box for each alignment, first checks that no ink leaves
// the box, then works out which cell of a 3 x 3 grid over the box holds the ink's centre.
TEST_P(TrueTypeLabelAlign, GlyphsStayInTheBoxWhereTheAlignmentPutsThem) {
    const LabelAlignCase& c = GetParam();
    // A 60x48 box with its lower-left corner at (2, 8).
    TrueTypeLabel* label = TrueTypeLabel::create("Hi", kFont, 14, Size(60, 48), c.h, c.v);
    ASSERT_NE(label, nullptr);
    // With the anchor at the lower-left corner the position is that corner, which is what the
    // pixel limits below are counted from.
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(2, 8));
    EXPECT_EQ(label->getContentSize(), Size(60, 48));
    engine::Image* shot = rtest::renderNode(label);
    Ink ink = inkOnScreen(shot);
    // Stops here when nothing was drawn, because the sides would still hold their starting values
    // and the later messages would mislead.
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.minX, 2);
    // The last pixel column inside the box: 2 + 60 - 1. The top limit of 55 comes the same way
    // from 8 + 48 - 1.
    EXPECT_LE(ink.maxX, 61);
    EXPECT_GE(ink.minY, 8);
    EXPECT_LE(ink.maxY, 55);
    // The ink's centre relative to the box's corner. A third of the box is 20 points wide and 16
    // high, so ink spanning x 25..38 gives 31 - 2 = 29, and 29 / 20 is column 1.
    int cx = (ink.minX + ink.maxX) / 2 - 2, cy = (ink.minY + ink.maxY) / 2 - 8;
    EXPECT_EQ(cx / 20, c.column) << "ink x " << ink.minX << ".." << ink.maxX;
    EXPECT_EQ(cy / 16, c.row) << "ink y " << ink.minY << ".." << ink.maxY;
}

// Three horizontal and three vertical settings are covered by the centre and the four corners, so
// each setting appears at least once.
INSTANTIATE_TEST_SUITE_P(Cases, TrueTypeLabelAlign,
                         ::testing::Values(LabelAlignCase{"leftTop", TextHAlignment::Left, TextVAlignment::Top, 0, 2},
                                           LabelAlignCase{"centerCenter", TextHAlignment::Center,
                                                          TextVAlignment::Center, 1, 1},
                                           LabelAlignCase{"rightBottom", TextHAlignment::Right,
                                                          TextVAlignment::Bottom, 2, 0},
                                           LabelAlignCase{"leftBottom", TextHAlignment::Left, TextVAlignment::Bottom,
                                                          0, 0},
                                           LabelAlignCase{"rightTop", TextHAlignment::Right, TextVAlignment::Top, 2,
                                                          2}),
                         [](const auto& info) { return std::string(info.param.name); });

class TrueTypeLabelTest : public rtest::GLTest {};

TEST_F(TrueTypeLabelTest, TintsSetsStringAndGrowsWithLines) {
    TrueTypeLabel* label = TrueTypeLabel::create("Ag", "Fonts/arial.ttf", 20);
    ASSERT_NE(label, nullptr) << "a missing game font falls back to the system font";
    // No box size was passed, so the label measures itself; this one-line size is the yardstick
    // for the two-line check.
    Size one = label->getContentSize();
    EXPECT_GT(one.width, 0);
    label->setString("Ag\nAg");
    EXPECT_EQ(label->getString(), "Ag\nAg");
    EXPECT_EQ(label->getContentSize().height, 2 * one.height);
    label->setColor(engine::Color3B(0, 0, 255));
    label->setPosition(Point(32, 32));
    engine::Image* shot = rtest::renderNode(label);
    bool blue = false, other = false;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t p = at(shot, x, y);
            // Pixels are packed with red in the top byte, then green, blue and alpha. One strongly
            // blue pixel is enough for the text to count as shown, while a single pixel with red
            // or green above 8 fails the test.
            if (((p >> 8) & 0xff) > 200) blue = true;
            if ((p >> 24) > 8 || ((p >> 16) & 0xff) > 8) other = true;
        }
    EXPECT_TRUE(blue) << "the text shows in its colour";
    EXPECT_FALSE(other) << "nothing but blue is drawn";
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));

    // No font name: the engine's default font, quietly.
    engine::LogCapture logs;
    // The log capture begins only after the first label was made, so messages from that label's
    // missing font cannot affect the check below.
    TrueTypeLabel* plain = TrueTypeLabel::create("Initialize... 0%", "", 24);
    ASSERT_NE(plain, nullptr);
    EXPECT_GT(plain->getContentSize().width, 0);
    EXPECT_FALSE(logs.contains("cannot load"));
    // This draws the first label, emptied above, and not the new one: an empty string must leave
    // no ink.
    EXPECT_EQ(inkOnScreen(rtest::renderNode(label)).any(), false);
}

// Renders a label, swaps the GL context, renders it again and compares the two shots pixel by
// pixel. Two lines, a box, centring and a tint are set, so losing any of them in the second
// rendering would show.
TEST_F(TrueTypeLabelTest, KeepsNoPixelsOnceUploadedAndDrawsItsTextAgainAfterAContextLoss) {
    TrueTypeLabel* label = TrueTypeLabel::create("Wq\n8&", kFont, 17, Size(56, 44), TextHAlignment::Center,
                                                 TextVAlignment::Center);
    ASSERT_NE(label, nullptr);
    // Keeps the label alive across both renderings and the context change; the release at the end
    // balances it.
    label->retain();
    label->setColor(engine::Color3B(90, 200, 255));
    label->setPosition(Point(32, 32));
    engine::Image* before = rtest::renderNode(label);
    // The first shot must outlive the second rendering, because the two are compared afterwards.
    before->retain();
    // Without this, two blank shots would compare equal and the test would prove nothing.
    ASSERT_TRUE(inkOnScreen(before).any());
    engine::Texture2D* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->holdsPixels()) << "the GL copy is the only one";

    // Lost: the text is rendered again into the new context.
    ASSERT_TRUE(replaceContext());
    // Called only once the new context is in place, since the renderer has to rebuild its GL
    // objects there.
    engine::GLRenderer::getInstance().contextRecreated();
    engine::Image* after = rtest::renderNode(label);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(after->pixelAt(x, y), before->pixelAt(x, y)) << "pixel (" << x << ", " << y << ")";
    // Asked of the same texture object as before the loss: rendering the text again must not leave
    // a copy of the pixels in memory.
    EXPECT_FALSE(texture->holdsPixels());
    before->release();
    label->release();
}

class AtlasLabelTest : public rtest::GLTest {
protected:
    void SetUp() override {
        rtest::GLTest::SetUp();
        // A 2 x 2 map of 4x4 cells: '0' red, '1' green (top row), '2' blue, '3' white.
        std::vector<std::uint8_t> map(8 * 8 * 4);
        // The order matches the characters from '0' upwards, so a cell's index is the character
        // minus the label's first character.
        const std::uint32_t cells[4] = {rtest::kRed, rtest::kGreen, rtest::kBlue, rtest::kWhite};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Integer division picks the cell: pixel (5, 2) gives 0 * 2 + 1 = 1, green, and
                // pixel (1, 6) gives 1 * 2 + 0 = 2, blue.
                std::uint32_t c = cells[(y / 4) * 2 + x / 4];
                std::uint8_t* p = &map[(static_cast<size_t>(y) * 8 + x) * 4];
                p[0] = c >> 24;
                p[1] = (c >> 16) & 0xff;
                p[2] = (c >> 8) & 0xff;
                p[3] = 255;
            }
        m_file = rtest::makeTempDir() + "/digits.png";
        rtest::writeFile(m_file, rtest::encodePng(map, 8, 8));
    }
    void TearDown() override {
        // The cache is shared by all tests, so textures loaded from this test's map are dropped
        // before the base fixture tears down.
        engine::TextureCache::getInstance().removeAllTextures();
        rtest::GLTest::TearDown();
    }
    std::string m_file;
};

TEST_F(AtlasLabelTest, EachCharacterShowsItsCellAndOthersAreSkipped) {
    struct Case {
        const char* text;
        std::vector<std::uint32_t> cells; // colours left to right
    } cases[] = {
        {"0123", {rtest::kRed, rtest::kGreen, rtest::kBlue, rtest::kWhite}},
        {"3210", {rtest::kWhite, rtest::kBlue, rtest::kGreen, rtest::kRed}},
        {"1/9 2", {rtest::kGreen, rtest::kBlue}}, // '/', '9' and ' ' have no cell
        {"", {}},
    };
    // One label serves every case, so each string also replaces the quads of the one before it.
    AtlasLabel* label = AtlasLabel::create("", m_file, 4, 4, '0');
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(8, 8));
    label->setScale(2.0f); // cells of 8 points
    for (const Case& c : cases) {
        label->setString(c.text);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getQuadCount(), c.cells.size()) << c.text;
        // The size is in unscaled points and counts drawn cells, not characters: "1/9 2" has two
        // cells and measures 8 x 4.
        EXPECT_EQ(label->getContentSize(), Size(4.0f * float(c.cells.size()), 4)) << c.text;
        engine::Image* shot = rtest::renderNode(label);
        // Samples the middle of each 8-point cell: cell 2 covers x 24..32, so it is read at x 28.
        // Skipped characters leave no gap, so the blue of "1/9 2" is expected right after the
        // green.
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(at(shot, 8 + int(i) * 8 + 4, 12), c.cells[i]) << c.text << " cell " << i;
        // The place just past the last cell must be empty. Going from "3210" to "1/9 2", x 28
        // would still show green if an old quad were left over.
        EXPECT_EQ(at(shot, 8 + int(c.cells.size()) * 8 + 4, 12), rtest::kBlack) << c.text;
    }
}

// A map that cannot be loaded still yields a label with its string but no quads, and the log names
// the file. A zero cell width gives no label at all, even though the map exists.
TEST_F(AtlasLabelTest, MissingMapKeepsTheTextAndDrawsNothing) {
    engine::LogCapture logs;
    AtlasLabel* label = AtlasLabel::create("12", m_file + ".missing", 4, 4, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "12");
    EXPECT_EQ(label->getQuadCount(), 0u);
    EXPECT_TRUE(logs.contains(".missing"));
    EXPECT_EQ(AtlasLabel::create("1", m_file, 0, 4, '0'), nullptr) << "a cell of width 0 is refused";
}

} // namespace
