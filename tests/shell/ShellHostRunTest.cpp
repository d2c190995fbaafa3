// The launch road on the real host program, headless with a fixed frame step: white title, the
// touch-to-start screen, and a scripted tap that leads to the tutorial battle on a fresh data
// folder and to the world map on one whose reached stage is above 0.
#include <gtest/gtest.h>

#include "HostRun.h"

namespace {

using qmtest::HostResult;
using qmtest::Pixel;
using qmtest::Screenshot;

class ShellHostRunTest : public ::testing::Test {
protected:
    // Runs the host for 420 frames with a tap at frame 320, after the fade to the touch-to-start
    // screen (3.5 s of white and a 1 s fade), and screenshots along the way.
    HostResult run() const {
        qmtest::HostOptions options;
        options.frames = 420;
        options.script = "320 tap 568 320\n";
        options.screenshots = {{60, "white.png"}, {300, "login.png"}, {410, "after.png"}};
        return host.run(options);
    }

    qmtest::HostRunner host;
};

} // namespace

TEST_F(ShellHostRunTest, FreshDataFolderGoesFromWhiteToTouchToStartToTheTutorialBattle) {
    const HostResult result = run();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Pixel white = Screenshot(host.path("white.png")).atWindow(100, 100);
    EXPECT_EQ(white.r, 255);
    EXPECT_EQ(white.g, 255);
    EXPECT_EQ(white.b, 255);
    // The touch-to-start picture is the sample pack's deep blue (inside its dark frame).
    const Pixel login = Screenshot(host.path("login.png")).atWindow(100, 100);
    EXPECT_LT(login.r, 80);
    EXPECT_GT(login.b, 80);
    EXPECT_TRUE(result.logged("initUserInfoMgr 8 loadLangOption")) << result.log;
    EXPECT_TRUE(result.logged("LoginScene::init() 117"));
    EXPECT_TRUE(result.logged("SceneChange 271"));
    EXPECT_TRUE(result.logged("IngameScene: stage 0, 2 bases"));
    EXPECT_FALSE(result.logged("SceneChange 229 SCENE_STATE_WORLDMAP"));
    // The tutorial battle's background, right of every base and hint.
    const Pixel after = Screenshot(host.path("after.png")).atWindow(1100, 400);
    EXPECT_NEAR(after.r, 0x1c, 8);
    EXPECT_NEAR(after.g, 0x2a, 8);
    EXPECT_NEAR(after.b, 0x3a, 8);
}

TEST_F(ShellHostRunTest, ReachedStageAboveZeroGoesToTheWorldMapAndAsksForPendingPurchases) {
    const HostResult first = run();
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(qmtest::hostdb::exec(host.database(), "UPDATE GameData SET Stage = 3;"));

    const HostResult result = run();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(result.logged("SceneChange 229 SCENE_STATE_WORLDMAP")) << result.log;
    EXPECT_TRUE(result.logged("WorldMapScene::init()"));
    EXPECT_TRUE(result.logged("requestPurchasesAsyncFunc()"));
    EXPECT_FALSE(result.logged("IngameScene: stage"));
}
