// The continent screen's own flow: the clouds and the star counter, the buttons, the back key, the
// continent-clear chain, the review question, the cave hint, and the stage pop-up.
#include <cmath>
#include <limits>

#include "ContinentFixture.h"
#include "Manager/DRUSpriteNode.h"
#include "battle/IngameLogicMgr.h"
#include "campaign/ContinentAreaLayer.h"
#include "campaign/PopupStageInfo.h"
#include "core/LanguageMgr.h"
#include "engine/base/Log.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "ui/TopMenuLayer.h"

using continenttest::ContinentTest;

namespace {

// These tests run the whole screen through the fixture. The one-argument start(false) leaves the
// clouds closed so that a test can act before or during their opening; plain start() goes on until
// the map takes taps.
class ContinentScreenTest : public ContinentTest {
protected:
    // Expected texts come from the same string table the screen reads, so the tests hold whatever
    // the language. The three numbers fill the places in the text, and 0 stands for those a text
    // does not use.
    static std::string text(int id, int a = 0, int b = 0, int c = 0) {
        return LanguageMgr::getInstance()->getSystemString(static_cast<QM_SYSTEM_STRING_STATE>(id), a, b, c);
    }
    // Only raises a flag. The screen looks at it in its next update, so a test must run a frame or
    // call update before it checks the result.
    static void back() { And_BackBtnMgr::getInstance()->setChkFlag(true); }
};

TEST_F(ContinentScreenTest, CloudsOpenThenTheBarButtonsAndStarCounterAppear) {
    place(WORLD_STATE_TUTORIAL, 2);
    cleared(0, 3);
    cleared(1, 1);
    start(false);
    // The buttons and the top menu are built with the screen but stay hidden until the clouds are
    // open.
    EXPECT_FALSE(screen->getEvolutionBtn()->isVisible());
    EXPECT_FALSE(screen->getTopMenu()->isVisible());
    EXPECT_TRUE(map()->getMarkers().empty()) << "markers come once the clouds start";
    openClouds();
    EXPECT_EQ(map()->getMarkers().size(), 5u);
    EXPECT_FLOAT_EQ(map()->getBackground()->getScale(), 1.0f);
    for (QMDBtn* button : {screen->getEvolutionBtn(), screen->getAchieveBtn(), screen->getRankingBtn(), screen->getOptionBtn()}) {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_FLOAT_EQ(button->getPosition().y, 530.0f);
    }
    EXPECT_TRUE(screen->getTopMenu()->isVisible());
    std::vector<std::string> counters;
    // The two counters have no accessors, so they are picked out of the screen's direct children
    // by type, in child order: stars earned, 3 + 1 = 4, then stars possible, 5 stages * 3 = 15.
    for (engine::Node* child : screen->getChildren()) {
        if (auto* label = dynamic_cast<engine::AtlasLabel*>(child)) counters.push_back(label->getString());
    }
    EXPECT_EQ(counters, (std::vector<std::string>{"4", "15"}));
    // The clouds rest on animation 1 and stay there.
    frames(60);
    EXPECT_EQ(screen->getCloud()->m_nSelectedAni, 1);
    EXPECT_EQ(screen->getCloud()->m_nFrame, 0);
}

TEST_F(ContinentScreenTest, ButtonPlacesByVisibleOriginAndStore) {
    struct Case {
        const char* what;
        float origin;
        int store;
        float evolution, achieve, ranking, option; // x; achieve < 0: not built
    };
    // On the wide screen the buttons move 43 points inwards from both sides: 197 + 43 = 240 on the
    // left, 1034 - 43 = 991 on the right. The origin 64 row still has the narrow places, so the
    // switch lies above 64. Store 21 has no achievement and no ranking button, and the option
    // button keeps its place.
    const Case cases[] = {
        {"narrow screen", 0, 1, 197, 844, 939, 1034},
        {"origin 64 counts as narrow", 64, 1, 197, 844, 939, 1034},
        {"origin 100", 100, 1, 240, 801, 896, 991},
        {"store 21", 0, 21, 197, -1, -1, 1034},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The origin and the store are set before start, because the places are fixed and the
        // buttons created while the screen is built.
        director()->setVisibleOrigin(engine::Point(c.origin, 0.0f));
        GameInfoMgr::getInstance()->setStoreNum(c.store);
        start(false);
        EXPECT_FLOAT_EQ(screen->getEvolutionBtn()->getPosition().x, c.evolution);
        EXPECT_FLOAT_EQ(screen->getOptionBtn()->getPosition().x, c.option);
        // The accessors give null for buttons that were never built, so code using them has to
        // check first.
        if (c.achieve < 0) {
            EXPECT_EQ(screen->getAchieveBtn(), nullptr);
            EXPECT_EQ(screen->getRankingBtn(), nullptr);
        } else {
            EXPECT_FLOAT_EQ(screen->getAchieveBtn()->getPosition().x, c.achieve);
            EXPECT_FLOAT_EQ(screen->getRankingBtn()->getPosition().x, c.ranking);
        }
        // The old screen needs a frame to go after end(). The button list belongs to a singleton
        // and is not tied to that screen, so it is emptied before the next case fills it.
        director()->end();
        frames(1);
        BtnMgr::getInstance()->clearVec();
    }
}

TEST_F(ContinentScreenTest, BackKeyClosesTheTopmostPopupOrLeavesForTheWorldMap) {
    place(WORLD_STATE_TUTORIAL, 2);
    cleared(0, 1);
    start();
    // The three pop-ups are opened from the bottom up, stage, message, review, and the steps below
    // expect them to close in the reverse order, one for each press.
    tap(markerPoint(0));
    ASSERT_TRUE(screen->getStageInfo()->getActivation());
    screen->getSystemPopup()->setInfo("message", 1.0f);
    screen->openPopupReview();
    struct Step {
        const char* what;
        bool review, message, stage;
    };
    const Step steps[] = {
        {"the review question first", false, true, true},
        {"then the message", false, false, true},
        {"then the stage pop-up", false, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        back();
        frames(1);
        // The screen lowers the flag when it handles the key. If it stayed up, a single press
        // would close another pop-up in every following frame.
        EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
        EXPECT_EQ(screen->getReviewPopup()->getActivation(), s.review);
        EXPECT_EQ(screen->getSystemPopup()->getActivation(), s.message);
        EXPECT_EQ(screen->getStageInfo()->getActivation(), s.stage);
        EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_CONTINENT);
    }
    // With no pop-up left, the same key leaves the screen. The state's name in the log serves as a
    // count of scene changes, which the scene state alone could not show.
    engine::LogCapture log;
    back();
    frames(1);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_WORLDMAP);
    EXPECT_TRUE(screen->getCloudFlag());
    EXPECT_EQ(log.count("SCENE_STATE_WORLDMAP"), 1u);
}

