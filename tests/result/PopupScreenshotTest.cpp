// The pause pop-up over the dimmed field, the success page's stars and the failure page, drawn
// headless from the sample pack and checked by pixel (pictures kept in the build folder).
#include "PopupSceneFixture.h"

#include "ScreenFixture.h"
#include "battle/PopupIngameOption.h"
#include "battle/PopupIngameResult.h"
#include "java/And_BackBtnMgr.h"
#include "engine/platform/Director.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/ImageMenuItem.h"

namespace {

using resulttest::rgb;

// Draws the battle pop-ups into an offscreen GL context and compares the captured pixels with
// expected colours. SetUp builds the battle fixture first, then makes the context current and
// attaches the renderer to the Director. Each test brings its pop-up to a settled state, captures
// it through shot() and probes the picture with near() or brightness(). Probe positions are design
// points with y pointing up, which the helpers turn into image rows. The unit type lives in the
// GameInfoMgr singleton, so the tests that change it set it back at their end.
class PopupScreenshotTest : public resulttest::PopupSceneFixture {
protected:
    // Frame size and design size are the same here, so one design point is one pixel and the
    // probes need no scaling.
    static constexpr int kWidth = 1136;
    static constexpr int kHeight = 640;

    void SetUp() override {
        resulttest::PopupSceneFixture::SetUp();
        m_context = engine::GLContext::createHeadless(kWidth, kHeight);
        ASSERT_TRUE(m_context && m_context->makeCurrent()) << "no headless EGL context";
        engine::Director::getInstance()->setFrameSize(engine::Size(kWidth, kHeight));
        engine::GLRenderer::getInstance().attachToDirector();
        WorldMapMgr::getInstance()->initWorldMapMgr();
    }
    void TearDown() override {
        // The renderer is detached before the scene goes down, and the context is released last,
        // so it still exists while the scene is being taken apart.
        engine::Director::getInstance()->setRenderer(nullptr);
        resulttest::PopupSceneFixture::TearDown();
        m_context.reset();
    }
    // Returns null when the capture fails, which the tests assert on. With QM_SHOT_DIR set, the
    // picture is also written to that folder.
    engine::Image* shot(const std::string& name) {
        engine::Image* image = engine::GLRenderer::getInstance().captureScreen();
        if (!image) return nullptr;
        image->saveToPng(std::string(QM_RESULT_OUTPUT_DIR) + "/" + name + ".png");
        if (const char* folder = std::getenv("QM_SHOT_DIR")) image->saveToPng(std::string(folder) + "/" + name + ".png");
        return image;
    }
    // One matching pixel in the square of side 2 * radius + 1 is enough, so a positive check
    // allows small shifts, while a negative one needs the whole square free of the colour. For y =
    // 500 the middle row is 640 - 500 = 140. Points outside the picture are skipped.
    static bool near(const engine::Image* image, float x, float y, std::uint32_t colour, int radius, int tolerance = 40) {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int px = static_cast<int>(x) + dx, py = kHeight - static_cast<int>(y) + dy;
                if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
                if (resulttest::channelDistance(image->pixelAt(px, py), colour) <= tolerance) return true;
            }
        }
        return false;
    }
    // Mean brightness of a rectangle of design points (left, bottom, right, top).
    static double brightness(const engine::Image* image, int left, int bottom, int right, int top) {
        double sum = 0;
        int n = 0;
        // Every second point in both directions is enough for a mean: 250 x 640 points give 125 *
        // 320 = 40000 samples.
        for (int y = bottom; y < top; y += 2) {
            for (int x = left; x < right; x += 2) {
                // Image rows count from the top, so y = 0 reads row 639; without the -1 it would
                // read row 640, outside the picture.
                const std::uint32_t p = image->pixelAt(x, kHeight - 1 - y);
                // The three upper bytes are added and the lowest is left out, so a sample lies
                // between 0 and 765.
                sum += ((p >> 24) & 0xff) + ((p >> 16) & 0xff) + ((p >> 8) & 0xff);
                ++n;
            }
        }
        return n ? sum / n : 0;
    }
    // The limit keeps a sequence that never arms Done from hanging the suite.
    void runToEnd(PopupIngameResult* popup) {
        for (int n = 0; n < 1200 && !popup->isDoneArmed(); ++n) frames(1);
    }

    std::unique_ptr<engine::GLContext> m_context;
};

} // namespace

