// The campaign player's decisions from what it sees: one screen's text in, the gestures out.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Errand.h"
#include "Hands.h"
#include "Player.h"
#include "Sight.h"

namespace {

using bot::Hands;
using bot::Player;
using bot::Point;
using bot::Sight;

// Writes each touch down as text in the order sent, so a test can compare whole gestures as
// strings. The finger number is dropped: two fingers would look alike here.
struct RecordingFingers : bot::Fingers {
    std::vector<std::string> events;
    void down(int, Point at) override { events.push_back("down " + text(at)); }
    void move(int, Point at) override { events.push_back("move " + text(at)); }
    void up(int, Point at) override { events.push_back("up " + text(at)); }
    void back() override { events.push_back("back"); }
    // The casts cut the fraction off, so a point at 568.9 would read 568.
    static std::string text(Point p) { return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)); }
};

// Plays `frames` frames of one unchanging screen and gives the touch events sent.
std::vector<std::string> playScreen(Player& player, const std::string& text, int frames, Player::Status* last = nullptr) {
    // The screen is parsed once and shown unchanged on each frame. Hands start empty on each call,
    // so a gesture left unfinished by the last screen is not carried over; the player belongs to
    // the caller and keeps its counts and waits from call to call.
    const Sight sight = Sight::parse(text);
    Hands hands;
    RecordingFingers fingers;
    Player::Status status = Player::Status::Playing;
    for (int i = 0; i < frames; ++i) {
        // The player decides first and the hands then send what is due, so the recorded events
        // follow from decisions made up to and including this frame.
        status = player.frame(sight, hands);
        hands.frame(fingers);
    }
    // The status of the last frame alone is given; a caller that wants to catch a change must stop
    // at the right frame count.
    if (last) *last = status;
    return fingers.events;
}

// An empty event list means the player must keep its hands off. The screens that are tapped expect
// a single down and up within 20 frames, so a second tap in that time fails the case as well.
TEST(BotPlayer, StartScreensAreTappedThrough) {
    struct Case {
        const char* what;
        const char* screen;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"the title plays by itself", "screen SCENE_STATE_TITLE\nscene TitleScene\nvalue doStage 0\n", {}},
        {"touch-to-start is tapped once, then the fade is awaited",
         "screen SCENE_STATE_LOGIN\nscene LoginScene\nvalue doStage 0\ntap start 568 320\n",
         {"down 568,320", "up 568,320"}},
        {"an exit question is answered No",
         "screen SCENE_STATE_LOGIN\nscene LoginScene\npopup exit\ntap exit-yes 400 380\ntap exit-no 700 380\n",
         {"down 700,380", "up 700,380"}},
        {"nothing is touched while a scene fades", "screen SCENE_STATE_INGAME\nscene TransitionFade\n", {}},
    };
    for (const Case& c : cases) {
        // A new player for each case, so waits and the count towards being stuck do not leak from
        // one screen into the next.
        Player player(Player::Options{});
        EXPECT_EQ(playScreen(player, c.screen, 20), c.events) << c.what;
    }
}

// Pins the limit from both sides with one player: after 100 frames it still plays, and by frame
// 105 it has given up. The second call goes on counting where the first stopped.
TEST(BotPlayer, AScreenThatNeverChangesIsReportedStuck) {
    Player::Options options;
    options.stuckFrames = 100;
    Player player(options);
    Player::Status status = Player::Status::Playing;
    playScreen(player, "screen SCENE_STATE_TITLE\nscene TitleScene\nvalue doStage 0\n", 100, &status);
    EXPECT_EQ(status, Player::Status::Playing);
    playScreen(player, "screen SCENE_STATE_TITLE\nscene TitleScene\nvalue doStage 0\n", 5, &status);
    EXPECT_EQ(status, Player::Status::Stuck);
    EXPECT_NE(player.why().find("stuck: no progress for 100 frames on SCENE_STATE_TITLE (TitleScene)"), std::string::npos)
        << player.why();
}

TEST(BotPlayer, ScreensGoingRoundInARingAreReportedStuck) {
    // Three screens in turn, none of them a battle or a new stage: no progress.
    Player::Options options;
    options.stuckFrames = 100;
    Player player(options);
    Player::Status status = Player::Status::Playing;
    // All three screens show the same doStage, so changing the scene is the sole difference
    // between them and must not count as progress.
    const char* ring[] = {"screen SCENE_STATE_WORLDMAP\nscene WorldMapScene\nvalue doStage 25\n",
                          "screen SCENE_STATE_CONTINENT\nscene ContinentScene\nvalue doStage 25\n",
                          "screen SCENE_STATE_EXPLORATION\nscene ExplorationScene\nvalue doStage 25\n"};
    // A lap is 3 screens of 10 frames, so 90 frames pass in three laps and the limit of 100 falls
    // in the fourth. Each screen stays far below the limit by itself. The loop checks the status
    // between laps, and each call overwrites it, so Stuck has to hold through the rest of its lap.
    for (int lap = 0; lap < 5 && status == Player::Status::Playing; ++lap) {
        for (const char* screen : ring) playScreen(player, screen, 10, &status);
    }
    EXPECT_EQ(status, Player::Status::Stuck);
    EXPECT_NE(player.why().find("stuck: no progress for 100 frames"), std::string::npos) << player.why();
}