TEST_F(ContinentScreenTest, BackKeyLeavesInTheFirstHalfSecondAndIsDroppedWhileTheCloudsOpen) {
    start(false);
    // 40 frames are about 0.67 seconds, past the first half second in which the key still leaves,
    // and the clouds are moving by then.
    frames(40); // clouds opening
    ASSERT_TRUE(screen->getCloudFlag());
    back();
    frames(1);
    EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag()) << "dropped, not kept for later";
    // The clouds are run to the end to show that the dropped press does not take effect later.
    openClouds();
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_CONTINENT);
    director()->end();
    frames(1);

    start(false);
    // 5 frames are about 0.08 seconds, well inside the first half second.
    frames(5);
    engine::LogCapture log;
    back();
    frames(1);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_WORLDMAP);
    // The scene state has already changed but the old screen is still running, so a second press
    // could ask for the same change again. The half second that follows gives such a second change
    // time to appear in the log.
    back(); // again before the change completes
    frames(30);
    EXPECT_EQ(log.count("SCENE_STATE_WORLDMAP"), 1u);
}

TEST_F(ContinentScreenTest, ContinentClearChainEndsInOneChangeToTheWorldMap) {
    place(WORLD_STATE_TUTORIAL, 5);
    for (int s = 0; s < 5; ++s) cleared(s, 2);
    // The flag is raised before start, so the buttons are already inactive when the screen comes
    // up, and the chain runs on without further help.
    GameInfoMgr::getInstance()->setNewContinent(true);
    engine::LogCapture log;
    start(false);
    for (QMDBtn* button : BtnMgr::getInstance()->getVecBtn()) EXPECT_FALSE(button->isActive());
    // Touches do nothing meanwhile.
    down(1, {500.0f, 300.0f});
    move(1, {560.0f, 300.0f});
    up(1, {560.0f, 300.0f});
    EXPECT_NEAR(map()->getPosition().x, 0.0f, 1e-3f);
    // Waits for the chain at most 600 frames, 10 seconds, and stops as soon as the state changes.
    // A chain that gets stuck fails the next check instead of hanging the test.
    for (int i = 0; i < 600 && GameInfoMgr::getInstance()->getSceneState() == SCENE_STATE_CONTINENT; ++i) frames(1);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_WORLDMAP);
    ASSERT_NE(screen->getClearBanner(), nullptr);
    EXPECT_FALSE(screen->getClearBanner()->isVisible());
    // The chain is over, but 90 more frames would reveal a late second change.
    frames(90);
    EXPECT_EQ(log.count("SCENE_STATE_WORLDMAP"), 1u);
    GameInfoMgr::getInstance()->setNewContinent(false);
}

