// The campaign bot on the real host program: `--bot SEED` from a fresh data folder, reading the
// library's screen lines and touching like a player.
#include <gtest/gtest.h>

#include <string>

#include "HostRun.h"

namespace {

using qmtest::Screenshot;

// The sample pack's player base body.
constexpr int kPlayerBlue = 0x3a7bd5;

qmtest::HostOptions botOptions(const std::string& extra) {
    qmtest::HostOptions options;
    options.seed = 7;
    options.clock = "2026-12-01 10:00:00";
    options.extra = extra;
    return options;
}

TEST(BotHostRunTest, FromAFreshFolderTheBotTapsThroughTouchToStartIntoTheTutorial) {
    qmtest::HostRunner host;
    const qmtest::HostResult run =
        host.run(botOptions("--bot 3"), "", 420, {{270, "login.png"}, {419, "tutorial.png"}});
    // The frames ran out before the goal: exit 1 with the line that says so.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("bot: the frames ran out before the goal"), std::string::npos) << run.output;
    for (const char* name : {"login.png", "tutorial.png"}) {
        qmtest::copyFile(host.path(name), std::string(QM_BOT_OUTPUT_DIR) + "/bot-" + name);
    }
    // The bot saw the title, then touch-to-start, then the battle.
    const size_t login = run.output.find("screen SCENE_STATE_LOGIN (LoginScene)");
    const size_t battle = run.output.find("screen SCENE_STATE_INGAME (IngameScene)");
    ASSERT_NE(login, std::string::npos) << run.output;
    ASSERT_NE(battle, std::string::npos) << run.output;
    EXPECT_LT(login, battle);
    EXPECT_EQ(run.count("IngameScene: stage 0,"), 1u) << run.log;

    // Touch-to-start stood before the tap: its main picture, not the title's white.
    const Screenshot touchToStart(host.path("login.png"));
    ASSERT_TRUE(touchToStart.ok());
    EXPECT_LT(touchToStart.atWindow(568, 320).sum(), 3 * 240);
    // The tutorial's field: the player's base blue, its line out to the rival under the hint.
    const Screenshot tutorial(host.path("tutorial.png"));
    ASSERT_TRUE(tutorial.ok());
    EXPECT_TRUE(tutorial.atWindow(290, 370).near(kPlayerBlue, 16));
    // The bot dragged its line onto the rival at (900, 180): the pipe between the two.
    const qmtest::Pixel pipe = tutorial.atWindow(595, 290);
    EXPECT_TRUE(pipe.r > 180 && pipe.b > 150 && pipe.g < pipe.r - 30) << pipe.r << "," << pipe.g << "," << pipe.b;
}

TEST(BotHostRunTest, TheSameSeedAndClockPlayTheSameGame) {
    qmtest::HostRunner first, second;
    const qmtest::HostResult a = first.run(botOptions("--bot 11"), "", 300, {{299, "shot.png"}});
    const qmtest::HostResult b = second.run(botOptions("--bot 11"), "", 300, {{299, "shot.png"}});
    ASSERT_EQ(a.exitCode, 1) << a.output;
    ASSERT_EQ(b.exitCode, 1) << b.output;
    EXPECT_EQ(qmtest::readFile(first.path("shot.png")), qmtest::readFile(second.path("shot.png")));
}

} // namespace
