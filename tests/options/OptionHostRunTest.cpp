// The option pop-up and a cloud restore on the real host program, headless with a fixed frame step,
// on the sample pack: from reached stage 5 the world map's option button opens the pop-up, the
// arrows relabel it in Korean, Japanese and Chinese (their characters drawn from the CJK fallback
// face, stroke for stroke where the glyphs are), music off survives a reopen, and the script's
// `call` has the stand-in restore the cloud file written here with the game's own writer (stage 21,
// 12,345 gold): the completion message, OK, the title, and the world map with that progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "HostRun.h"
#include "core/CloudSave.h"
#include "engine/render/TrueTypeFont.h"

namespace {

using qmtest::Screenshot;

// The pop-up's labels: TrueType in the pack's font, centred in a box 50 high at a design point.
struct LabelBox {
    const char* name;
    int x, y;  // centre
    int width; // of the box
};
constexpr LabelBox kLanguageLabel{"language", 568, 506, 100};
constexpr LabelBox kEffectsLabel{"effects", 388, 429, 200};

// A text as the game draws it in a label box: the pack's font, size 28, with or without the pack's
// CJK collection as fallback (without it, every CJK character is the missing-glyph box).
engine::TextBitmap drawLabel(const std::string& text, const LabelBox& box, bool fallback) {
    const std::vector<engine::FontFace> saved = engine::TrueTypeFont::getFallbackFaces();
    engine::TrueTypeFont::setFallbackFaces(
        fallback ? std::vector<engine::FontFace>{{QM_SAMPLE_ASSETS_DIR "/Fonts/NotoSansCJK-Regular.ttc", 0}}
                 : std::vector<engine::FontFace>{});
    engine::TextBitmap bitmap;
    if (engine::TrueTypeFont* font = engine::TrueTypeFont::fontForFile(QM_SAMPLE_ASSETS_DIR "/Fonts/arial.ttf")) {
        bitmap = font->render(text, 28, engine::Size(float(box.width), 50), engine::TextHAlignment::Center,
                              engine::TextVAlignment::Center);
    }
    engine::TrueTypeFont::setFallbackFaces(saved);
    return bitmap;
}

// How a screenshot's label box agrees with a drawn text (white over the panel): the share of the
// text's solid pixels (coverage 250 and more) that are light in the shot, and the share of the
// pixels well clear of any stroke (no coverage within 2 pixels) that are not.
struct Agreement {
    double strokes = 0;
    double clear = 0;
    int solid = 0; // solid pixels of the text
};
Agreement agreement(const Screenshot& shot, const engine::TextBitmap& text, const LabelBox& box) {
    Agreement a;
    if (text.empty()) return a;
    auto coverage = [&](int x, int y) {
        return x < 0 || y < 0 || x >= text.width || y >= text.height
                   ? 0
                   : int(text.rgba[(static_cast<std::size_t>(y) * text.width + x) * 4 + 3]);
    };
    // The label's bitmap row 0 is its top; its box's bottom-left corner stands at (x - w/2, y - 25).
    const int left = box.x - text.width / 2, top = box.y - text.height / 2 + text.height - 1;
    int light = 0, clearAll = 0, clearDark = 0;
    for (int y = 0; y < text.height; ++y) {
        for (int x = 0; x < text.width; ++x) {
            const qmtest::Pixel p = shot.atDesign(left + x, top - y);
            const bool isLight = p.r > 200 && p.g > 200 && p.b > 200;
            if (coverage(x, y) >= 250) {
                ++a.solid;
                light += isLight;
                continue;
            }
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx) near = coverage(x + dx, y + dy) > 0;
            if (near) continue;
            ++clearAll;
            clearDark += !isLight;
        }
    }
    a.strokes = a.solid ? double(light) / a.solid : 0;
    a.clear = clearAll ? double(clearDark) / clearAll : 0;
    return a;
}

