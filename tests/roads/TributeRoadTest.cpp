// The end of the tutorial continent on the real host program: from a folder at reached stage 4,
// the world map, the tutorial continent, stage 4's pop-up and Start, the battle won by lines from
// both player bases, Done, the continent cleared, and on the world map the tribute pop-up, the
// opening of continent 1 and the tribute tutorial: its three texts, the guide over the tutorial
// continent and the tribute gathered without a video.
#include <gtest/gtest.h>

#include <string>

#include "HostRun.h"

namespace {

using qmtest::Screenshot;

constexpr int kPlayerBlue = 0x3a7bd5;
constexpr int kBanner = 0xf1c40f;   // the tribute pop-up's banner
constexpr int kOkBlue = 0x3a7bd5;   // its OK button
constexpr int kArrow = 0xffd21f;    // the frontier's arrow
constexpr int kFinger = 0xfde3c8;   // the tutorial guide
constexpr int kMarkerRed = 0xc0504d; // a continent marker

// Window points (y downwards). The tutorial continent's marker at (590, 330) on the world map,
// stage 4 at (957, 540) on the continent, Start at (323, 565). Stage 4's player bases stand at
// (310, 140) and (90, 440), the rivals at (880, 160) and (1020, 320). Done at (568, 558), the
// tribute pop-up's OK at (568, 557); continent 1's marker at (345, 340).
constexpr const char* kScript =
    "320 tap 568 320\n"             // touch-to-start: to the world map
    "490 tap 590 330\n"
    "510 tap 590 330\n"             // the tutorial continent: selected, entered
    "720 tap 957 540\n"             // stage 4: its pop-up
    "780 tap 323 565\n"             // Start
    "840 drag 310 140 880 160 20\n" // each player base onto a rival
    "870 drag 90 440 1020 320 20\n"
    "900 tap 47 42\n"
    "902 tap 47 42\n"               // speed C
    "1800 tap 568 558\n"            // Done: the continent is cleared, then the world map
    "2400 tap 568 557\n"            // OK on the tribute pop-up: continent 1 opens
    "2800 tap 568 520\n"            // the tutorial's next text and its guide
    "2900 tap 590 330\n"            // the tutorial continent's tribute, gathered
    "3100 tap 568 520\n";           // its last text

} // namespace

TEST(TributeRoadTest, WinningStage4ClearsTheTutorialContinentAndTheWorldMapTeachesTributes) {
    qmtest::HostRunner host;
    qmtest::HostOptions options;
    options.seed = 7;
    options.clock = "2026-12-01 10:00:00";
    ASSERT_TRUE(host.prepareData(options, "UPDATE GameData SET Stage = 4;"
                                          "UPDATE Stage SET Time = 30, Star = 3, LastTime = 30, LastStar = 3 WHERE Row < 4;"));
    const qmtest::HostResult run = host.run(options, kScript, 3300,
                                            {{1100, "won.png"},
                                             {2350, "tribute.png"},
                                             {2460, "opening.png"},
                                             {2700, "tutorial-1.png"},
                                             {2850, "tutorial-2.png"},
                                             {3150, "tutorial-3.png"}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"tribute.png", "opening.png", "tutorial-2.png", "tutorial-3.png"}) {
        qmtest::copyFile(host.path(name), std::string(QM_ROAD_OUTPUT_DIR) + "/tribute-road-" + name);
    }

    // Stage 4 won: both rivals in the player's colour.
    EXPECT_EQ(run.count("IngameScene: stage 4, 7 bases"), 1u) << run.log;
    const Screenshot won(host.path("won.png"));
    EXPECT_TRUE(won.atWindow(1020, 290).near(kPlayerBlue, 12));
    EXPECT_TRUE(won.atWindow(880, 130).near(kPlayerBlue, 0x30));

    // The continent's clear led to the world map, which opened with the tribute pop-up.
    EXPECT_EQ(run.count("SceneChange 229 SCENE_STATE_WORLDMAP"), 2u) << run.log;
    const Screenshot tribute(host.path("tribute.png"));
    EXPECT_TRUE(tribute.atWindow(568, 320).near(kBanner, 16));
    EXPECT_TRUE(tribute.atWindow(500, 557).near(kOkBlue, 16));

    // OK: continent 1 opens (its marker flashes, then stands as the frontier with its arrow).
    const Screenshot opening(host.path("opening.png"));
    EXPECT_TRUE(opening.atWindow(313, 340).near(0xffffff, 16)) << "the opening's flash round continent 1";
    EXPECT_TRUE(opening.atWindow(345, 340).near(kMarkerRed, 16));
    const Screenshot first(host.path("tutorial-1.png"));
    EXPECT_TRUE(first.atWindow(345, 290).near(kArrow, 24)) << "the arrow over continent 1";
    EXPECT_FALSE(opening.atWindow(345, 290).near(kArrow, 24));

    // The tutorial: its box with a text, then the next text and the guide over the tutorial
    // continent, then the last text once the tribute was gathered.
    const Screenshot second(host.path("tutorial-2.png"));
    const Screenshot third(host.path("tutorial-3.png"));
    EXPECT_TRUE(first.atWindow(568, 600).near(0x0f181f, 12)) << "the tutorial's box";
    EXPECT_GT(first.lightIn(200, 480, 940, 590), 500) << "its text";
    EXPECT_GT(first.differences(second, 200, 50, 940, 160), 500) << "a tap shows the next text";
    EXPECT_GT(second.differences(third, 200, 50, 940, 160), 500) << "the gathering shows the last";
    EXPECT_FALSE(first.atWindow(590, 270).near(kFinger, 12));
    EXPECT_TRUE(second.atWindow(590, 270).near(kFinger, 12)) << "the guide over the tutorial continent";

    // Gathered without a video: the Tribute row of the tutorial continent holds now's local
    // fields (years since 1900, month from 0, day, hour) and the gold was paid.
    EXPECT_EQ(run.count("RequestRewardedVideoAdShowFunc"), 0u) << run.log;
    const std::string database = host.database();
    EXPECT_EQ(qmtest::hostdb::queryRow(database, "SELECT Year, Mon, Day, Hour FROM Tribute WHERE Row = 0"), "126|11|1|10");
    EXPECT_EQ(qmtest::hostdb::queryRow(database, "SELECT Gold, Stage FROM GameData"), "10948|5");
}
