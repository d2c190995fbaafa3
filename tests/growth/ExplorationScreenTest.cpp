// The exploration screen on the sample pack and the real JVM: the run with scripted draws (its
// length, the find credited and saved before the cost), the back key mid-run, the messages, and the
// find pop-up's phases, gauge, OK and interstitials; pictures of the screen checked by pixel.
#include <gtest/gtest.h>

#include <deque>

#include "GrowthFixture.h"
#include "Manager/DRUSpriteNode.h"
#include "core/ExploMgr.h"
#include "growth/ExplorationLayer.h"
#include "growth/ExplorationScene.h"
#include "growth/PopupExploResult.h"
#include "ui/PopupSystem.h"
#include "ui/QMDBtn.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

namespace {

using growthtest::kFrame;

// rand() answers in the order given, then 0.
class Draws {
public:
    // The lambda holds this, so the object has to stay where it was built for as long as the
    // source is installed. Each call to the random source takes the front value off the queue.
    explicit Draws(std::deque<int> values)
        : m_values(std::move(values)), m_source([this]() {
              if (m_values.empty()) return 0;
              const int v = m_values.front();
              m_values.pop_front();
              return v;
          }) {}
    // Zero shows that every scripted value was taken. It does not show that no further draw was
    // made, since an empty queue goes on answering 0.
    size_t left() const { return m_values.size(); }

private:
    // Declared before m_source, so the queue exists before the source is installed and is
    // destroyed only after the source is gone.
    std::deque<int> m_values;
    engine::sys::ScopedRandomSource m_source;
};

// The stamina row as the database file holds it. The -1 defaults mean that no row was read, so a
// failed read cannot pass for an expected value.
struct ExploRow {
    int stamina = -1, y = -1, m = -1, d = -1, h = -1;
};

class ExplorationTest : public growthtest::GrowthTest {
protected:
    // The base set-up comes first because it reloads the data sheet and the database; the values
    // below then replace what it left. The managers are singletons that outlive a test, so the ad
    // counter and the find are zeroed here.
    void SetUp() override {
        GrowthTest::SetUp();
        // Local time is read as UTC so that the clock of noon() gives hour 12 whatever the time
        // zone of the machine.
        engine::sys::setUtcLocalTime(true);
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setSceneState(SCENE_STATE_EXPLORATION);
        game->setPreSceneState(SCENE_STATE_CONTINENT);
        game->setGold(2000);
        game->setAdViewCount2(0);
        game->setGetDna(0);
        game->setGetBroccoli(0);
        WorldMapMgr::getInstance()->setCurWorldState(static_cast<WORLD_STATE>(0));
        // A full copy taken before row 0 is edited; TearDown puts it back.
        m_savedRows = DefaultData::getInstance()->vecSearchAreaInfo;
        // Row 0 belongs to world state 0, set just above. The expected results follow from these
        // numbers: a stamina run leaves 5 - 2 = 3, a gold run leaves 2000 - 500 = 1500, and a DNA
        // draw of 3 gives 40 + 3 = 43.
        SEARCH_AREA_INFO& row = DefaultData::getInstance()->vecSearchAreaInfo.at(0);
        row.nStamina = 2;
        row.nGold = 500;
        // The chances are fractions here but are met as whole percentages by the roll: 0.35 finds
        // something for values below 35, and 0.8 for values below 80.
        row.fStaminaPercent = 0.35f;
        row.fGoldPercent = 0.8f;
        row.nDnaMin = 40;
        row.nDnaMax = 60;
        row.nBroccoliMin = 10;
        row.nBroccoliMax = 20;
    }
    void TearDown() override {
        DefaultData::getInstance()->vecSearchAreaInfo = m_savedRows;
        engine::sys::setUtcLocalTime(false);
        GrowthTest::TearDown();
    }

