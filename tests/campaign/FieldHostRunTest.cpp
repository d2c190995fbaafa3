// The field map on the real host program, headless with a fixed frame step, on the sample pack:
// from a data folder at reached stage 10, past the touch-to-start screen to the world map, then
// "open field"; a fling to the left (small pictures while it moves, full ones once it rests), a
// fling back against the strip's left end, the stage pop-up after a tap on the reached stage, and
// its Start into the battle.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "HostRun.h"

namespace {

using qmtest::Pixel;
using qmtest::Screenshot;

// The sample tiles: full pictures green (odd numbers) or blue (even), small ones purple (odd) or
// olive (even), each a gradient that darkens downwards.
bool fullTile(const Pixel& p) {
    const bool green = p.g > p.r + 25 && p.g > p.b + 10;
    const bool blue = p.b > p.r + 30 && p.b > p.g + 10;
    return green || blue;
}
bool smallTile(const Pixel& p) {
    const bool purple = p.r > p.g + 20 && p.b > p.g + 10;
    const bool olive = p.r > p.b + 20 && p.g > p.b + 10 && p.r > p.g;
    return purple || olive;
}

class FieldHostRunTest : public qmtest::HostRunTest {
protected:
    FieldHostRunTest() : HostRunTest(usual()) {}
    static qmtest::HostOptions usual() {
        qmtest::HostOptions o;
        o.seed = 7;
        o.clock = "2026-06-01 10:00:00";
        return o;
    }
    // Points of the row at design y 200, across the screen below the buttons and the bar.
    template <class Test>
    static int across(const Screenshot& s, Test test) {
        int n = 0;
        for (int x = 20; x < 1136; x += 40) n += test(s.atDesign(x, 200)) ? 1 : 0;
        return n;
    }
};

// Window points: y grows downwards. On the field map of West Asia the reached stage 10 is marker 5,
// at (472, 258) on the strip; the strip starts with it at the centre and, once held at x 0, it
// stands at window (472, 382).
constexpr const char* kScript =
    "320 tap 568 320\n"              // touch-to-start: to the world map
    "480 open field\n"               // the field map of the reached stage's continent
    "620 drag 900 400 300 400 6\n"   // a fling to the left: 100 points a step
    "760 drag 200 400 800 400 6\n"   // and back against the left end
    "900 tap 472 382\n"              // stage 10
    "960 tap 323 565\n";             // Start

} // namespace

TEST_F(FieldHostRunTest, AFlingAFullTileAtRestAndAStagePopupWhoseStartReachesTheBattle) {
    ASSERT_TRUE(host.prepareData(options(),
                                 "UPDATE GameData SET Stage = 10;"
                                 "UPDATE Stage SET Time = 40, Star = 2, LastTime = 40, LastStar = 2 WHERE Row < 10;"));
    result = host.run(options(), kScript, 1020,
                      {{600, "field-start.png"}, {652, "field-fling.png"}, {740, "field-rest.png"},
                       {880, "field-left-end.png"}, {930, "field-popup.png"}});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.count("HostScreens: open field"), 1u) << result.log;
    // Kept beside the test for a look.
    for (const char* name : {"field-start.png", "field-fling.png", "field-rest.png", "field-left-end.png", "field-popup.png"}) {
        qmtest::copyFile(host.path(name), std::string("host-") + name);
    }

    // At the start the reached stage's marker stands at the centre, on full tiles.
    const Screenshot start = shot("field-start.png");
    ASSERT_TRUE(start.ok());
    EXPECT_GT(across(start, fullTile), 20);

    // While it flings, the tile coming in shows its small picture.
    const Screenshot fling = shot("field-fling.png");
    ASSERT_TRUE(fling.ok());
    EXPECT_GT(across(fling, smallTile), 10);
    EXPECT_GT(across(fling, fullTile), 3) << "the tile loaded before the fling keeps its picture";

    // At rest the tiles on the screen have their full pictures.
    const Screenshot rest = shot("field-rest.png");
    ASSERT_TRUE(rest.ok());
    EXPECT_EQ(across(rest, smallTile), 0);
    EXPECT_GT(across(rest, fullTile), 24);
    EXPECT_GT(rest.differences(start, 0, 100, 1136, 300), 1000) << "the strip has moved";

    // Flung back hard: held with the first tile at the left edge.
    const Screenshot leftEnd = shot("field-left-end.png");
    ASSERT_TRUE(leftEnd.ok());
    EXPECT_TRUE(fullTile(leftEnd.atDesign(4, 200)));
    EXPECT_GT(across(leftEnd, fullTile), 20);

    // The tap opened stage 10's pop-up: the strip darkens behind it, the Start button is green.
    const Screenshot popup = shot("field-popup.png");
    ASSERT_TRUE(popup.ok());
    EXPECT_LT(popup.atDesign(1100, 150).sum(), leftEnd.atDesign(1100, 150).sum() - 30);
    const Pixel startButton = popup.atDesign(323, 112);
    EXPECT_TRUE(startButton.g > startButton.r + 40 && startButton.g > startButton.b + 20);

    // Start went into the battle of stage 10.
    EXPECT_EQ(result.count("IngameScene: stage 10,"), 1u) << result.log;
}