class OptionHostRunTest : public qmtest::HostRunTest {
protected:
    OptionHostRunTest() : HostRunTest(usual()) {}
    static qmtest::HostOptions usual() {
        qmtest::HostOptions o;
        o.environment = "TZ=UTC";
        o.seed = 7;
        o.clock = "2026-03-15 12:30:00";
        o.java = {"language=en"};
        return o;
    }
    // Whether the label box of a screenshot shows `text` drawn with the CJK face: its strokes
    // where the glyphs are and the panel between them; and unlike the same text's missing-glyph
    // boxes and unlike the English label it replaced.
    void expectGlyphs(const Screenshot& shot, const char* language, const LabelBox& box, const std::string& text,
                      const std::string& english) {
        const Agreement glyphs = agreement(shot, drawLabel(text, box, true), box);
        const Agreement boxes = agreement(shot, drawLabel(text, box, false), box);
        const Agreement latin = agreement(shot, drawLabel(english, box, true), box);
        SCOPED_TRACE(std::string(language) + " " + box.name + " label \"" + text + "\"");
        EXPECT_GT(glyphs.solid, 40);
        EXPECT_GE(glyphs.strokes, 0.95);
        EXPECT_GE(glyphs.clear, 0.95);
        EXPECT_LT(std::min(boxes.strokes, boxes.clear), 0.8) << boxes.strokes << " " << boxes.clear;
        EXPECT_LT(std::min(latin.strokes, latin.clear), 0.8) << latin.strokes << " " << latin.clear;
    }
};