    // Builds the scene, makes it the running one and steps one frame. The screen is the scene's
    // first child; null comes back when there is no child or it has another type, so callers
    // assert before using it. The pointer is good only while that scene runs.
    ExplorationScene* runExploration() {
        engine::Scene* scene = ExplorationScene::scene();
        director()->runWithScene(scene);
        frames(1);
        if (scene->getChildren().empty()) return nullptr;
        return dynamic_cast<ExplorationScene*>(scene->getChildren().front());
    }
    // Reads through a connection of its own, so a test sees what has reached the file and not what
    // the managers hold in memory. Any failure along the way leaves the -1 defaults.
    ExploRow readExplo() const {
        ExploRow row;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT Stamina, StaminaDateY, StaminaDateM, StaminaDateD, StaminaDateH FROM Explo;",
                                   -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW) {
                // The columns fill the struct by position, so the SELECT list and the fields of
                // ExploRow must keep the same order.
                row = {sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1), sqlite3_column_int(stmt, 2),
                       sqlite3_column_int(stmt, 3), sqlite3_column_int(stmt, 4)};
            }
            sqlite3_finalize(stmt);
        }
        // Outside the branch because SQLite can hand back a handle even when the open fails, and
        // that handle must be closed too; closing null does nothing.
        sqlite3_close(db);
        return row;
    }
    // Steps frames of dt until `seconds` have passed.
    static void run(float seconds, float dt = kFrame) {
        // Adding a half rounds to the nearest frame, so a quotient that falls just under a whole
        // number does not lose one: 4.25 s is 17 frames at 0.25 s and 255 at 1/60 s.
        const int n = static_cast<int>(seconds / dt + 0.5f);
        frames(n, dt);
    }

    std::vector<SEARCH_AREA_INFO> m_savedRows;
};

// 12:30 on 15 March 2026, UTC.
std::time_t noon() {
    // Zeroed first, so the fields not set below, such as the seconds, are 0. The year counts from
    // 1900 and the month from 0, hence 126 and 2. timegm reads the fields as UTC, in step with the
    // UTC setting of the fixture.
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 15;
    t.tm_hour = 12;
    t.tm_min = 30;
    return timegm(&t);
}

// One frame after the scene starts, the refill must already be in the file, not just on the label.
TEST_F(ExplorationTest, BuildingRefillsAndShowsStaminaHourAndCosts) {
    engine::sys::ScopedClock clock(noon);
    ExplorationScene* screen = runExploration();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getRunState(), ExplorationScene::RUN_IDLE);
    const ExploRow row = readExplo();
    EXPECT_EQ(row.stamina, 5);
    // The year is stored as std::tm counts it, from 1900, so 2026 reads back as 126.
    EXPECT_EQ(row.y, 126);
    EXPECT_EQ(row.h, 12);
    EXPECT_EQ(screen->getStaminaLabel()->getString(), "5");
    // English at 12 h: the next refill is 1 after noon.
    EXPECT_EQ(screen->getHourLabel()->getString(), "1");
    EXPECT_EQ(screen->getMessageLabel()->getString(), text(30));
    EXPECT_TRUE(screen->getStaminaBtn()->isVisible());
    EXPECT_FALSE(screen->getTunnel()->getBright()); // continent 0: a dark cave
}

// Runs the same script with a fine and a coarse frame step, since the end of a run must not depend
// on the frame rate. The find is checked in the file together with the cost.
TEST_F(ExplorationTest, StaminaRunEndsAtTheFirstStepAfterTheTimerAndCreditsBeforeTheCost) {
    engine::sys::ScopedClock clock(noon);
    for (float dt : {kFrame, 0.25f}) {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        // Each pass starts again from the same amounts, because the managers keep what the pass
        // before credited and spent.
        setResources(1000, 1000, 1);
        GameInfoMgr::getInstance()->setGold(2000);
        GameInfoMgr::getInstance()->updateGameData();
        ExploMgr::getInstance()->setStamina(5); // the second pass comes in the same hour: no refill
        SQLite3Manager::getInstance()->UpdateExploData();
        ExplorationScene* screen = runExploration();
        ASSERT_NE(screen, nullptr);
        // timer 4 s; roll 100 -> value 10 < 35; kind 49 -> DNA; amount 3 -> 40 + 3.
        Draws draws({0, 100, 49, 3});
        // Draws is created after the screen is built, so random calls made while building cannot
        // use up the script. The tap alone starts the run, with no frame stepped before the check.
        tap(320.0f, 190.0f);
        EXPECT_EQ(screen->getRunState(), ExplorationScene::RUN_GOING);
        EXPECT_FALSE(screen->getStaminaBtn()->isVisible());
        // The 4 s timer plus one coarse step of 0.25 s: enough to end the run at either step, but
        // too early for the pop-up, which is checked after the next half second.
        run(4.25f, dt);
        EXPECT_TRUE(screen->getRunOver());
        EXPECT_FALSE(screen->isPopupBuilt()); // the tunnel has not stepped since
        run(0.5f, dt);
        ASSERT_TRUE(screen->isPopupBuilt());
        EXPECT_TRUE(screen->getPopupResult()->getActivation());
        // All four values were used: the timer, the roll, the kind and the amount.
        EXPECT_EQ(draws.left(), 0u);
        // 1000 + 43 in the file. The gold below stays at 2000 because this run is paid in stamina,
        // 5 - 2 = 3.
        EXPECT_EQ(readGameData().dna, 1043);
        EXPECT_EQ(readGameData().gold, 2000);
        EXPECT_EQ(readExplo().stamina, 3);
        EXPECT_EQ(screen->getStaminaLabel()->getString(), "3");
        EXPECT_EQ(GameInfoMgr::getInstance()->getGetDna(), 43);
        EXPECT_EQ(screen->getPopupResult()->getDnaAmount(), 43);
        // The end is followed by a step of zero length, as in the base TearDown, so that the next
        // pass starts with no scene left over.
        director()->end();
        director()->stepFrame(0.0f);
        // The next visit reads the find the OK never cleared: leave it clean.
        GameInfoMgr::getInstance()->setGetDna(0);
    }
}

