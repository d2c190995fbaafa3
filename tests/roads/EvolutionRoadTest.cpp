// The way into evolution from a battle on the real host program: a player holding broccoli and
// DNA enters the tutorial battle, pauses, answers the pause pop-up's Evolution with Yes, selects
// four slots, evolves (chance 1 at type 1 in the sample pack), closes the result, opens and
// closes the class table and leaves by the back key for the continent, where the battle was
// started from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostRun.h"

namespace {

using qmtest::Pixel;
using qmtest::Screenshot;

const Pixel kClassA{0xe7, 0x4c, 0x3c};
const Pixel kClassB{0xe6, 0x7e, 0x22};
const Pixel kBar{0x00, 0xe5, 0xff};
const Pixel kSilhouette{0x37, 0x47, 0x4f};

// Window points (y downwards). The pause button at (1089, 42); the pause pop-up's Evolution
// button at (568, 445) and the question's Yes at (428, 425); the page's slots, its evolve button
// and the question's Yes as on the world map's way in; the result closes with a touch once ready,
// the info button at (748, 130) opens the class table, the first back key closes it, the second
// leaves the page.
constexpr const char* kScript =
    "320 tap 568 320\n" // touch-to-start: into the tutorial battle
    "430 tap 1089 42\n" // pause
    "470 tap 568 445\n" // Evolution
    "500 tap 428 425\n" // Yes: to the evolution page
    "590 tap 190 160\n"
    "592 tap 140 295\n"
    "594 tap 135 430\n"
    "596 tap 200 555\n" // four slots
    "640 tap 568 595\n" // evolve
    "645 tap 428 402\n" // Yes: paid, rolled and saved
    "1040 tap 568 320\n" // the result closes
    "1060 tap 748 130\n" // the class table
    "1080 back\n"
    "1090 back\n";

} // namespace

TEST(EvolutionRoadTest, FromTheTutorialsPausePopupThroughAnAttemptToTheContinent) {
    qmtest::HostRunner host;
    qmtest::HostOptions options;
    options.seed = 7;
    options.clock = "2026-12-01 10:00:00";
    ASSERT_TRUE(host.prepareData(options, "UPDATE GameData SET Bro = 500, Dna = 500;"));
    const qmtest::HostResult run = host.run(options, kScript, 1200,
                                            {{580, "page.png"},
                                             {820, "progress.png"},
                                             {1050, "class-b.png"},
                                             {1070, "table.png"},
                                             {1199, "continent.png"}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"page.png", "progress.png", "class-b.png", "table.png", "continent.png"}) {
        qmtest::copyFile(host.path(name), std::string(QM_ROAD_OUTPUT_DIR) + "/evolution-road-" + name);
    }
    EXPECT_EQ(run.count("IngameScene: stage 0,"), 1u) << run.log;

    // The page under the resource bar: class A on the page and in the bar.
    const Screenshot page(host.path("page.png"));
    ASSERT_TRUE(page.ok());
    EXPECT_TRUE(page.shows(568, 120, kClassA)) << "class A on the page";
    EXPECT_TRUE(page.atWindow(180, 22).near(0xe74c3c, 16)) << "class A in the bar";
    EXPECT_TRUE(page.atWindow(500, 50).near(0x1a242f, 16)) << "the bar's strip";

    // The result's bar half lit.
    const Screenshot half(host.path("progress.png"));
    EXPECT_TRUE(half.shows(420, 130, kBar));
    EXPECT_TRUE(half.shows(500, 130, kBar));
    EXPECT_FALSE(half.shows(620, 130, kBar));
    EXPECT_FALSE(half.shows(720, 130, kBar));

    // Class B after the close.
    const Screenshot after(host.path("class-b.png"));
    EXPECT_TRUE(after.shows(568, 120, kClassB));
    EXPECT_FALSE(after.shows(568, 120, kClassA));

    // The table: A and B drawn, C to J silhouettes (design points inside each, below its name
    // label; I and J sit lower by their offsets).
    const Screenshot table(host.path("table.png"));
    EXPECT_TRUE(table.shows(220, 369, kClassA)) << "A drawn";
    EXPECT_TRUE(table.shows(393, 369, kClassB)) << "B drawn";
    const int silhouettes[][2] = {{566, 384}, {739, 384}, {912, 384}, {220, 170},
                                  {393, 170}, {566, 170}, {739, 159}, {912, 159}};
    for (const auto& s : silhouettes) {
        EXPECT_TRUE(table.shows(s[0], s[1], kSilhouette, 2)) << s[0] << "," << s[1];
    }

    // The back key left for the continent the battle was started from: the tutorial continent
    // with stage 0 still next (its arrow), class B in the bar.
    EXPECT_EQ(run.count("SceneChange 236 SCENE_STATE_CONTINENT"), 1u) << run.log;
    const Screenshot continent(host.path("continent.png"));
    EXPECT_TRUE(continent.atWindow(192, 209).near(0xffd21f, 24)) << "the arrow over stage 0";
    EXPECT_TRUE(continent.atWindow(180, 22).near(0xe67e22, 16)) << "class B in the bar";

    EXPECT_EQ(run.count("[java] JNIAchievement(102)"), 1u) << run.log;
    // Four slots at 3 broccoli each, 15 DNA, level 2; the tutorial still the next stage.
    EXPECT_EQ(qmtest::hostdb::queryRow(host.database(), "SELECT Bro, Dna, Lv, Stage FROM GameData"), "488|485|2|0");
}
