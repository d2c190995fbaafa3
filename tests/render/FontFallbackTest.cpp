// Characters the label's font lacks: drawn from the fallback faces, or as the missing-glyph box.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/TrueTypeFont.h"

using engine::FontFace;
using engine::Size;
using engine::TextBitmap;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::TrueTypeFont;

namespace {

const char* kLatin = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
const char* kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Puts the process's fallback list back after each case.
class FontFallback : public ::testing::Test {
protected:
    void SetUp() override {
        saved = TrueTypeFont::getFallbackFaces();
        savedBudget = TrueTypeFont::getGlyphCacheBudget();
    }
    void TearDown() override {
        TrueTypeFont::setFallbackFaces(saved);
        TrueTypeFont::setGlyphCacheBudget(savedBudget);
    }

    static TextBitmap draw(const std::string& text, float size = 24, Size box = Size()) {
        TrueTypeFont* font = TrueTypeFont::fontForFile(kLatin);
        EXPECT_NE(font, nullptr);
        return font ? font->render(text, size, box, TextHAlignment::Left, TextVAlignment::Top) : TextBitmap();
    }
    static int inkPixels(const TextBitmap& bitmap) {
        int n = 0;
        for (size_t i = 3; i < bitmap.rgba.size(); i += 4) n += bitmap.rgba[i] > 64;
        return n;
    }
    static bool same(const TextBitmap& a, const TextBitmap& b) {
        return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
    }