// A run that finds nothing still pays its cost: 2000 - 500 = 1500, with the stamina untouched at
// 5. It also fixes the edge of the chance, where a value equal to the percentage is a miss.
TEST_F(ExplorationTest, GoldRunThatFindsNothingShowsTextThirtyOneAndPaysGold) {
    engine::sys::ScopedClock clock(noon);
    ExplorationScene* screen = runExploration();
    ASSERT_NE(screen, nullptr);
    Draws draws({2, 800}); // 6 s; value 80 is not below 80
    tap(816.0f, 190.0f);
    EXPECT_TRUE(screen->getGoldMode());
    run(6.2f);
    // The run still counts as going while the failure message is shown, although its timer is
    // over; it returns to idle only after the message has faded, checked at the end.
    EXPECT_EQ(screen->getRunState(), ExplorationScene::RUN_GOING);
    EXPECT_FALSE(screen->isPopupBuilt());
    EXPECT_EQ(screen->getMessageLabel()->getString(), text(31));
    EXPECT_EQ(readGameData().gold, 1500);
    EXPECT_EQ(readExplo().stamina, 5);
    EXPECT_TRUE(audioHas("failure.mp3"));
    // Taps while the message fades do nothing.
    tap(816.0f, 190.0f);
    EXPECT_EQ(readGameData().gold, 1500);
    run(3.0f);
    EXPECT_EQ(screen->getRunState(), ExplorationScene::RUN_IDLE);
    EXPECT_EQ(screen->getMessageLabel()->getString(), text(30));
}

TEST_F(ExplorationTest, ShortStaminaOrGoldShowsItsMessageAndStartsNothing) {
    engine::sys::ScopedClock clock(noon);
    ExplorationScene* screen = runExploration();
    ASSERT_NE(screen, nullptr);
    // Spent through the manager after the screen was built, so the tap has to look at the current
    // stamina and not at the 5 found on entry.
    ExploMgr::getInstance()->spendStamina(4); // 1 left, the cost is 2
    tap(320.0f, 190.0f);
    EXPECT_EQ(screen->getRunState(), ExplorationScene::RUN_IDLE);
    EXPECT_TRUE(screen->getPopupSystem()->getActivation());
    EXPECT_EQ(screen->getPopupSystem()->getLabel()->getString(), text(32));
    // The back key closes the message first and stays.
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    // The flag only records the key press; it is acted on in a frame step.
    frames(1);
    EXPECT_FALSE(screen->getPopupSystem()->getActivation());
    EXPECT_FALSE(screen->getIsLeaving());
    ExploMgr::getInstance()->spendStamina(-5); // a negative cost counts 0
    // Had the negative cost been subtracted as it stands, the stamina would now be 6.
    EXPECT_EQ(ExploMgr::getInstance()->getStamina(), 1);

    // One below the cost of 500, the largest amount that must be refused.
    GameInfoMgr::getInstance()->setGold(499);
    tap(816.0f, 190.0f);
    EXPECT_EQ(screen->getRunState(), ExplorationScene::RUN_IDLE);
    EXPECT_EQ(screen->getPopupSystem()->getLabel()->getString(), text(33));
}

