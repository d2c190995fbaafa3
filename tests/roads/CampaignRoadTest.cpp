// The campaign's first road on the real host program, from a fresh data folder: the tutorial
// battle won by a line, Done to the tutorial continent, its markers, a drag and a two-finger pinch,
// the stage pop-up, Start, stage 1 won by lines drawn from its bases the way a player would, Done
// back to the continent with stage 2 reached, and the back key to the world map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HostRun.h"

namespace {

using qmtest::Pixel;
using qmtest::Screenshot;

bool green(const Pixel& p) { return p.g > p.r + 40 && p.g > p.b + 20; }
bool grey(const Pixel& p) { return std::abs(p.r - p.g) < 16 && std::abs(p.g - p.b) < 16 && p.r > 90 && p.r < 160; }
bool yellow(const Pixel& p) { return p.r > 200 && p.g > 170 && p.b < 100; }

// The sample pack's base bodies: the player's and the first computer camp's.
constexpr int kPlayerBlue = 0x3a7bd5;
constexpr int kRivalRed = 0xd04040;

qmtest::HostOptions roadOptions() {
    qmtest::HostOptions options;
    options.seed = 7;
    options.clock = "2026-12-01 10:00:00";
    return options;
}

// Window points (y downwards). The tutorial stage's player base stands at (290, 400), its rival
// at (900, 180). On the continent stages 0, 1 and 2 stand at (192, 256), (316, 423) and (532,
// 246); Start of the stage pop-up at (323, 565). Stage 1's player base is at (290, 390), the
// neutral base at (620, 220), the rival at (900, 510); the speed button at (47, 42).
constexpr const char* kScript =
    "320 tap 568 320\n"             // touch-to-start: a fresh player goes straight into the tutorial
    "480 drag 290 400 900 180 30\n" // the whole base onto the rival: won
    "1550 tap 568 558\n"            // Done on the result pop-up: to the continent
    "1800 drag 600 340 500 340 10\n" // left by 100: the right edge holds it 50 points back
    "1840 down 1 400 340\n"
    "1841 down 2 600 340\n"          // pinch round (500, 300)
    "1842 move 2 625 340\n"
    "1843 move 2 650 340\n"
    "1844 move 2 675 340\n"
    "1845 move 2 700 340\n"          // 300 apart: scale 1.5
    "1860 move 2 650 340\n"
    "1861 move 2 600 340\n"          // back to scale 1
    "1862 up 2 600 340\n"
    "1863 up 1 400 340\n"
    "1880 tap 266 424\n"             // stage 1, where the drag left it: its pop-up
    "1940 tap 323 565\n"             // Start
    "2060 drag 290 390 620 220 20\n" // stage 1: the player's base onto the neutral one
    "2100 tap 47 42\n"
    "2102 tap 47 42\n"               // speed A -> B -> C
    "2500 drag 290 390 900 510 20\n" // then both bases onto the rival
    "2700 drag 620 220 900 510 20\n"
    "3500 tap 568 558\n"             // Done again
    "3850 back\n";                   // the continent's back key: the world map

} // namespace