    std::vector<FontFace> saved;
    std::size_t savedBudget = 0;
};

struct ScriptCase {
    const char* name;
    const char* text;
    const char* reversed;
};

TEST_F(FontFallback, KoreanJapaneseAndChineseLabelsDrawGlyphsFromTheFallbackFace) {
    const ScriptCase cases[] = {
        {"Korean", "진동효과음", "음과효동진"},
        {"Japanese", "言語の設定", "定設の語言"},
        {"Chinese", "云端读取完成", "成完取读端云"},
    };
    for (const ScriptCase& c : cases) {
        TrueTypeFont::setFallbackFaces({});
        const TextBitmap boxes = draw(c.text);
        const TextBitmap boxesReversed = draw(c.reversed);
        TrueTypeFont::setFallbackFaces({{kCjk, 0}});
        const TextBitmap glyphs = draw(c.text);
        const TextBitmap glyphsReversed = draw(c.reversed);
        // Without the face every character is the same box, so the order does not show.
        EXPECT_GT(inkPixels(boxes), 0) << c.name;
        EXPECT_TRUE(same(boxes, boxesReversed)) << c.name;
        // With it the characters are glyphs of their own: unlike the boxes, and the order shows.
        EXPECT_GT(inkPixels(glyphs), 0) << c.name;
        EXPECT_FALSE(same(glyphs, boxes)) << c.name;
        EXPECT_FALSE(same(glyphs, glyphsReversed)) << c.name;
        EXPECT_NE(inkPixels(glyphs), inkPixels(boxes)) << c.name;
    }
}

TEST_F(FontFallback, LatinTextIsUnchangedToTheByteAndUnknownCharactersStayBoxes) {
    const char* texts[] = {"Initialize... 45%", "Vibration AV To Wa", "Line one\nline two"};
    for (const char* text : texts) {
        TrueTypeFont::setFallbackFaces({});
        const TextBitmap plain = draw(text);
        TrueTypeFont::setFallbackFaces({{kCjk, 0}});
        EXPECT_TRUE(same(draw(text), plain)) << text;
    }
    // A private-use character is in no face: the label's own missing-glyph box, as without a list.
    const std::string unknown = "\xf4\x8f\xbf\xbd"; // U+10FFFD
    TrueTypeFont::setFallbackFaces({});
    const TextBitmap box = draw(unknown);
    EXPECT_GT(inkPixels(box), 0);
    TrueTypeFont::setFallbackFaces({{kCjk, 0}});
    EXPECT_TRUE(same(draw(unknown), box));
    // Mixed text takes each character from the face that has it.
    const TextBitmap mixed = draw("OK 닫기");
    EXPECT_GT(inkPixels(mixed), inkPixels(draw("OK")));
}

TEST_F(FontFallback, FacesThatDoNotLoadAreLoggedAndSkipped) {
    engine::LogCapture logs;
    TrueTypeFont::setFallbackFaces({{"Fonts/no-such-collection.ttc", 0}, {kCjk, 99}, {kCjk, 1}});
    const TextBitmap korean = draw("언어");
    TrueTypeFont::setFallbackFaces({{kCjk, 1}});
    EXPECT_TRUE(same(korean, draw("언어"))) << "the face that loads draws the text";
    EXPECT_TRUE(logs.contains("no-such-collection.ttc"));
    EXPECT_TRUE(logs.contains("has no face 99"));
    // Measuring agrees with drawing.
    TrueTypeFont* font = TrueTypeFont::fontForFile(kLatin);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(int(font->measure("언어", 24, Size()).width), korean.width);
}

// Glyphs are rendered once per face and size and reused: what a label shows must not depend on
// what was drawn before it, on the size drawn last, or on the cache's budget.
TEST_F(FontFallback, KeptGlyphsDrawTheSamePixelsAsFreshOnesAndStayWithinTheBudget) {
    TrueTypeFont::setFallbackFaces({{kCjk, 0}});
    TrueTypeFont* latin = TrueTypeFont::fontForFile(kLatin);
    ASSERT_NE(latin, nullptr);
    const std::vector<TrueTypeFont*> fallbacks = latin->getFallbackFonts();
    ASSERT_EQ(fallbacks.size(), 1u);
    TrueTypeFont* cjk = fallbacks[0];
    struct Label {
        const char* text;
        float size;
        Size box;
    };
    // Sizes alternate, so a glyph kept at one size must never be drawn at another.
    const Label labels[] = {
        {"효과음 Effects", 28, Size(200, 50)}, {"효과음 Effects", 24, Size()},
        {"言語の設定 AV", 33, Size()},        {"云端读取完成\n振動 Wa", 24, Size(120, 0)},
        {"효과음 Effects", 28, Size(200, 50)}, {"Initialize... 45%", 24, Size()},
    };
    // References with nothing kept: every glyph rendered by FreeType for this label alone.
    TrueTypeFont::setGlyphCacheBudget(0);
    std::vector<TextBitmap> fresh;
    for (const Label& l : labels) fresh.push_back(draw(l.text, l.size, l.box));
    EXPECT_EQ(latin->getCachedGlyphCount(), 0u);
    EXPECT_EQ(cjk->getCachedGlyphCount(), 0u);

    const std::size_t budgets[] = {TrueTypeFont::kDefaultGlyphCacheBudget, 3000, 40};
    for (std::size_t budget : budgets) {
        TrueTypeFont::setGlyphCacheBudget(budget);
        // Twice round: first filling the cache, then drawing from it.
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < std::size(labels); ++i) {
                const TextBitmap kept = draw(labels[i].text, labels[i].size, labels[i].box);
                EXPECT_TRUE(same(kept, fresh[i])) << labels[i].text << " at " << labels[i].size << ", budget " << budget
                                                  << ", round " << round;
                for (const TrueTypeFont* font : {latin, cjk}) {
                    EXPECT_LE(font->getCachedGlyphBytes(), budget) << labels[i].text << ", budget " << budget;
                }
            }
        }
    }
    // With room, the fallback face keeps its glyphs; a budget below one glyph keeps none.
    TrueTypeFont::setGlyphCacheBudget(TrueTypeFont::kDefaultGlyphCacheBudget);
    draw("言語の設定", 33);
    EXPECT_GE(cjk->getCachedGlyphCount(), 5u);
    TrueTypeFont::setGlyphCacheBudget(40);
    draw("振", 47);
    EXPECT_TRUE(same(draw("振", 47), draw("振", 47)));
    EXPECT_LE(cjk->getCachedGlyphBytes(), 40u);
}

} // namespace
