// The continent screen on the real host program, headless with a fixed frame step, on the sample
// pack: from a data folder at reached stage 1 (stage 0 cleared with two stars), past the
// touch-to-start screen and the world map into the tutorial continent; the markers, a drag, a
// two-finger pinch, the stage pop-up after a tap, Start into the battle, and the back key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "HostRun.h"

namespace {

using qmtest::Pixel;
using qmtest::Screenshot;

bool green(const Pixel& p) { return p.g > p.r + 40 && p.g > p.b + 20; }
bool grey(const Pixel& p) { return std::abs(p.r - p.g) < 16 && std::abs(p.g - p.b) < 16 && p.r > 90 && p.r < 160; }
bool yellow(const Pixel& p) { return p.r > 200 && p.g > 170 && p.b < 100; }

class ContinentHostRunTest : public qmtest::HostRunTest {
protected:
    ContinentHostRunTest() : HostRunTest(usual()) {}
    static qmtest::HostOptions usual() {
        qmtest::HostOptions o;
        o.seed = 7;
        o.clock = "2026-06-01 10:00:00";
        return o;
    }
    // A data folder where stage 0 is cleared with two stars and stage 1 is the next.
    void prepare() {
        ASSERT_TRUE(host.prepareData(options(),
                                     "UPDATE GameData SET Stage = 1;"
                                     "UPDATE Stage SET Time = 30, Star = 2, LastTime = 30, LastStar = 2 WHERE Row = 0;"));
    }
};

// Window points: y grows downwards. The tutorial continent's marker stands at (590, 310) on the
// world map; its stages 0, 1 and 2 at (192, 383), (316, 216) and (532, 393) on the continent map.
constexpr const char* kToTheContinent =
    "320 tap 568 320\n"  // touch-to-start: to the world map
    "490 tap 590 330\n"  // the tutorial continent: selected
    "510 tap 590 330\n"; // and entered

} // namespace

TEST_F(ContinentHostRunTest, MarkersDragPinchThePopupAndStart) {
    prepare();
    const std::string script = std::string(kToTheContinent) +
        "720 drag 600 340 500 340 10\n"  // left by 100: the right edge holds it 50 points back
        "760 down 1 400 340\n"
        "761 down 2 600 340\n"           // pinch centre (500, 300)
        "762 move 2 625 340\n"
        "763 move 2 650 340\n"
        "764 move 2 675 340\n"
        "765 move 2 700 340\n"           // 300 apart: scale 1.5
        "780 move 2 650 340\n"
        "781 move 2 600 340\n"           // back to scale 1
        "782 up 2 600 340\n"
        "783 up 1 400 340\n"
        "800 tap 266 424\n"              // stage 1, where the drag left it
        "850 tap 323 565\n";             // Start
    ASSERT_EQ(run(script, 900, {{700, "markers.png"}, {745, "drag.png"}, {775, "pinch.png"}, {830, "popup.png"}}), 0)
        << result.output;
    ASSERT_EQ(count("SceneChange 236 SCENE_STATE_CONTINENT"), 1u) << result.log;

    // Stage 0 cleared (green, with its stars), stage 1 next (its effect hidden, the arrow's
    // yellow head above it), stage 2 locked (grey).
    EXPECT_TRUE(green(pixel("markers.png", 192, 383)));
    EXPECT_TRUE(yellow(pixel("markers.png", 172, 343))) << "stage 0's first star";
    EXPECT_TRUE(yellow(pixel("markers.png", 316, 264))) << "the arrow over stage 1";
    EXPECT_FALSE(green(pixel("markers.png", 316, 216)));
    EXPECT_TRUE(grey(pixel("markers.png", 532, 393)));

    // The drag moved the map 50 points left.
    EXPECT_TRUE(green(pixel("drag.png", 142, 383)));
    EXPECT_TRUE(grey(pixel("drag.png", 482, 393)));
    EXPECT_FALSE(grey(pixel("drag.png", 532, 393)));

    // At scale 1.5 round (500, 300): stage 2 stands at (473, 440), the arrow's head at (149, 246).
    EXPECT_TRUE(grey(pixel("pinch.png", 473, 440)));
    EXPECT_FALSE(grey(pixel("pinch.png", 482, 380)));
    EXPECT_TRUE(yellow(pixel("pinch.png", 149, 246)));

    // The tap opened stage 1's pop-up: the map behind it darkens, the Start button is green.
    EXPECT_LT(pixel("popup.png", 1100, 300).sum(), pixel("markers.png", 1100, 300).sum() - 30);
    EXPECT_TRUE(green(pixel("popup.png", 323, 112)));

    // Start went into the battle.
    EXPECT_EQ(count("IngameScene: stage 1,"), 1u) << result.log;
}

TEST_F(ContinentHostRunTest, BackKeyReturnsToTheWorldMap) {
    prepare();
    const std::string script = std::string(kToTheContinent) + "720 back\n" + "760 back\n";
    ASSERT_EQ(run(script, 840, {}), 0) << result.output;
    EXPECT_EQ(count("SceneChange 236 SCENE_STATE_CONTINENT"), 1u) << result.log;
    EXPECT_EQ(count("SceneChange 229 SCENE_STATE_WORLDMAP"), 2u) << result.log;
    EXPECT_EQ(count("WorldMapScene::init()"), 2u) << result.log;
}