// Leaving before the timer ends must drop the run whole: no draw for a find, no credit and no
// cost.
TEST_F(ExplorationTest, BackKeyMidRunLeavesWithNothingRolledOrPaid) {
    engine::sys::ScopedClock clock(noon);
    ExplorationScene* screen = runExploration();
    ASSERT_NE(screen, nullptr);
    // The counting starts after the screen is up, so writes made by the set-up or by building the
    // scene are left out.
    countGameDataWrites();
    // The first 0 gives a 4 s timer, so the key comes half way. The next 0 would be a find, so a
    // run that wrongly went on to its end would write a credit.
    Draws draws({0, 0, 0, 0});
    tap(320.0f, 190.0f);
    run(2.0f);
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(1);
    EXPECT_TRUE(screen->getIsLeaving());
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_WORLDMAP);
    // A few more frames give a late write the chance to show before the count is read.
    frames(5);
    // Exactly 0 also proves that the counting table was there, since gameDataWrites answers -1
    // when it cannot be read.
    EXPECT_EQ(gameDataWrites(), 0);
    EXPECT_EQ(readExplo().stamina, 5);
}

class ExploPopupTest : public ExplorationTest {
protected:
    // The screen with its pop-up opened on a find of (dna, broccoli), as a successful run leaves it.
    PopupExploResult* openWith(ExplorationScene* screen, int dna, int broccoli) {
        // The find is placed directly in the game state, which skips the run and its draws; the
        // pop-up takes its kind and amount from there.
        GameInfoMgr::getInstance()->setGetDna(dna);
        GameInfoMgr::getInstance()->setGetBroccoli(broccoli);
        screen->openPopupExploResult();
        return screen->getPopupResult();
    }
    // Worked out from the pop-up's own tap area, so the tests follow the cell if the layout moves.
    static engine::Point cellCentre(PopupExploResult* popup) {
        const engine::Rect area = popup->cellTapArea();
        return engine::Point(area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2);
    }
    // Through the tap, the analysis and the result to OK.
    static void playToOk(PopupExploResult* popup) {
        // 0.7 s passes the appearing phase, in which taps are ignored. The tap then starts the
        // analysis of 15 x 7 = 105 display frames, 1.75 s, and with the 0.2 s flash that makes
        // 1.95 s, inside the 2.2 s run.
        run(0.7f);
        const engine::Point at = cellCentre(popup);
        tap(at.x, at.y);
        run(2.2f);
    }
};

TEST_F(ExploPopupTest, PhasesTapGaugeAndItemAnimation) {
    engine::sys::ScopedClock clock(noon);
    ExplorationScene* screen = runExploration();
    ASSERT_NE(screen, nullptr);
    // The pairs sit on the edges: 56 DNA still shows item 2 and 57 is the first with item 7. A
    // find of nothing at all is treated as broccoli, kind 1.
    const struct {
        int dna, broccoli, item, kind;
    } cases[] = {{56, 0, 2, 0}, {57, 0, 7, 0}, {0, 80, 2, 1}, {0, 0, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dna << " DNA, " << c.broccoli << " broccoli");
        PopupExploResult* popup = openWith(screen, c.dna, c.broccoli);
        EXPECT_EQ(popup->getPhase(), PopupExploResult::PHASE_APPEAR);
        EXPECT_EQ(popup->getKind(), c.kind);
        EXPECT_EQ(popup->getItemNodeSprite()->m_nSelectedAni, c.item);
        const engine::Point centre = cellCentre(popup);
        tap(centre.x, centre.y); // appearing: ignored
        EXPECT_EQ(popup->getPhase(), PopupExploResult::PHASE_APPEAR);
        run(0.7f);
        ASSERT_EQ(popup->getPhase(), PopupExploResult::PHASE_WAIT);
        tap(100.0f, 600.0f); // outside the cell
        EXPECT_EQ(popup->getPhase(), PopupExploResult::PHASE_WAIT);
        tap(centre.x, centre.y);
        ASSERT_EQ(popup->getPhase(), PopupExploResult::PHASE_ANALYSE);
        // 57 display frames, near the middle of the 105 that the analysis takes, so the gauge
        // should be about half full; the check allows 2 units either way.
        run(0.95f);
        EXPECT_NEAR(popup->getGauge()->getTextureRect().size.width, popup->getGaugeWidth() / 2, 2.0f);
        tap(centre.x, centre.y); // analysing: ignored
        EXPECT_EQ(popup->getPhase(), PopupExploResult::PHASE_ANALYSE);
        run(1.3f); // the analysis (15 frames at 7 display frames each), then the 0.2 s flash
        EXPECT_EQ(popup->getPhase(), PopupExploResult::PHASE_SHOWN);
        EXPECT_TRUE(popup->getOkMenu()->isEnabled());
        if (c.kind == 0) {
            EXPECT_TRUE(popup->getDnaLabel()->isVisible());
            EXPECT_EQ(popup->getDnaLabel()->getString(), std::to_string(c.dna));
        } else {
            EXPECT_TRUE(popup->getBroccoliLabel()->isVisible());
        }
        // Called directly in place of a tap on OK. The find is cleared at once, before the pop-up
        // has finished closing.
        popup->closeCallback(nullptr);
        EXPECT_EQ(GameInfoMgr::getInstance()->getGetDna(), 0);
        EXPECT_EQ(GameInfoMgr::getInstance()->getGetBroccoli(), 0);
        run(1.0f);
        EXPECT_FALSE(popup->getActivation());
        EXPECT_EQ(screen->getRunState(), ExplorationScene::RUN_IDLE);
        // There are four cases, and the third OK in a row would bring an interstitial that holds
        // the pop-up open, so the count starts again each time.
        GameInfoMgr::getInstance()->setAdViewCount2(0);
    }
}