// An errand that taps a point three times, then is finished.
class TapThrice : public bot::Errand {
public:
    std::string name() const override { return "tap-thrice"; }
    // Refusing once done keeps the errand from starting again on the same world map. Pop-ups are
    // not looked at here, so holding back under one is left to the player.
    bool due(const Sight& sight, const bot::Progress&) override { return !m_done && sight.screen == "SCENE_STATE_WORLDMAP"; }
    void step(const Sight&, Hands& hands) override {
        hands.tap({1, 2});
        // True at exactly the third tap; a fourth step would make it false again, so the errand
        // counts on not being stepped once it is finished.
        m_done = ++m_taps == 3;
    }
    bool finished() const override { return m_done; }

private:
    int m_taps = 0;
    bool m_done = false;
};

TEST(BotPlayer, ErrandsRunFromCalmScreensUntilFinished) {
    Player player(Player::Options{});
    player.addErrand(std::make_unique<TapThrice>());
    // Not on a pop-up: the world map must be calm.
    EXPECT_TRUE(playScreen(player, "screen SCENE_STATE_WORLDMAP\nscene WorldMapScene\npopup tribute\n", 10).empty());
    // The same player still has the errand waiting. This text offers no tap targets, so the three
    // taps at 1,2 can come from nothing but the errand, and the exact comparison also rules out a
    // fourth.
    const std::vector<std::string> events = playScreen(player, "screen SCENE_STATE_WORLDMAP\nscene WorldMapScene\n", 20);
    EXPECT_EQ(events, (std::vector<std::string>{"down 1,2", "up 1,2", "down 1,2", "up 1,2", "down 1,2", "up 1,2"}));
    std::vector<std::string> notes = player.takeNotes();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "errand tap-thrice finished"), notes.end());
}

} // namespace

namespace {

// In a base line the fourth and fifth numbers are the point where it is touched: 100,100 for the
// first and 600,100 for the second. The third number, 20 against 5, makes the second the weaker
// one.
const char* kBattle =
    "screen SCENE_STATE_INGAME\nscene IngameScene\nvalue doStage 3\nvalue stage 3\nvalue battleTime 5\n"
    "value speed 2\nvalue battleOver 0\nbase 0 0 20 100 100 20 2 0 1\nbase 1 2 5 600 100 20 1 0 1\n";

// The stage fought is fixed at 3 while doStage is the caller's: 4 after a win, because the reached
// stage has moved on, and 3 after a loss. Time, stars and gold stay the same either way.
std::string resultScreen(bool won, int doStage) {
    return std::string("screen SCENE_STATE_INGAME\nscene IngameScene\nvalue doStage ") + std::to_string(doStage) +
           "\nvalue stage 3\nvalue battleTime 42.5\nvalue battleOver 1\nvalue won " + (won ? "1" : "0") +
           "\npopup result\nvalue stars 2\nvalue resultGold 50\nvalue resultReady 1\ntap done 568 558\n";
}

} // namespace

TEST(BotPlayer, ABattleIsFoughtItsResultReportedOnceAndDoneTapped) {
    Player::Options options;
    options.untilStage = 3;
    Player player(options);
    // The field: the planner drags the player's base onto the weaker rival.
    const std::vector<std::string> field = playScreen(player, kBattle, 30);
    // Stops the test here when nothing was sent, since front() on an empty vector is undefined.
    ASSERT_FALSE(field.empty());
    EXPECT_EQ(field.front(), "down 100,100");
    EXPECT_NE(std::find(field.begin(), field.end(), "up 600,100"), field.end());
    // The result: one report line, Done tapped.
    Player::Status status = Player::Status::Playing;
    // The 100 frames are long enough for the pause after the first Done to run out and a second
    // tap to follow.
    const std::vector<std::string> result = playScreen(player, resultScreen(true, 4), 100, &status);
    ASSERT_GE(result.size(), 4u);
    EXPECT_EQ(result[0], "down 568,558");
    EXPECT_EQ(result[1], "up 568,558");
    EXPECT_EQ(result[2], "down 568,558") << "Done again after a pause while the result still shows";
    EXPECT_EQ(status, Player::Status::Playing) << "the goal counts once Done has led off the battle";
    // The result was on show for 100 frames and Done was tapped again, yet it must be entered
    // once.
    ASSERT_EQ(player.report().results().size(), 1u);
    EXPECT_EQ(bot::Report::line(player.report().results()[0]), "stage 3 won in 42.5 s, 2 stars, 50 gold (try 1)");
    // Off the battle: the goal is reached.
    playScreen(player, "screen SCENE_STATE_CONTINENT\nscene ContinentScene\nvalue doStage 4\n", 1, &status);
    // A single frame away from the battle is enough, with stage 3 already won and untilStage at 3.
    EXPECT_EQ(status, Player::Status::Reached) << player.why();
}

TEST(BotPlayer, AStageLostTooOftenEndsTheRun) {
    Player::Options options;
    options.triesPerStage = 2;
    Player player(options);
    Player::Status status = Player::Status::Playing;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // Each screen long enough for the waits after a tap.
        playScreen(player, kBattle, 50, &status);
        // The status kept here is the one that counts: after the second loss the run fails on the
        // result screen itself, without waiting to leave the battle as a reached goal does.
        playScreen(player, resultScreen(false, 3), 50, &status);
        // Between the tries the continent: a new battle begins after it.
        if (attempt == 1) playScreen(player, "screen SCENE_STATE_CONTINENT\nscene ContinentScene\nvalue doStage 3\n", 1);
    }
    EXPECT_EQ(status, Player::Status::Failed);
    EXPECT_EQ(player.why(), "stage 3 lost 2 times in a row");
    ASSERT_EQ(player.report().results().size(), 2u);
    // Tries count from 1, so the second entry carries 2.
    EXPECT_EQ(player.report().results()[1].attempt, 2);
    EXPECT_FALSE(player.report().results()[1].won);
}