TEST(CampaignRoadTest, FromAFreshFolderThroughTwoWonStagesAndTheContinentToTheWorldMap) {
    qmtest::HostRunner host;
    const qmtest::HostResult run = host.run(roadOptions(), kScript, 4100,
                                            {{1790, "markers.png"},
                                             {1825, "drag.png"},
                                             {1855, "pinch.png"},
                                             {1920, "popup.png"},
                                             {2050, "stage1.png"},
                                             {2832, "won.png"},
                                             {2856, "won-later.png"},
                                             {3100, "result.png"},
                                             {3800, "continent-again.png"},
                                             {4099, "worldmap.png"}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"markers.png", "pinch.png", "popup.png", "won.png", "continent-again.png", "worldmap.png"}) {
        qmtest::copyFile(host.path(name), std::string(QM_ROAD_OUTPUT_DIR) + "/road-" + name);
    }

    // The tutorial was won and Done led to the continent.
    EXPECT_EQ(run.count("IngameScene: stage 0,"), 1u) << run.log;
    EXPECT_EQ(run.count("SceneChange 236 SCENE_STATE_CONTINENT"), 2u) << run.log;

    // Stage 0 cleared (green) with its first star, stage 1 next (the arrow's head above it, not
    // yet green), stage 2 locked (grey).
    const Screenshot markers(host.path("markers.png"));
    ASSERT_TRUE(markers.ok());
    EXPECT_TRUE(green(markers.atWindow(192, 256)));
    EXPECT_TRUE(yellow(markers.atWindow(172, 296))) << "stage 0's first star";
    EXPECT_TRUE(yellow(markers.atWindow(316, 375))) << "the arrow over stage 1";
    EXPECT_FALSE(green(markers.atWindow(316, 423)));
    EXPECT_TRUE(grey(markers.atWindow(532, 246)));

    // The drag moved the map 50 points left.
    const Screenshot drag(host.path("drag.png"));
    EXPECT_TRUE(green(drag.atWindow(142, 256)));
    EXPECT_TRUE(grey(drag.atWindow(482, 246)));
    EXPECT_FALSE(grey(drag.atWindow(532, 246)));

    // At scale 1.5 round (500, 300): stage 2 stands at (473, 199), the arrow's head at (149, 393).
    const Screenshot pinch(host.path("pinch.png"));
    EXPECT_TRUE(grey(pinch.atWindow(473, 199)));
    EXPECT_FALSE(grey(pinch.atWindow(482, 259)));
    EXPECT_TRUE(yellow(pinch.atWindow(149, 393)));

    // The tap on stage 1 opened its pop-up: the map behind darkens, Start is green.
    const Screenshot popup(host.path("popup.png"));
    EXPECT_LT(popup.atWindow(1100, 339).sum(), markers.atWindow(1100, 339).sum() - 30);
    EXPECT_TRUE(green(popup.atWindow(323, 527)));

    // Start went into stage 1: the player's base blue, the rival red, and the neutral base
    // between them.
    EXPECT_EQ(run.count("IngameScene: stage 1, 3 bases"), 1u) << run.log;
    const Screenshot stage1(host.path("stage1.png"));
    EXPECT_TRUE(stage1.atWindow(290, 360).near(kPlayerBlue, 12));
    EXPECT_TRUE(stage1.atWindow(900, 480).near(kRivalRed, 12));

    // Won: the rival's base is the player's colour and the clock stands still.
    const Screenshot won(host.path("won.png"));
    const Screenshot later(host.path("won-later.png"));
    EXPECT_TRUE(won.atWindow(900, 480).near(kPlayerBlue, 12));
    EXPECT_TRUE(won.atWindow(290, 360).near(kPlayerBlue, 12));
    EXPECT_GT(stage1.differences(won, 195, 590, 270, 618), 0) << "the clock ran during the battle";
    EXPECT_EQ(won.differences(later, 195, 590, 270, 618), 0) << "the clock stopped at the win";
    // The result pop-up: two of three stars lit.
    const Screenshot result(host.path("result.png"));
    EXPECT_TRUE(result.atWindow(453, 150).near(0xf1c40f, 24));
    EXPECT_TRUE(result.atWindow(553, 150).near(0xf1c40f, 24));
    EXPECT_FALSE(result.atWindow(653, 150).near(0xf1c40f, 24));

    // Back on the continent: stage 1 cleared, the arrow over stage 2, stage 3 still locked.
    const Screenshot again(host.path("continent-again.png"));
    EXPECT_TRUE(green(again.atWindow(316, 423)));
    EXPECT_TRUE(yellow(again.atWindow(532, 197))) << "the arrow over stage 2";
    EXPECT_FALSE(grey(again.atWindow(532, 246)));
    EXPECT_TRUE(grey(again.atWindow(836, 368)));

    // Saved: stage 2 reached, both stages' rows, the gold of both clears.
    const std::string database = host.database();
    EXPECT_EQ(qmtest::hostdb::queryInt(database, "SELECT Stage FROM GameData"), 2);
    EXPECT_EQ(qmtest::hostdb::queryRow(database, "SELECT Star, LastStar FROM Stage WHERE Row = 0"), "3|3");
    EXPECT_EQ(qmtest::hostdb::queryRow(database, "SELECT Star, LastStar FROM Stage WHERE Row = 1"), "2|2");
    EXPECT_EQ(qmtest::hostdb::queryRow(database, "SELECT Time, Star FROM Stage WHERE Row = 2"), "0|0");

    // The back key reached the world map: its marker of the tutorial continent.
    EXPECT_EQ(run.count("SceneChange 229 SCENE_STATE_WORLDMAP"), 1u) << run.log;
    EXPECT_EQ(run.count("WorldMapScene::init()"), 1u) << run.log;
    const Screenshot worldmap(host.path("worldmap.png"));
    EXPECT_TRUE(worldmap.atWindow(590, 330).near(0xc0504d, 16));
}
