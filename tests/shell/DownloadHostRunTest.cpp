// The download screen on the real host program: opened by the script from the touch-to-start
// screen, it shows the stand-in's reported progress ("Initialize... 50%") and then goes on to the
// white title, which leads to the touch-to-start screen again.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "TempFolder.h"
#include "engine/render/TrueTypeFont.h"

namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<png_byte> rgb; // top row first
    bool read(const std::string& file) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        width = static_cast<int>(image.width);
        height = static_cast<int>(image.height);
        return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    }
    int lum(int x, int y) const {
        const size_t at = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3;
        return (rgb[at] + rgb[at + 1] + rgb[at + 2]) / 3;
    }
};

// Columns and rows holding bright pixels in a box of the screenshot.
struct Ink {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1, pixels = 0;
    int width() const { return maxX < 0 ? 0 : maxX - minX + 1; }
};
Ink inkOf(const Shot& shot, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (shot.lum(x, y) > 128) {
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

std::string readAll(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(DownloadHostRunTest, OpenDownloadShowsTheProgressThenTheTitle) {
    qmtest::TempFolder folder;
    // Touch-to-start from frame 270; the download screen fades in from 300 (1 s) and asks at about
    // 306; the stand-in reports 0.5 90 frames later and says go-next 90 frames after that, then the
    // 1 s fade to the title.
    folder.writeFile("script.txt", "300 open download\n");
    const std::string command =
        "env ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1"
        " LSAN_OPTIONS=suppressions=" QM_LSAN_SUPPRESSIONS ":print_suppressions=0 '" QM_HOST_PROGRAM
        "' --headless --fixed-dt --frames 600 --seed 1 --clock '2026-01-01 09:00:00' --java downloadDelayMs=1500"
        " --data '" +
        folder.path("data") + "' --script '" + folder.path("script.txt") + "' --screenshot 380:'" +
        folder.path("start.png") + "' --screenshot 440:'" + folder.path("progress.png") + "' --screenshot 580:'" +
        folder.path("title.png") + "' --log '" + folder.path("run.log") + "' > '" + folder.path("out.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = readAll(folder.path("run.log"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(folder.path("out.txt")) << log;
    EXPECT_NE(log.find("JNIRequestXmlDownload()"), std::string::npos) << log;
    EXPECT_EQ(log.find("JNIRequestXmlDownload()"), log.rfind("JNIRequestXmlDownload()")) << "asked once";

    Shot start, progress, title;
    ASSERT_TRUE(start.read(folder.path("start.png")));
    ASSERT_TRUE(progress.read(folder.path("progress.png")));
    ASSERT_TRUE(title.read(folder.path("title.png")));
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
    EXPECT_EQ(title.lum(100, 100), 255);
    EXPECT_EQ(title.lum(1000, 600), 255);
    size_t chains = 0;
    for (size_t at = log.find("initUserInfoMgr 8 loadLangOption"); at != std::string::npos;
         at = log.find("initUserInfoMgr 8 loadLangOption", at + 1))
        ++chains;
    EXPECT_EQ(chains, 2u) << log;
}
