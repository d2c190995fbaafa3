// The bot's sight (reading the library's screen lines), its hands (gestures over frames) and its
// report, and its frames by screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Hands.h"
#include "Report.h"
#include "ScreenTimes.h"
#include "Sight.h"
#include "TempFolder.h"

namespace {

using bot::Hands;
using bot::Point;
using bot::Sight;

// Checks the bot's parts one by one, without a game running. Sight gets hand-written screen text,
// Hands plays its queued gestures into a recorder that turns each frame into a string, and Report
// and ScreenTimes are compared with exact text tables. The expected strings therefore pin formats
// and rounding as well as behaviour, and a deliberate change of layout has to be made here too.
TEST(BotSight, ReadsEveryKindOfLine) {
    const Sight sight = Sight::parse(
        "screen SCENE_STATE_INGAME\n"
        "scene IngameScene\n"
        "value doStage 3\n"
        "value battleTime 12.50\n"
        "popup pause\n"
        "popup question\n"
        "tap speed 47.00 42.00\n"
        "base 0 0 25 290.00 400.00 40.00 3\n"
        "base 1 2 10 900.00 180.00 35.50 2\n"
        "line 0 1 0 7\n"
        "grpatk 0 1\n"
        "tribute 2 ready\n");
    EXPECT_EQ(sight.screen, "SCENE_STATE_INGAME");
    EXPECT_TRUE(sight.inBattle());
    EXPECT_EQ(sight.value("doStage"), 3);
    EXPECT_DOUBLE_EQ(sight.value("battleTime"), 12.5);
    // The second argument is what an absent key gives back, so a caller can tell absence from a
    // real value by choosing one that cannot occur.
    EXPECT_EQ(sight.value("missing", -2), -2);
    EXPECT_EQ(sight.popups, (std::vector<std::string>{"pause", "question"}));
    // Popups keep the order of their lines and the last one counts as the top.
    EXPECT_EQ(sight.topPopup(), "question");
    ASSERT_TRUE(sight.tap("speed"));
    EXPECT_FLOAT_EQ(sight.tap("speed")->x, 47.0f);
    EXPECT_FALSE(sight.canTap("start"));
    ASSERT_EQ(sight.bases.size(), 2u);
    ASSERT_NE(sight.base(1), nullptr);
    EXPECT_EQ(sight.base(1)->camp, 2);
    EXPECT_EQ(sight.base(1)->count, 10);
    EXPECT_FLOAT_EQ(sight.base(1)->radius, 35.5f);
    // Bases are looked up by the id in their line; an unknown id gives null, so callers must check
    // before using the result.
    EXPECT_EQ(sight.base(7), nullptr);
    ASSERT_EQ(sight.lines.size(), 1u);
    EXPECT_EQ(sight.lines[0].units, 7);
    EXPECT_TRUE(sight.grpAtk.at(0));
    EXPECT_EQ(sight.other, (std::vector<std::string>{"tribute 2 ready"})) << "unknown keys are kept for who knows them";
    // The unknown "tribute" line went to `other` and does not count as bad: only a known key with
    // unreadable arguments does.
    EXPECT_EQ(sight.bad, 0);
}

TEST(BotSight, LinesThatDoNotReadAreCountedAndSkipped) {
    // Each entry starts with a known key and breaks it in one way.
    const std::vector<std::string> bad = {
        "tap start",                  // no point
        "tap start nan 4",            // not a number a finger can go to
        "value gold lots",            // not a number
        "base 0 0 25 290 400",        // too short
        "line 0",                     // no end
        "screen",                     // no name
    };
    for (const std::string& line : bad) {
        const Sight sight = Sight::parse("scene LoginScene\n" + line + "\n");
        EXPECT_EQ(sight.bad, 1) << line;
        EXPECT_EQ(sight.scene, "LoginScene") << line;
        // A bad line must leave nothing half-read behind, such as a base with only some of its
        // fields, while the good line before it still counts.
        EXPECT_TRUE(sight.taps.empty() && sight.bases.empty() && sight.lines.empty() && sight.values.empty()) << line;
    }
    EXPECT_EQ(Sight::parse("").screen, "");
}

// Every touch event the hands send, one text a frame.
struct RecordingFingers : bot::Fingers {
    // Events of one frame are joined in the order they were sent, so an empty string means that
    // the frame sent nothing.
    std::string frame;
    void down(int id, Point at) override { frame += "down " + std::to_string(id) + " " + text(at) + ";"; }
    void move(int id, Point at) override { frame += "move " + std::to_string(id) + " " + text(at) + ";"; }
    void up(int id, Point at) override { frame += "up " + std::to_string(id) + " " + text(at) + ";"; }
    void back() override { frame += "back;"; }
    // Coordinates are cut to whole numbers, so the gestures below use points whose steps come out
    // whole.
    static std::string text(Point p) { return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)); }
};

std::vector<std::string> play(Hands& hands, int frames) {
    RecordingFingers fingers;
    std::vector<std::string> out;
    for (int i = 0; i < frames; ++i) {
        // Cleared before every frame, otherwise each entry would repeat the events of the frames
        // before it.
        fingers.frame.clear();
        hands.frame(fingers);
        out.push_back(fingers.frame);
    }
    return out;
}