TEST_F(ExploPopupTest, EveryThirdOkShowsAnInterstitialExceptInStoreTwentyOne) {
    engine::sys::ScopedClock clock(noon);
    qmtest::Jvm::get().set("adDelayMs", "50");
    ExplorationScene* screen = runExploration();
    ASSERT_NE(screen, nullptr);
    for (int ok = 1; ok <= 4; ++ok) {
        SCOPED_TRACE(testing::Message() << "OK " << ok);
        PopupExploResult* popup = openWith(screen, 45, 0);
        playToOk(popup);
        ASSERT_TRUE(popup->getOkMenu()->isEnabled());
        popup->closeCallback(nullptr);
        // Long enough for a pop-up without an interstitial to close by itself, which is what the
        // first, second and fourth OK must do.
        run(0.9f);
        if (ok != 3) {
            EXPECT_FALSE(popup->getActivation());
            continue;
        }
        EXPECT_EQ(callsStartingWith("JniStartAds"), 1);
        EXPECT_TRUE(popup->getActivation()); // waits for the interstitial's end
        // Waits for the Java side to finish its work. Its answer still needs a frame to be
        // handled, which the next step gives.
        ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
        frames(1); // the end reaches the game thread
        // The frame that receives the end already counts one off, so the countdown is one below
        // its start.
        EXPECT_EQ(popup->getCloseCountdown(), PopupExploResult::kCloseFrames - 1);
        // The edge of the countdown: still open after 1 + 13 = 14 frames and closed on the 15th.
        frames(13);
        EXPECT_TRUE(popup->getActivation());
        frames(1);
        EXPECT_FALSE(popup->getActivation());
        EXPECT_EQ(screen->getRunState(), ExplorationScene::RUN_IDLE);
    }
    EXPECT_EQ(callsStartingWith("JniStartAds"), 1);

    GameInfoMgr* game = GameInfoMgr::getInstance();
    // Kept so that the last line can put it back; the store number lives in a singleton and would
    // carry over into later tests.
    const int store = game->getStoreNum();
    game->setStoreNum(21);
    // From 5 the next OK makes 6, a multiple of three that would show an interstitial in another
    // store. Store 21 still counts the OK but makes no call, so the total stays at 1.
    game->setAdViewCount2(5);
    PopupExploResult* popup = openWith(screen, 45, 0);
    playToOk(popup);
    popup->closeCallback(nullptr);
    run(0.9f);
    EXPECT_FALSE(popup->getActivation());
    EXPECT_EQ(game->getAdViewCount2(), 6);
    EXPECT_EQ(callsStartingWith("JniStartAds"), 1);
    game->setStoreNum(store);
}

} // namespace
