// The launch road on the real host program, headless with a fixed frame step: white title, the
// touch-to-start screen, and a scripted tap that leads to the tutorial battle on a fresh data
// folder and to the world map on one whose reached stage is above 0.
#include <gtest/gtest.h>

#include <png.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "TempFolder.h"

namespace {

struct Pixel {
    int r = -1, g = -1, b = -1;
};

// The colour at a design point of a screenshot (row 0 is the top of the screen).
Pixel pixelAt(const std::string& file, int x, int yFromTop) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    const size_t at = (static_cast<size_t>(yFromTop) * image.width + static_cast<size_t>(x)) * 3;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

std::string readAll(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ShellHostRunTest : public ::testing::Test {
protected:
    // Runs the host for 420 frames with a tap at frame 320, after the fade to the touch-to-start
    // screen (3.5 s of white and a 1 s fade), and screenshots along the way.
    int run() {
        folder.writeFile("script.txt", "320 tap 568 320\n");
        const std::string command =
            "env ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1"
            " LSAN_OPTIONS=suppressions=" QM_LSAN_SUPPRESSIONS ":print_suppressions=0 '" QM_HOST_PROGRAM
            "' --headless --fixed-dt --frames 420 --data '" +
            folder.path("data") + "' --script '" + folder.path("script.txt") + "' --screenshot 60:'" +
            folder.path("white.png") + "' --screenshot 300:'" + folder.path("login.png") + "' --screenshot 410:'" +
            folder.path("after.png") + "' --log '" + folder.path("run.log") + "' > '" + folder.path("out.txt") +
            "' 2>&1";
        const int status = std::system(command.c_str());
        log = readAll(folder.path("run.log"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool logged(const std::string& text) const { return log.find(text) != std::string::npos; }

    qmtest::TempFolder folder;
    std::string log;
};

} // namespace

TEST_F(ShellHostRunTest, FreshDataFolderGoesFromWhiteToTouchToStartToTheTutorialBattle) {
    ASSERT_EQ(run(), 0) << readAll(folder.path("out.txt"));
    const Pixel white = pixelAt(folder.path("white.png"), 100, 100);
    EXPECT_EQ(white.r, 255);
    EXPECT_EQ(white.g, 255);
    EXPECT_EQ(white.b, 255);
    // The touch-to-start picture is the sample pack's deep blue (inside its dark frame).
    const Pixel login = pixelAt(folder.path("login.png"), 100, 100);
    EXPECT_LT(login.r, 80);
    EXPECT_GT(login.b, 80);
    EXPECT_TRUE(logged("initUserInfoMgr 8 loadLangOption")) << log;
    EXPECT_TRUE(logged("LoginScene::init() 117"));
    EXPECT_TRUE(logged("SceneChange 271"));
    EXPECT_TRUE(logged("IngameScene: stage 0, 2 bases"));
    EXPECT_FALSE(logged("SceneChange 229 SCENE_STATE_WORLDMAP"));
    // The tutorial battle's background, right of every base and hint.
    const Pixel after = pixelAt(folder.path("after.png"), 1100, 400);
    EXPECT_NEAR(after.r, 0x1c, 8);
    EXPECT_NEAR(after.g, 0x2a, 8);
    EXPECT_NEAR(after.b, 0x3a, 8);
}

TEST_F(ShellHostRunTest, ReachedStageAboveZeroGoesToTheWorldMapAndAsksForPendingPurchases) {
    ASSERT_EQ(run(), 0) << readAll(folder.path("out.txt"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(folder.path("data/QMV.Vexlo").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE GameData SET Stage = 3;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    ASSERT_EQ(run(), 0) << readAll(folder.path("out.txt"));
    EXPECT_TRUE(logged("SceneChange 229 SCENE_STATE_WORLDMAP")) << log;
    EXPECT_TRUE(logged("WorldMapScene::init()"));
    EXPECT_TRUE(logged("requestPurchasesAsyncFunc()"));
    EXPECT_FALSE(logged("IngameScene: stage"));
}
