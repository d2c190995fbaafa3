// The download screen on the real host program: opened by the script from the touch-to-start
// screen, it shows the stand-in's reported progress ("Initialize... 50%") and then goes on to the
// white title, which leads to the touch-to-start screen again.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "HostRun.h"
#include "engine/render/TrueTypeFont.h"

namespace {

using qmtest::Screenshot;

// The mean of a window pixel's channels.
int lum(const Screenshot& shot, int x, int y) { return shot.atWindow(x, y).sum() / 3; }

// Columns and rows holding bright pixels in a box of the screenshot.
struct Ink {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1, pixels = 0;
    int width() const { return maxX < 0 ? 0 : maxX - minX + 1; }
};
Ink inkOf(const Screenshot& shot, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (lum(shot, x, y) > 128) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
                ++ink.pixels;
            }
    return ink;
}

// The inked width of a text as the engine's default font draws it at the label's size.
int textWidth(const std::string& text) {
    engine::TrueTypeFont* font = engine::TrueTypeFont::fontForFile("");
    if (!font) return -1;
    engine::TextBitmap bitmap =
        font->render(text, 24, engine::Size(), engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    int minX = bitmap.width, maxX = -1;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if (bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4 + 3] > 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    return maxX < 0 ? 0 : maxX - minX + 1;
}

} // namespace

TEST(DownloadHostRunTest, OpenDownloadShowsTheProgressThenTheTitle) {
    qmtest::HostRunner host;
    qmtest::HostOptions options;
    // Touch-to-start from frame 270; the download screen fades in from 300 (1 s) and asks at about
    // 306; the stand-in reports 0.5 90 frames later and says go-next 90 frames after that, then the
    // 1 s fade to the title.
    options.frames = 600;
    options.seed = 1;
    options.clock = "2026-01-01 09:00:00";
    options.java = {"downloadDelayMs=1500"};
    options.script = "300 open download\n";
    options.screenshots = {{380, "start.png"}, {440, "progress.png"}, {580, "title.png"}};
    const qmtest::HostResult result = host.run(options);
    ASSERT_EQ(result.exitCode, 0) << result.output << result.log;
    EXPECT_EQ(result.count("JNIRequestXmlDownload()"), 1u) << result.log;
    const Screenshot start(host.path("start.png")), progress(host.path("progress.png")), title(host.path("title.png"));
    ASSERT_TRUE(start.ok());
    ASSERT_TRUE(progress.ok());
    ASSERT_TRUE(title.ok());
    // The label alone on black, centred at (568, 320).
    const Ink at0 = inkOf(start, 368, 280, 768, 360);
    const Ink at50 = inkOf(progress, 368, 280, 768, 360);
    ASSERT_GT(at0.pixels, 50);
    ASSERT_GT(at50.pixels, 50);
    EXPECT_EQ(inkOf(progress, 0, 0, 1136, 270).pixels, 0) << "nothing above the label";
    EXPECT_NEAR((at50.minX + at50.maxX) / 2, 568, 3);
    EXPECT_NEAR((at50.minY + at50.maxY) / 2, 320, 6);
    EXPECT_NEAR(at0.width(), textWidth("Initialize... 0%"), 2);
    EXPECT_NEAR(at50.width(), textWidth("Initialize... 50%"), 2);
    EXPECT_GT(at50.width(), at0.width() + 5) << "the reported 50% replaced 0%";
    // Then the white title again: the start-up chain ran a second time.
    EXPECT_EQ(lum(title, 100, 100), 255);
    EXPECT_EQ(lum(title, 1000, 600), 255);
    EXPECT_EQ(result.count("initUserInfoMgr 8 loadLangOption"), 2u) << result.log;
}