TEST_F(OptionHostRunTest, ArrowsMusicAndACloudRestoreThroughTheTitle) {
    // A first short run writes the data folder; then the player has reached stage 5.
    ASSERT_TRUE(host.prepareData(options(), "UPDATE GameData SET Stage = 5, Gold = 70;"));

    // The cloud file the stand-in keeps, written with the game's own writer.
    CloudSaveData progress;
    progress.firGame = false;
    progress.uuid = "0123abcd-4567-89ef-0123-456789abcdef";
    progress.broccoli = 10;
    progress.dna = 10;
    progress.gold = 12345;
    progress.doStage = 21;
    progress.tadpoleType = 2;
    progress.stamina = 5;
    progress.staminaDate[0] = 126;
    progress.staminaDate[1] = 2;
    progress.staminaDate[2] = 15;
    progress.staminaDate[3] = 12;
    for (int s = 0; s < 21; ++s) progress.stages[static_cast<std::size_t>(s)] = {30, 3, 30, 3};
    progress.languageType = 0;
    const std::vector<std::uint8_t> blob = CloudSave::write(progress);
    host.writeFile("data/cloud_save.bin", std::string(blob.begin(), blob.end()));

    // Window points (y downwards): the option button (1034, 110); in the pop-up the left and right
    // arrows (468, 134) and (668, 134), the music switch (506, 256), OK (563, 457). The message's OK
    // of a half-height message stands at (568, 425).
    const std::string script =
        "320 tap 568 320\n"   // touch-to-start: to the world map
        "500 tap 1034 110\n"  // the option button
        "530 tap 468 134\n"   // English -> Korean
        "560 tap 668 134\n"   // -> English
        "575 tap 668 134\n"   // -> Japanese
        "600 tap 668 134\n"   // -> simplified Chinese
        "625 tap 468 134\n"   // -> Japanese
        "640 tap 468 134\n"   // -> English
        "660 tap 506 256\n"   // music off
        "680 tap 563 457\n"   // OK
        "700 tap 1034 110\n"  // reopened
        "730 tap 563 457\n"   // OK
        "760 call qv.Fernhollow.Quillmarch startCloudRestore user-9\n"
        "830 tap 568 425\n"   // the completion message's OK: the restart
        "1120 tap 568 320\n"; // touch-to-start again: the world map of the restored progress
    ASSERT_EQ(run(script, 1330,
                  {{495, "before.png"}, {520, "open.png"}, {545, "korean.png"}, {590, "japanese.png"},
                   {615, "chinese.png"}, {655, "english.png"}, {720, "music-off.png"}, {820, "restored.png"},
                   {900, "title.png"}, {1320, "after.png"}}),
              0)
        << result.output << result.log;

    const Screenshot before = shot("before.png");
    const Screenshot open = shot("open.png");
    const Screenshot korean = shot("korean.png");
    const Screenshot japanese = shot("japanese.png");
    const Screenshot chinese = shot("chinese.png");
    const Screenshot english = shot("english.png");
    const Screenshot musicOff = shot("music-off.png");
    const Screenshot restored = shot("restored.png");
    const Screenshot title = shot("title.png");
    const Screenshot after = shot("after.png");
    for (const Screenshot* p : {&before, &open, &korean, &japanese, &chinese, &english, &musicOff, &restored, &title,
                                &after}) {
        ASSERT_TRUE(p->ok());
    }
    for (const char* file : {"open.png", "korean.png", "japanese.png", "chinese.png", "music-off.png", "restored.png",
                             "after.png"}) {
        keep(file, std::string("host-option-") + file, QM_OPTIONS_OUTPUT_DIR);
    }

    // Open: the panel dims the map, the switches are green (on), the labels are drawn.
    EXPECT_LT(open.atDesign(150, 600).r, before.atDesign(150, 600).r);
    // (Sampled below the switch pictures' own names.)
    for (const auto& [x, y] : {std::pair{458, 412}, std::pair{458, 367}, std::pair{702, 412}}) {
        EXPECT_GT(open.atDesign(x, y).g, open.atDesign(x, y).r + 60) << x << "," << y;
    }
    EXPECT_GT(open.lightInDesign(300, 365, 480, 400), 30); // "Music"
    EXPECT_GT(open.lightInDesign(520, 485, 616, 527), 30); // "English"

    // Each arrow press relabels: the language label and the switch labels change with the language.
    for (const Screenshot* p : {&korean, &japanese, &chinese}) {
        EXPECT_GT(p->differences(english, 520, 485, 617, 528), 50);
        EXPECT_GT(p->differences(english, 300, 365, 481, 401), 50);
    }
    EXPECT_GT(japanese.differences(chinese, 520, 485, 617, 528), 50);
    EXPECT_GT(korean.differences(japanese, 300, 365, 481, 401), 50); // the music label
    EXPECT_EQ(english.differences(open, 300, 365, 481, 401), 0); // back to English: the same pixels

    // The Korean, Japanese and Chinese labels are drawn from the CJK face, glyph for glyph.
    struct Shown {
        const Screenshot* shot;
        const char* language;
        const char* languageName; // the language label's text
        const char* effects;      // the effects label's
    };
    const Shown shown[] = {{&korean, "Korean", "한국어", "효과음"},
                           {&japanese, "Japanese", "日本語", "効果音"},
                           {&chinese, "Chinese", "简体", "音效"}};
    for (const Shown& s : shown) {
        expectGlyphs(*s.shot, s.language, kLanguageLabel, s.languageName, "English");
        expectGlyphs(*s.shot, s.language, kEffectsLabel, s.effects, "Effects");
    }
    // The English label agrees with its own text the same way (the measure holds for Latin too).
    const Agreement latin = agreement(english, drawLabel("English", kLanguageLabel, true), kLanguageLabel);
    EXPECT_GE(latin.strokes, 0.95);
    EXPECT_GE(latin.clear, 0.95);
    EXPECT_TRUE(logged("[java] JniStartAdView()")) << result.log;

    // Music off survives the reopen: the switch is grey, effects stay green.
    EXPECT_NEAR(musicOff.atDesign(458, 367).r, musicOff.atDesign(458, 367).g, 20);
    EXPECT_GT(musicOff.atDesign(458, 367).r, 90);
    EXPECT_GT(musicOff.atDesign(458, 412).g, musicOff.atDesign(458, 412).r + 60);

    // The restore: the stand-in's calls, the blob, the completion message over the map.
    EXPECT_TRUE(logged("[java] startCloudRestore(user-9)")) << result.log;
    EXPECT_TRUE(logged("GAMEINFO_MGR->loadDataSize = 4254")) << result.log;
    EXPECT_TRUE(logged("intVal dostage = 21")) << result.log;
    EXPECT_GT(restored.lightInDesign(300, 280, 840, 360), 100); // "Cloud load completed."
    // The title is white, then the world map shows the restored progress.
    EXPECT_GT(title.lightInDesign(100, 100, 1000, 540, 250), 390000);
    // Reached stage 21: continent 1's marker has its tribute ready (green), unlike at stage 5.
    EXPECT_GT(after.differences(before, 300, 250, 401, 351), 100);
    EXPECT_GT(after.atDesign(345, 300).g, after.atDesign(345, 300).r + 40);
    EXPECT_GT(after.differences(before, 860, 600, 961, 626), 30); // the gold counter: 70, then 12345
    EXPECT_EQ(queryInt("SELECT Stage FROM GameData;"), 21);
    EXPECT_EQ(queryInt("SELECT Gold FROM GameData;"), 12345);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM Stage WHERE Star = 3;"), 21);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM Stage;"), 248);
    EXPECT_EQ(queryInt("SELECT BgmOp FROM Option;"), 1); // the blob's music switch
}

} // namespace
