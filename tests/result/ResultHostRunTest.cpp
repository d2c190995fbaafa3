// The tutorial battle on the real host program, headless with a fixed frame step, from a fresh
// data folder: pause and close, the win by one line, the success page's stars, and Done to the
// continent, with the saved Stage row and gold read back from the database.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "HostRun.h"

namespace {

using qmtest::Pixel;
using qmtest::Screenshot;

// Frames of the run: the tap that starts the tutorial battle (after the title and the
// touch-to-start fade), the pause button, the back key that closes it, the line from the player's
// base to the rival's, and Done.
constexpr const char* kScript =
    "320 tap 568 320\n"
    "430 tap 1089 42\n"
    "460 back\n"
    "480 drag 290 400 900 180 30\n"
    "1400 tap 568 558\n";

} // namespace

TEST(ResultHostRunTest, TheTutorialIsPausedWonAndDoneLeadsToTheContinentWithTheResultSaved) {
    qmtest::HostRunner host;
    qmtest::HostOptions options;
    options.frames = 1500;
    options.seed = 7;
    options.clock = "2026-12-01 10:00:00";
    options.script = kScript;
    options.screenshots = {{420, "battle.png"}, {445, "pause.png"}, {1350, "success.png"}};
    const qmtest::HostResult result = host.run(options);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& log = result.log;
    if (const char* keep = std::getenv("QM_SHOT_DIR")) {
        for (const char* name : {"pause.png", "success.png"}) {
            qmtest::copyFile(host.path(name), std::string(keep) + "/host-" + name);
        }
    }
    const Screenshot battle(host.path("battle.png")), pause(host.path("pause.png")), success(host.path("success.png"));

    // The pause pop-up over the dimmed field: the tutorial's unit type has one send level, lit;
    // the other three are locked.
    const Pixel field = battle.atWindow(1100, 400);
    const Pixel dimmed = pause.atWindow(1100, 400);
    EXPECT_LT(dimmed.sum(), field.sum() * 3 / 4) << "the field is dimmed";
    EXPECT_TRUE(pause.atWindow(415, 268).near(0xf39c12, 24)) << "level 1 lit";
    for (int x : {505, 594, 683}) {
        EXPECT_TRUE(pause.atWindow(x, 268).near(0x4a4a4a, 16)) << "locked at " << x;
    }
    EXPECT_NE(log.find("[java] JniStartAdView()"), std::string::npos) << "the banner while paused";
    EXPECT_NE(log.find("[java] JniEndAdView()"), std::string::npos);

    // The success page's three stars, lit.
    for (int x : {453, 553, 653}) {
        EXPECT_TRUE(success.atWindow(x, 150).near(0xf1c40f, 24)) << "star at " << x;
    }
    EXPECT_NE(log.find("tmpStageInfo.nStage = 0"), std::string::npos);
    EXPECT_NE(log.find("SceneChange 236 SCENE_STATE_CONTINENT"), std::string::npos) << "Done leads to the continent";

    // Saved: the Stage row of the tutorial stage (three stars, best and latest time alike), the
    // reached stage and the gold of a first three-star clear, credited by Done.
    const std::string database = host.database();
    const std::string stage =
        qmtest::hostdb::queryRow(database, "SELECT Time, Star, LastTime, LastStar FROM Stage WHERE Row = 0");
    ASSERT_FALSE(stage.empty());
    int time = 0, star = 0, lastTime = 0, lastStar = 0;
    ASSERT_EQ(std::sscanf(stage.c_str(), "%d|%d|%d|%d", &time, &star, &lastTime, &lastStar), 4) << stage;
    EXPECT_GE(time, 1);
    EXPECT_EQ(star, 3);
    EXPECT_EQ(lastTime, time);
    EXPECT_EQ(lastStar, 3);
    EXPECT_EQ(qmtest::hostdb::queryRow(database, "SELECT Gold, Stage FROM GameData"), "100|1");
}
