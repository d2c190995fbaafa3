// The world map on the real host program, headless with a fixed frame step, on the sample pack: from
// a data folder at reached stage 21 without Tribute rows, with the host's seed, clock and an
// immediate rewarded video, past the touch-to-start screen to the
// markers, a tribute collected after the stand-in's rewarded video, the exit question on the back
// key, and a continent entered with two taps and left with its back key.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "HostRun.h"

namespace {

using qmtest::Pixel;
using qmtest::Screenshot;

class WorldMapHostRunTest : public qmtest::HostRunTest {
protected:
    WorldMapHostRunTest() : HostRunTest(usual()) {}
    static qmtest::HostOptions usual() {
        qmtest::HostOptions o;
        o.environment = "TZ=UTC";
        o.seed = 7;
        o.clock = "2026-03-15 12:30:00";
        o.java = {"videoDelayMs=0"};
        return o;
    }
};

} // namespace

TEST_F(WorldMapHostRunTest, MarkersATributeAfterTheVideoTheExitQuestionAndAContinent) {
    // A first short run writes the data folder; then the player has reached stage 21 and no
    // tribute has ever been recorded.
    ASSERT_TRUE(host.prepareData(options(), "UPDATE GameData SET Stage = 21, Gold = 0; DELETE FROM Tribute;"));

    // Window points: y grows downwards. Marker 1 stands at (345, 300), marker 2 at (235, 300).
    const std::string script =
        "320 tap 568 320\n"   // touch-to-start: to the world map
        "490 tap 345 340\n"   // marker 1: ready, selected, the video is asked for
        "600 back\n"          // the exit question
        "640 back\n"          // closed as No
        "910 tap 235 340\n"   // continent 2: selected
        "930 tap 235 340\n"   // and entered
        "1150 back\n";        // the continent's back key returns to the world map
    ASSERT_EQ(run(script, 1320,
                  {{480, "markers.png"}, {630, "question.png"}, {900, "waiting.png"}, {1100, "continent.png"},
                   {1310, "back.png"}}),
              0)
        << result.output;
    EXPECT_TRUE(logged("WorldMapScene::init()")) << result.log;

    // Markers 0 and 1 are cleared with their tribute ready (the green tribute), 2 is the frontier
    // (its red marker), 3 is locked (the grey lock).
    for (const auto& [x, y] : {std::pair{590, 310}, std::pair{345, 300}}) {
        const Pixel ready = pixel("markers.png", x, y);
        EXPECT_GT(ready.g, ready.r + 40) << x;
        EXPECT_GT(ready.g, ready.b + 40) << x;
    }
    const Pixel frontier = pixel("markers.png", 235, 300);
    EXPECT_GT(frontier.r, frontier.g + 60);
    EXPECT_GT(frontier.r, frontier.b + 60);
    const Pixel locked = pixel("markers.png", 460, 350);
    EXPECT_NEAR(locked.r, locked.g, 12);
    EXPECT_NEAR(locked.g, locked.b, 12);
    EXPECT_GT(locked.r, 120);

    // The tap asked for the video once, the stand-in rewarded it and the tribute was collected:
    // the marker waits (its orange icon), the collection and the gold are saved.
    EXPECT_EQ(count("RequestRewardedVideoAdShowFunc()"), 1u) << result.log;
    const Pixel waiting = pixel("waiting.png", 345, 300);
    EXPECT_GT(waiting.r, 200);
    EXPECT_GT(waiting.r, waiting.b + 80);
    // The host's clock (15 March 2026, 12:30, the zone UTC): the record holds its local fields.
    EXPECT_EQ(queryInt("SELECT Year FROM Tribute WHERE Row = 1;"), 126);
    EXPECT_EQ(queryInt("SELECT Mon FROM Tribute WHERE Row = 1;"), 2);
    EXPECT_EQ(queryInt("SELECT Day FROM Tribute WHERE Row = 1;"), 15);
    EXPECT_EQ(queryInt("SELECT Hour FROM Tribute WHERE Row = 1;"), 12);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM Tribute WHERE Year != 0;"), 1) << "only marker 1 was collected";
    EXPECT_EQ(queryInt("SELECT Gold FROM GameData WHERE Row = 0;"), 350);

    // The back key opened the exit question with the banner, the second one closed it.
    EXPECT_TRUE(logged("JniStartAdView()"));
    EXPECT_TRUE(logged("JniEndAdView()"));
    EXPECT_FALSE(logged("JNIPushBackBtn()"));
    const Pixel question = pixel("question.png", 568, 320);
    const Pixel map = pixel("waiting.png", 568, 320);
    EXPECT_NE(question.r + question.g * 256 + question.b * 65536, map.r + map.g * 256 + map.b * 65536);

    // Two taps on continent 2 entered it; its back key came back to a new world map, where
    // the collected marker still waits.
    EXPECT_TRUE(logged("SceneChange 236 SCENE_STATE_CONTINENT")) << result.log;
    EXPECT_EQ(count("WorldMapScene::init()"), 2u);
    EXPECT_EQ(count("SceneChange 229 SCENE_STATE_WORLDMAP"), 2u);
    const Pixel continent = pixel("continent.png", 345, 300);
    const Pixel back = pixel("back.png", 345, 300);
    EXPECT_NE(continent.r + continent.g * 256 + continent.b * 65536, back.r + back.g * 256 + back.b * 65536);
    EXPECT_GT(back.r, 200) << "the waiting marker again";
    EXPECT_GT(back.r, back.b + 80);
}
