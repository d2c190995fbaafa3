// The tutorial battle on the real host program, headless and reproducible (fixed frame step, seed
// and clock): tap into the battle from touch-to-start, drag the player's base onto its rival, switch
// the speed, pause and resume with the back key, and win. Screenshots are checked by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostRun.h"

namespace {

using qmtest::Pixel;
using qmtest::Screenshot;

TEST(BattleHostRunTest, TheTutorialBattleIsWonFromTouchToStart) {
    qmtest::HostRunner host;
    qmtest::HostOptions options;
    options.frames = 1010;
    options.seed = 5;
    options.clock = "2027-01-15 10:00:00";
    // Window pixels (y downwards): the player's base stands at design (290, 240), its rival at
    // (900, 460).
    options.script =
        "320 tap 568 320\n"
        "440 drag 290 400 900 180 20\n"
        "500 tap 47 42\n"
        "540 back\n"
        "600 back\n";
    options.screenshots = {{430, "hint.png"},    {520, "speed.png"}, {560, "paused1.png"},
                           {590, "paused2.png"}, {880, "won1.png"},  {1000, "won2.png"}};
    const qmtest::HostResult result = host.run(options);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_TRUE(result.logged("IngameScene: stage 0, 2 bases")) << result.log;

    const Screenshot hint(host.path("hint.png")), speed(host.path("speed.png")), paused1(host.path("paused1.png")),
        paused2(host.path("paused2.png")), won1(host.path("won1.png")), won2(host.path("won2.png"));
    for (const Screenshot* shot : {&hint, &speed, &paused1, &paused2, &won1, &won2}) ASSERT_TRUE(shot->ok());

    // The hint box's fill beside its text, the finger's skin, the first speed picture (green).
    EXPECT_TRUE(hint.atDesign(170, 445).near(0x101820, 10)) << hint.atDesign(170, 445).r;
    int finger = 0;
    for (int y = 0; y < 640; y += 2) {
        for (int x = 0; x < 1136; x += 2) finger += hint.atDesign(x, y).near(0xfde3c8, 12) ? 1 : 0;
    }
    EXPECT_GT(finger, 100);
    EXPECT_TRUE(hint.atDesign(47, 572).near(0x3fa34d, 24));
    // After the speed button: its second picture (amber).
    EXPECT_TRUE(speed.atDesign(47, 572).near(0xd09a2a, 24));
    // Paused: the field beside the pause pop-up stands still (the player's base and the clock).
    EXPECT_EQ(paused1.differences(paused2, 30, 60, 270, 560), 0);
    EXPECT_EQ(paused1.differences(paused2, 190, 590, 280, 620), 0);
    // Won: the rival wears the player's blue (dimmed under the result), and the clock stands.
    const Pixel rival = won1.atDesign(900, 480);
    EXPECT_GT(rival.b, rival.r + 40) << rival.r << "," << rival.g << "," << rival.b;
    EXPECT_EQ(won1.differences(won2, 190, 590, 280, 620), 0);
    // The end was decided once: one advance of the reached stage, saved.
    EXPECT_EQ(result.count("GAMEINFO_MGR->getDoStage() = 0"), 1u) << result.log;
    EXPECT_EQ(qmtest::hostdb::queryInt(host.database(), "SELECT Stage FROM GameData"), 1);
}

} // namespace