TEST_F(ContinentScreenTest, AChangeStartedByTheBackKeyStopsTheClearEffectsChangeInTheSameUpdate) {
    place(WORLD_STATE_TUTORIAL, 3);
    start();
    screen->allClearEff();
    engine::LogCapture log;
    back();
    // update is called directly, not through a frame, so nothing else runs between the back key
    // and the end of the banner. Both want to go to the world map, and whichever comes second has
    // to see that the screen is already leaving.
    screen->update(1.0f / 60.0f); // the back key leaves...
    screen->allClearEffEnd(nullptr); // ...and the banner ends in the same update
    EXPECT_EQ(log.count("SCENE_STATE_WORLDMAP"), 1u);
    EXPECT_TRUE(screen->isLeaving());
}

TEST_F(ContinentScreenTest, ReviewQuestionAtReachedStageSixUntilAnswered) {
    struct Case {
        const char* what;
        int reached;
        bool answered;
        bool asked;
    };
    // The question belongs to reached stage 6 exactly: 7 no longer asks, and at 6 an earlier
    // answer suppresses it.
    const Case cases[] = {
        {"reached 6", 6, false, true},
        {"answered before", 6, true, false},
        {"reached 7", 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(WORLD_STATE_WEST_ASIA, c.reached);
        UserInfoMgr::getInstance()->setReviewReward(c.answered);
        start(false);
        PopupYesNo* review = screen->getReviewPopup();
        // When the question is not due the pop-up may not exist at all, so the pointer is tested
        // before its state.
        EXPECT_EQ(review && review->getActivation(), c.asked);
        if (c.asked) {
            EXPECT_EQ(review->getLabel()->getString(), text(26));
            // Refusing also sets the review flag. The reached stage is still 6 when chkOpenReview
            // runs again, so it is this flag alone that keeps the question shut.
            review->NoCallback(nullptr);
            EXPECT_TRUE(UserInfoMgr::getInstance()->getReviewReward());
            screen->chkOpenReview();
            EXPECT_FALSE(review->getActivation()) << "either answer ends the question for good";
        }
        director()->end();
        frames(1);
        BtnMgr::getInstance()->clearVec();
    }
}

TEST_F(ContinentScreenTest, CaveHintShowsOnceAndTurnsWithTheNextTouches) {
    place(WORLD_STATE_TUTORIAL, 5);
    for (int s = 0; s < 5; ++s) cleared(s, 1);
    // False means the hint has not been shown yet. The screen raises the flag as soon as it shows
    // the first text, not when the last one has been read.
    GameInfoMgr::getInstance()->setTutoExplo(false);
    start();
    ASSERT_NE(screen->getTutorialLabel(), nullptr);
    EXPECT_EQ(screen->getTutorialLabel()->getString(), text(19));
    EXPECT_TRUE(GameInfoMgr::getInstance()->getTutoExplo());
    // Each tap moves the hint on by one text: 19 at the start, then 20, then 21.
    tap({1100.0f, 20.0f});
    EXPECT_EQ(screen->getTutorialLabel()->getString(), text(20));
    tap({1100.0f, 20.0f});
    EXPECT_EQ(screen->getTutorialLabel()->getString(), text(21));
    // After the last text the label fades out in a little over two seconds. It stays in place with
    // opacity 0, so the pointer is still valid here.
    frames(130);
    EXPECT_EQ(screen->getTutorialLabel()->getOpacity(), 0);
    director()->end();
    frames(1);
    start(false);
    // The flag survived the end of the first screen, so the second one builds no label at all.
    EXPECT_EQ(screen->getTutorialLabel(), nullptr) << "once per run";
}

// ---- the stage pop-up ------------------------------------------------------------------------

class StagePopupTest : public ContinentScreenTest {
protected:
    // Progress must be set with place and cleared before this call, since it starts the screen,
    // and the stage must be cleared or next or the tap selects nothing. EXPECT is used because
    // ASSERT cannot return from a function that has a result; the caller may therefore receive
    // null.
    PopupStageInfo* openFor(int stage) {
        start();
        tap(markerPoint(stage));
        PopupStageInfo* popup = screen->getStageInfo();
        EXPECT_TRUE(popup && popup->getActivation());
        return popup;
    }
    // The group level and the tadpole table live in singletons and would carry over into later
    // tests. They are restored before the base class takes the rest down.
    void TearDown() override {
        IngameLogicMgr::getInstance()->setGrpPerIdx(1);
        DefaultData::getInstance()->vecTadpoleStat[0].fStat[4] = savedFraction;
        ContinentScreenTest::TearDown();
    }
    // Read when the fixture object is constructed. GoogleTest makes a new one for each test,
    // before SetUp and the test body, so this is the value from before any change.
    float savedFraction = DefaultData::getInstance()->vecTadpoleStat.empty() ? 0.0f
                                                                             : DefaultData::getInstance()->vecTadpoleStat[0].fStat[4];
};

TEST_F(StagePopupTest, LeftHalfShowsTheLatestClearAndTheGoldForThreeTwoAndOneStars) {
    place(WORLD_STATE_TUTORIAL, 3);
    // Stage 0: a best clear of 3 stars, then a slow replay; stage 2: never cleared.
    const STAGE_CONSUME consume = DefaultData::getInstance()->readStageConsume(0);
    // The best clear has three stars, but the latest took 100 longer than the limit in consume[6],
    // beyond which no star is earned. The pop-up rates the latest time, so it shows none.
    cleared(0, 3, 10, consume[6] + 100);
    cleared(1, 2);
    PopupStageInfo* popup = openFor(0);
    EXPECT_EQ(popup->getStageLabel()->getString(), "1");
    const int last = consume[6] + 100;
    // The time is split into minutes and seconds: 250 would give 250 / 60 = 4 and 250 % 60 = 10.
    EXPECT_EQ(popup->getTimeLabel()->getString(), text(9, last / 60, last % 60, 2));
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(popup->getStar(k)->isVisible()) << "the slow replay earns none";
    EXPECT_EQ(popup->getReplay(), 1);
    // The gold for three, two and one stars stands in every second entry, at 3, 5 and 7.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(popup->getGoldLabel(i)->getString(), std::to_string(consume[3 + 2 * i]));
    EXPECT_FALSE(popup->getRewardPanelB()->isVisible());
    // The open pop-up takes the touches, so it must be closed before another marker can be tapped.
    // The same object is then used again, and the checks below make sure nothing of stage 0 is
    // left in it.
    popup->closeCallback(nullptr);
    EXPECT_FALSE(popup->getActivation());

    tap(markerPoint(3));
    EXPECT_EQ(popup->getStage(), 3);
    EXPECT_EQ(popup->getReplay(), 0);
    // A stage without a clear has no time to show, so another text takes its place, with no stars
    // and replay 0.
    EXPECT_EQ(popup->getTimeLabel()->getString(), text(10));
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(popup->getStar(k)->isVisible());
    const STAGE_CONSUME consume3 = DefaultData::getInstance()->readStageConsume(3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(popup->getGoldLabel(i)->getString(), std::to_string(consume3[3 + 2 * i]));
}

TEST_F(StagePopupTest, SendLevelsFromTheGroupFractionClampedToFour) {
    struct Case {
        const char* what;
        int type;
        float fraction;
        int levels;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows fit one level for each full tenth: 0.25 gives 2, 0.4 gives 4, and 0.9 is held at 4.
    // NaN and 1e30 have no int value, and converting them directly is undefined in C++, so they
    // have to be caught before the conversion. Types 0 and 46 have no usable row and give 0
    // whatever the fraction.
    const Case cases[] = {
        {"0.25", 1, 0.25f, 2},
        {"0.4", 1, 0.4f, 4},
        {"0.9 counts as 4", 1, 0.9f, 4},
        {"NaN", 1, nan, 0},
        {"negative", 1, -0.3f, 0},
        {"huge", 1, 1e30f, 4},
        {"type 0", 0, 0.3f, 0},
        {"type 46", 46, 0.3f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameInfoMgr::getInstance()->setTadpoleType(static_cast<TADPOLE_TYPE>(c.type));
        // Type 1 reads row 0 of the table, so this one entry decides every row of the test that
        // has a valid type.
        DefaultData::getInstance()->vecTadpoleStat[0].fStat[4] = c.fraction;
        EXPECT_EQ(PopupStageInfo::unlockedSendLevels(), c.levels);
    }
}

TEST_F(StagePopupTest, SendButtonsChooseUnlockedLevelsOnly) {
    place(WORLD_STATE_TUTORIAL, 1);
    DefaultData::getInstance()->vecTadpoleStat[0].fStat[4] = 0.25f; // two levels
    PopupStageInfo* popup = openFor(0);
    struct Press {
        int item;
        int level;
        const char* percent;
    };
    // Item i chooses level i + 1, and level n sends (n + 1) * 10 percent, so item 1 gives level 2
    // and 30%. Item 3 would be level 4; with two levels unlocked its press leaves level 1 and 20%
    // standing.
    const Press presses[] = {{1, 2, "30%"}, {0, 1, "20%"}, {3, 1, "20%"}};
    for (const Press& p : presses) {
        SCOPED_TRACE(p.item);
        // The handler is told which button was pressed only through the sender, so the item itself
        // has to be passed.
        popup->grpCallback(popup->getSendItem(p.item));
        EXPECT_EQ(IngameLogicMgr::getInstance()->getGrpPerIdx(), p.level);
        EXPECT_EQ(popup->getPercentLabel()->getString(), p.percent);
    }
    // The pop-up is still open when the fraction changes, and items 2 and 3 work at once. The
    // limit is therefore read at each press and not kept from the opening. 0.5 counts as 4 levels.
    DefaultData::getInstance()->vecTadpoleStat[0].fStat[4] = 0.5f;
    const char* percents[] = {"20%", "30%", "40%", "50%"};
    for (int i = 0; i < 4; ++i) {
        popup->grpCallback(popup->getSendItem(i));
        EXPECT_EQ(popup->getPercentLabel()->getString(), percents[i]);
    }
}

TEST_F(StagePopupTest, StartPressedTwiceStartsOneBattleAndATapOutsideThenDoesNothing) {
    place(WORLD_STATE_TUTORIAL, 2);
    cleared(0, 1);
    cleared(1, 1);
    PopupStageInfo* popup = openFor(1);
    // The count goes up with each battle started and is kept in a singleton, so the test compares
    // with the value before the first press.
    const int battles = GameInfoMgr::getInstance()->getAdViewCount();
    engine::LogCapture log;
    popup->startCallback(nullptr);
    popup->startCallback(nullptr);
    EXPECT_EQ(GameInfoMgr::getInstance()->getAdViewCount(), battles + 1);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_INGAME);
    EXPECT_EQ(GameInfoMgr::getInstance()->getCurStage(), 1);
    // The first press disables the menu and marks both pop-up and screen as leaving. The direct
    // second call does not pass through the menu, so the handler itself has to refuse it.
    EXPECT_FALSE(popup->getStartMenu()->isEnabled());
    EXPECT_TRUE(popup->getLeaving());
    EXPECT_TRUE(screen->isLeaving());
    EXPECT_FALSE(popup->getActivation());
    // The back key and the clear effect start nothing more.
    back();
    screen->update(1.0f / 60.0f);
    // The clear effect's end would normally lead to the world map; here it must not replace the
    // battle that has already been chosen.
    screen->allClearEff();
    screen->allClearEffEnd(nullptr);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_INGAME);
    EXPECT_EQ(log.count("SCENE_STATE_WORLDMAP"), 0u);
}

TEST_F(StagePopupTest, TapOutsideTheLeftHalfClosesAndTheFingerKeepsItsRound) {
    place(WORLD_STATE_TUTORIAL, 2);
    cleared(0, 1);
    PopupStageInfo* popup = openFor(0);
    tap({323.0f, 320.0f}); // on the left background
    EXPECT_TRUE(popup->getActivation());
    tap({850.0f, 200.0f}); // the right half, beside its buttons
    EXPECT_FALSE(popup->getActivation());
    // Opening the pop-up switches the screen's buttons off in the registry, and closing it by a
    // tap outside has to switch them on again as the close button does.
    for (QMDBtn* button : BtnMgr::getInstance()->getVecBtn()) EXPECT_TRUE(button->getRegistryEnabled());
    // The finger: press left, lift, press right, lift, press left again.
    DRUSpriteNode* finger = popup->getFinger();
    std::vector<std::pair<int, float>> seen;
    // Only changes are recorded, so the many frames spent in one pose become a single entry of
    // animation and x.
    for (int i = 0; i < 200; ++i) {
        frames(1);
        const std::pair<int, float> now(finger->m_nSelectedAni, finger->getPosition().x);
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    ASSERT_GE(seen.size(), 5u);
    // Animation 5 is the press and 7 the lift, at x 713 on the left and 1008 on the right. The
    // fifth entry proves that the round starts over.
    const std::vector<std::pair<int, float>> round = {{5, 713.0f}, {7, 713.0f}, {5, 1008.0f}, {7, 1008.0f}, {5, 713.0f}};
    // Sampling may begin anywhere in the round, so the sequence is searched for and not expected
    // at the start.
    auto at = std::search(seen.begin(), seen.end(), round.begin(), round.end());
    EXPECT_NE(at, seen.end());
}

} // namespace