TEST_F(PopupScreenshotTest, ThePauseShowsLitAndLockedSendItemsOverTheDimmedField) {
    GameInfoMgr::getInstance()->setTadpoleType(static_cast<TADPOLE_TYPE>(23)); // two send levels
    start(3, 3);
    frames(2);
    engine::Image* field = shot("battle-before-pause");
    ASSERT_TRUE(field);
    // The same strip is measured before and after the pause, so the check compares the field with
    // itself and needs no fixed brightness.
    const double before = brightness(field, 0, 0, 250, 640);
    m_scene->openOptionCallback(nullptr);
    frames(2);
    engine::Image* image = shot("pause-popup");
    ASSERT_TRUE(image);
    EXPECT_LT(brightness(image, 0, 0, 250, 640), before * 0.75) << "the field is dimmed";

    auto* pause = dynamic_cast<PopupIngameOption*>(m_scene->getOptionPopup());
    ASSERT_NE(pause, nullptr);
    // The four items in a row round (569, 352); the first is the chosen level, the second unlocked.
    float xs[4];
    for (int i = 0; i < 4; ++i) {
        engine::Node* item = pause->getSendItem(i);
        // Item positions are relative to the middle of the row at x = 569.
        xs[i] = 569.0f + item->getPositionX();
    }
    // The unlocked and locked shades differ by 52, 7 and 65 in their channels, so with tolerances
    // of 24 and 16 one can't pass for the other.
    const std::uint32_t on = rgb(0xf3, 0x9c, 0x12), off = rgb(0x7e, 0x51, 0x09), locked = rgb(0x4a, 0x4a, 0x4a);
    EXPECT_TRUE(near(image, xs[0] - 20, 352 + 20, on, 6, 24)) << "level 1 lit";
    EXPECT_TRUE(near(image, xs[1] - 20, 352 + 20, off, 6, 24)) << "level 2 unlocked, not chosen";
    EXPECT_FALSE(near(image, xs[1] - 20, 352 + 20, on, 6, 24)) << "level 2 not lit";
    for (int i = 2; i < 4; ++i) {
        EXPECT_TRUE(near(image, xs[i] - 20, 352 + 20, locked, 6, 16)) << "level " << i + 1 << " locked";
        EXPECT_FALSE(near(image, xs[i] - 20, 352 + 20, off, 6, 24)) << "level " << i + 1 << " not unlocked";
    }
    EXPECT_TRUE(near(image, 568, 500, rgb(0x22, 0x31, 0x3f), 6)) << "the pop-up's background";
    EXPECT_TRUE(near(image, 363, 195, rgb(0x3a, 0x7b, 0xd5), 40)) << "Retry";
    EXPECT_TRUE(near(image, 773, 195, rgb(0xc0, 0x39, 0x2b), 40)) << "Give up";
    GameInfoMgr::getInstance()->setTadpoleType(TADPOLE_TYPE_MIN);
}

TEST_F(PopupScreenshotTest, TheSuccessPageLightsTwoStarsOfThree) {
    start(3, 4);
    m_scene->unscheduleUpdate();
    engine::RefPtr<PopupIngameResult> popup(PopupIngameResult::create());
    // Called before the pop-up is initialised, as for any win here; the failure test leaves it
    // out.
    popup->checkResultOK();
    popup->initPopupIngameResult(nullptr, nullptr);
    m_scene->addChild(popup.get(), 20);
    popup->openPopupIngameResult(true, 50.0f); // two stars on stage 3
    runToEnd(popup.get());
    frames(2);
    engine::Image* image = shot("result-success");
    ASSERT_TRUE(image);
    const std::uint32_t lit = rgb(0xf1, 0xc4, 0x0f), grey = rgb(0x7f, 0x8c, 0x8d);
    EXPECT_TRUE(near(image, 453, 490, lit, 30)) << "left star lit";
    EXPECT_TRUE(near(image, 553, 490, lit, 30)) << "middle star lit";
    EXPECT_TRUE(near(image, 653, 490, grey, 30)) << "right star still empty";
    // A single match among 61 x 61 pixels would fail this check, so it allows only half the
    // default tolerance.
    EXPECT_FALSE(near(image, 653, 490, lit, 30, 20)) << "right star not lit";
    EXPECT_TRUE(near(image, 568, 82, rgb(0x3a, 0x7b, 0xd5), 40)) << "Done";
    EXPECT_TRUE(near(image, 560, 158, rgb(0xff, 0xe6, 0x80), 40, 70)) << "the gold";
    EXPECT_TRUE(near(image, 743, 143, rgb(0xe7, 0x4c, 0x3c), 30)) << "the record badge";
}

TEST_F(PopupScreenshotTest, TheFailurePageShowsItsBackgroundTheUnitAndDone) {
    GameInfoMgr::getInstance()->setTadpoleType(static_cast<TADPOLE_TYPE>(4)); // class colour 2ecc71
    start(3, 3);
    m_scene->unscheduleUpdate();
    engine::RefPtr<PopupIngameResult> popup(PopupIngameResult::create());
    popup->initPopupIngameResult(nullptr, nullptr);
    m_scene->addChild(popup.get(), 20);
    popup->openPopupIngameResult(false, 40.0f);
    runToEnd(popup.get());
    frames(2);
    engine::Image* image = shot("result-failure");
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(image, 568, 560, rgb(0x3b, 0x1f, 0x24), 6, 24)) << "the failure background";
    // The two backgrounds differ by 28, 28 and 8 in their channels, so a pixel of the failure
    // colour stays outside the 12 allowed here.
    EXPECT_FALSE(near(image, 568, 560, rgb(0x1f, 0x3b, 0x2c), 6, 12)) << "not the success background";
    // The unit is drawn darker than its class colour, hence the wide tolerance of 90.
    EXPECT_TRUE(near(image, 598, 210, rgb(0x2e, 0xcc, 0x71), 30, 90)) << "the failing unit, dimmed";
    EXPECT_TRUE(near(image, 568, 95, rgb(0x3a, 0x7b, 0xd5), 40)) << "Done";
    EXPECT_TRUE(near(image, 468, 490, rgb(0x7f, 0x8c, 0x8d), 30)) << "empty stars";
    GameInfoMgr::getInstance()->setTadpoleType(TADPOLE_TYPE_MIN);
}