TEST(BotHands, GesturesPlayOverFrames) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; each
        // works only on the Hands passed in.
        void (*queue)(Hands&);
        std::vector<std::string> frames;
    };
    // A drag takes its steps plus two frames, one for down and one for up: two steps from 0,0 to
    // 100,50 move by 50,25 each and fill four frames. The empty string ending most cases proves
    // that nothing follows the gesture.
    const std::vector<Case> cases = {
        {"a tap is down, then up the next frame", [](Hands& h) { h.tap({10, 20}); }, {"down 0 10,20;", "up 0 10,20;", ""}},
        {"a drag moves in steps and lifts at its end",
         [](Hands& h) { h.drag({0, 0}, {100, 50}, 2); },
         {"down 0 0,0;", "move 0 50,25;", "move 0 100,50;", "up 0 100,50;", ""}},
        {"a wait holds the next gesture back",
         [](Hands& h) {
             h.wait(2);
             h.back();
         },
         {"", "", "back;", ""}},
        {"a drag of no steps still moves once", [](Hands& h) { h.cut({0, 0}, {8, 8}, 0); },
         {"down 0 0,0;", "move 0 8,8;", "up 0 8,8;"}},
    };
    for (const Case& c : cases) {
        // Fresh hands for each case, so no gesture left in the queue can leak into the next.
        Hands hands;
        c.queue(hands);
        EXPECT_EQ(play(hands, static_cast<int>(c.frames.size())), c.frames) << c.what;
        EXPECT_FALSE(hands.busy()) << c.what;
    }
}

TEST(BotHands, ClearingInTheMiddleOfADragLiftsTheFinger) {
    Hands hands;
    // Three steps over 90 points are 30 each, so after two frames the finger is down at 30,0 with
    // two moves still to come.
    hands.drag({0, 0}, {90, 0}, 3);
    EXPECT_EQ(play(hands, 2), (std::vector<std::string>{"down 0 0,0;", "move 0 30,0;"}));
    hands.clear();
    // The lift comes on the next frame and at the last point reached, not at the drag's planned
    // end.
    EXPECT_EQ(play(hands, 2), (std::vector<std::string>{"up 0 30,0;", ""})) << "no finger stays down on the screen";
    hands.clear();
    EXPECT_FALSE(hands.busy()) << "nothing to lift once it is up";
}

TEST(BotReport, LinesAndSummaryTable) {
    bot::Report report;
    report.add({0, true, 21.44, 3, 50, 1});
    report.add({1, false, 80.0, 0, 0, 1});
    // A second try at stage 1 is a result of its own; it does not replace the lost one.
    report.add({1, true, 64.25, 2, 120, 2});
    EXPECT_EQ(bot::Report::line(report.results()[2]), "stage 1 won in 64.2 s, 2 stars, 120 gold (try 2)");
    EXPECT_EQ(report.won(), 2);
    EXPECT_EQ(report.lost(), 1);
    // Totals add the unrounded seconds: 21.44 + 80.0 + 64.25 = 165.69, shown as 165.7, whereas the
    // rounded rows would add up to 165.6. Lost tries count towards the time as well.
    EXPECT_EQ(report.summary(),
              "stage | result | seconds | stars | gold | try\n"
              "0 | won | 21.4 | 3 | 50 | 1\n"
              "1 | lost | 80.0 | 0 | 0 | 1\n"
              "1 | won | 64.2 | 2 | 120 | 2\n"
              "total: 3 played, 2 won, 1 lost, 165.7 s, 5 stars, 170 gold\n");

    qmtest::TempFolder folder;
    std::string error;
    ASSERT_TRUE(report.write(folder.path("report.txt"), error)) << error;
    // The parent folders do not exist, so the write has to fail and put its reason into `error`.
    EXPECT_FALSE(report.write(folder.path("no/such/folder/report.txt"), error));
    EXPECT_NE(error.find("cannot write the bot report"), std::string::npos);
}

TEST(BotScreenTimes, DrawnAndSteppedFramesByScreenAndTheirShare) {
    bot::ScreenTimes times;
    // A battle drawn every third frame: drawn frames of 4 ms, stepped ones of 1 ms.
    for (int i = 0; i < 6; ++i) times.add("SCENE_STATE_INGAME", i % 3 == 0, i % 3 == 0 ? 0.004 : 0.001);
    times.add("SCENE_STATE_WORLDMAP", true, 0.010); // drawn only: no share
    times.add("", false, 0.002);                    // before the first view
    times.add("SCENE_STATE_WORLDMAP", false, -1.0); // an odd time counts the frame alone
    // NaN needs its own case because it compares false with everything, and once added it would
    // spoil the sum for good.
    times.add("SCENE_STATE_WORLDMAP", false, std::nan(""));
    const auto& screens = times.screens();
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens.at("SCENE_STATE_INGAME").frames, 6);
    EXPECT_EQ(screens.at("SCENE_STATE_INGAME").drawn, 2);
    EXPECT_EQ(screens.at("SCENE_STATE_WORLDMAP").frames, 3);
    EXPECT_DOUBLE_EQ(screens.at("SCENE_STATE_WORLDMAP").steppedSeconds, 0.0);
    // Times are averages per frame and the share is stepped over drawn: 1 ms / 4 ms = 25%. In the
    // last row the drawn frames give (4 + 4 + 10) / 3 = 6 ms, and the stepped ones (4 × 1 + 2) / 7
    // = 0.857 ms, where the two odd-timed frames count in the 7 but add no time. A screen without
    // drawn frames shows dashes instead of dividing by zero.
    EXPECT_EQ(times.table(),
              "screen                          frames    drawn  drawn_ms drawn_fps stepped_ms step_share\n"
              "(none)                               1        0         -         -      2.000          -\n"
              "SCENE_STATE_INGAME                   6        2     4.000     250.0      1.000      25.0%\n"
              "SCENE_STATE_WORLDMAP                 3        1    10.000     100.0      0.000       0.0%\n"
              "all                                 10        3     6.000     166.7      0.857      14.3%\n");
}

} // namespace
