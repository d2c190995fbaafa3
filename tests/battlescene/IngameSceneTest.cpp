// The battle scene: clock and speeds, the end decided once, the reached stage, pause and resume,
// touches under pop-ups, the hand-off after the delay, the exit, and the tutorial hints.
#include <cmath>
#include <string>

#include "SceneFixture.h"
#include "battle/ConnectTestis.h"
#include "battle/FingerLayer.h"
#include "battle/IngameLayer.h"
#include "battle/IngameLogicMgr.h"
#include "battle/IngameSceneHooks.h"
#include "battle/IngameSceneStandIns.h"
#include "battle/TadpoleNode.h"
#include "battle/Testis.h"
#include "core/GameInfoMgr.h"
#include "core/UserInfoMgr.h"
#include "java/And_BackBtnMgr.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "Manager/DRUSpriteNode.h"
#include "engine/actions/ActionManager.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

namespace bstest {
namespace {

// Plays whole battles frame by frame and follows them from the running clock through the decision
// and the delay to the result pop-up, with pauses, touches, scene changes and hints in between. A
// test calls start() with a stage and the reached stage, acts through callbacks, taps,
// captureAll() or manager flags, and then runs frames(), because flags and delays take effect only
// as frames pass. The managers and the director are shared, so the tests also check which flags a
// battle uses up and what it leaves behind when it ends.
class IngameSceneTest : public SceneFixture {
protected:
    IngameResultStandIn* result() const { return dynamic_cast<IngameResultStandIn*>(m_scene->getResultPopup()); }
    // The scheduler is asked about the node itself, which shows that this object is held and not
    // only the scene above it.
    bool paused(engine::Node* node) const {
        return engine::Director::getInstance()->getScheduler()->isTargetPaused(node);
    }
    void pressSpeed(int times) {
        // Each press moves the index one step on, so from a fresh start up to two presses give the
        // same index as the number of presses.
        for (int i = 0; i < times; ++i) m_scene->gameSpdCallback(nullptr);
    }
};

struct SpeedCase {
    int presses;
    float clockPerSecond; // battle seconds per real second
    int resultFrames;     // real frames from the decision to the result
};

class SpeedTest : public IngameSceneTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTest, ClockRateAndResultDelayFollowTheSpeedIndex) {
    const SpeedCase c = GetParam();
    start(3, 3);
    pressSpeed(c.presses);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSpdIdx(), c.presses);
    // One frame passes at the new speed before the measured second begins.
    frames(1);
    const float before = m_scene->getBattleTime();
    frames(60);
    EXPECT_NEAR(m_scene->getBattleTime() - before, c.clockPerSecond, 0.02f);

    // Taking the bases of camp 2 for camp 0 decides the battle at once, so the count of frames
    // starts at the decision.
    captureAll(2, 0);
    ASSERT_EQ(m_scene->getEndState(), IngameScene::kWon);
    int waited = 0;
    // The limit of 400 is far above the longest delay of 100 frames and keeps the loop from
    // running on if no result comes.
    while (!result()->getActivation() && waited < 400) {
        frames(1);
        ++waited;
    }
    // One frame either way is allowed, as the delay need not end exactly on a frame.
    EXPECT_NEAR(waited, c.resultFrames, 1);
}

INSTANTIATE_TEST_SUITE_P(Indexes, SpeedTest,
                         ::testing::Values(SpeedCase{0, 1.0f, 100}, SpeedCase{1, 2.25f, 67}, SpeedCase{2, 4.0f, 50}),
                         [](const auto& info) { return "index" + std::to_string(info.param.presses); });

TEST_F(IngameSceneTest, SpeedButtonGoesRoundAndEveryBattleStartsAtTheFirstSpeed) {
    start(3, 3);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSpdIdx(), 0);
    // After index 2 the button goes back to 0. The fourth press leaves index 1, so the new battle
    // below has something to reset.
    const int expected[] = {1, 2, 0, 1};
    for (int index : expected) {
        m_scene->gameSpdCallback(nullptr);
        EXPECT_EQ(GameInfoMgr::getInstance()->getSpdIdx(), index);
    }
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getScheduler()->getTimeScale(), 2.25f);
    start(3, 3);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSpdIdx(), 0);
    // Starting a battle resets the scheduler's time scale as well as the index: 2.25 goes back to
    // 1.5.
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getScheduler()->getTimeScale(), 1.5f);
}

struct EndCase {
    const char* name; // a test name
    int from, to;     // every base of camp `from` is captured by `to`
    int endState;
    bool won;
};

class EndTest : public IngameSceneTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTest, TheFirstDecisionStandsAndLeadsToOneHandOff) {
    const EndCase c = GetParam();
    start(2, 2); // two player bases, a neutral, two rivals
    captureAll(c.from, c.to);
    EXPECT_EQ(m_scene->getEndState(), c.endState) << c.name;
    EXPECT_EQ(m_scene->getIsWon(), c.won);
    // The battle starts on the newest stage, 2, so a win raises the reached stage to 3 and a loss
    // leaves it.
    const int reached = GameInfoMgr::getInstance()->getDoStage();
    EXPECT_EQ(reached, c.won ? 3 : 2);

    // Units still in flight change nothing: the other outcome, or the same one again.
    captureAll(c.won ? 0 : 2, c.won ? 2 : 0);
    captureAll(1, 0);
    EXPECT_EQ(m_scene->getEndState(), c.endState);
    // A second win must not raise the reached stage again.
    EXPECT_EQ(GameInfoMgr::getInstance()->getDoStage(), reached);
    // At the first speed the delay is 100 frames, so 110 are enough for the result to open.
    frames(110);
    EXPECT_TRUE(result()->getActivation());
    EXPECT_EQ(result()->getOpenCount(), 1);
    EXPECT_EQ(result()->getResultOK(), c.won);
    // This line is expected once in lost battles too, so a second decision would show up here; the
    // line about the reached stage belongs to the win alone.
    EXPECT_EQ(m_log->count("IngameScene: battle over, won"), 1u);
    EXPECT_EQ(m_log->count("GAMEINFO_MGR->getDoStage()"), c.won ? 1u : 0u);
    // After the hand-off the scene no longer updates, so nothing can lead to a second result.
    EXPECT_FALSE(m_scene->isUpdateScheduled());
}

INSTANTIATE_TEST_SUITE_P(Camps, EndTest,
                         ::testing::Values(EndCase{"RivalsTaken", 2, 0, IngameScene::kWon, true},
                                           EndCase{"PlayerTaken", 0, 2, IngameScene::kLost, false},
                                           EndCase{"PlayerTurnedNeutral", 0, 1, IngameScene::kLost, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IngameSceneTest, AnEmptyFieldOrOneOfNeutralsIsLost) {
    start(1, 1);
    // The player's last base turning neutral is already a loss, although no rival took it.
    captureAll(0, 1);
    captureAll(2, 1); // the first of these decided it already
    EXPECT_EQ(m_scene->getEndState(), IngameScene::kLost);
    start(1, 1);
    // With no bases in the registry there is no rival left either, but that must not be read as a
    // win.
    IngameLogicMgr::getInstance()->clear();
    EXPECT_EQ(m_scene->isClear(), IngameScene::kLost);
    // isClear() only reports the outcome; checkClear() is the call that stores it in the end
    // state.
    m_scene->checkClear(nullptr);
    EXPECT_EQ(m_scene->getEndState(), IngameScene::kLost);
}

TEST_F(IngameSceneTest, ClockStopsAtAWinAndRunsOnAfterALossUntilTheResult) {
    for (bool win : {true, false}) {
        start(3, 3);
        frames(30);
        captureAll(win ? 2 : 0, win ? 0 : 2);
        const float decided = m_scene->getBattleTime();
        // 60 frames are one battle second at the first speed and still within the delay of 100
        // frames, so the result is not open yet.
        frames(60);
        if (win) {
            EXPECT_FLOAT_EQ(m_scene->getBattleTime(), decided);
        } else {
            EXPECT_NEAR(m_scene->getBattleTime() - decided, 1.0f, 0.02f);
        }
        // This makes 120 frames since the decision, past the delay for both outcomes.
        frames(60); // the result is open: the clock stands
        const float atResult = m_scene->getBattleTime();
        frames(30);
        EXPECT_FLOAT_EQ(m_scene->getBattleTime(), atResult);
    }
}

TEST_F(IngameSceneTest, ReachedStageAdvancesOnlyFromTheNewestStageAndTheWinAloneSavesNothing) {
    struct Case {
        int stage, reached, expected;
    };
    // Only a stage equal to the reached one moves it on: 3 of 3 gives 4. An older stage with 7
    // reached leaves 7, and a stage beyond the reached 1 leaves 1.
    for (const Case c : {Case{3, 3, 4}, Case{3, 7, 7}, Case{3, 1, 1}}) {
        SCOPED_TRACE(c.reached);
        start(c.stage, c.reached);
        // The stored value is read before the win, since the raised number must so far exist only
        // in memory.
        const int stored = storedStage();
        captureAll(2, 0);
        // Camp 3 is taken as well, so the win does not depend on which rival camps the stage has.
        captureAll(3, 0);
        ASSERT_EQ(m_scene->getEndState(), IngameScene::kWon);
        EXPECT_EQ(GameInfoMgr::getInstance()->getDoStage(), c.expected);
        // Raised at once, saved with the stage's record by the result pop-up (ResultSceneTest).
        EXPECT_EQ(storedStage(), stored);
    }
}

TEST_F(IngameSceneTest, PauseHoldsEveryMovingObjectAndTheNextTapOrBackKeyResumes) {
    for (bool byTap : {true, false}) {
        start(3, 3);
        Testis* player = basesOf(0).front();
        Testis* rival = basesOf(2).front();
        IngameLogicMgr::getInstance()->addConnectTestis(player, rival, m_scene->getField());
        frames(240); // the line grows for about 2 s, then carries units
        // The key is passed as a flag that the scene looks at in its next frame, so it needs a
        // frame to work.
        And_BackBtnMgr::getInstance()->setChkFlag(true);
        frames(1);
        ASSERT_TRUE(m_scene->getOptionPopup()->getActivation());
        // The scene clears the flag when it uses it; left set, it would close the pause again in a
        // later frame.
        EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
        EXPECT_FALSE(m_scene->isUpdateScheduled());
        EXPECT_TRUE(paused(player));
        EXPECT_TRUE(paused(rival));
        // The pause takes the scheduler from 1.5 down to plain time, and resuming has to bring the
        // battle's scale back.
        EXPECT_FLOAT_EQ(engine::Director::getInstance()->getScheduler()->getTimeScale(), 1.0f);
        ConnectTestis* line = IngameLogicMgr::getInstance()->getVecConnectTestis().at(0);
        // front() below needs a unit on the line, so the test stops here if none has set out.
        ASSERT_FALSE(line->getForwardUnits().empty());
        TadpoleNode* unit = line->getForwardUnits().front();
        // Units in flight are nodes of their own and have to be held one by one, as the bases are.
        EXPECT_TRUE(paused(unit));
        const engine::Point unitAt = unit->getPosition();
        const float clock = m_scene->getBattleTime();
        const float count = player->getTestisCnt();
        // A full second passes on the pause; position, clock and unit count must be exactly what
        // they were.
        frames(60);
        EXPECT_EQ(unit->getPosition().x, unitAt.x);
        EXPECT_FLOAT_EQ(m_scene->getBattleTime(), clock);
        EXPECT_FLOAT_EQ(player->getTestisCnt(), count);

        if (byTap) {
            tap(engine::Point(568, 320));
        } else {
            And_BackBtnMgr::getInstance()->setChkFlag(true);
        }
        // Two frames give the scene time to take the tap or key and then to move the clock on.
        frames(2);
        EXPECT_FALSE(m_scene->getOptionPopup()->getActivation());
        EXPECT_TRUE(m_scene->isUpdateScheduled());
        EXPECT_FALSE(paused(player));
        EXPECT_FALSE(paused(unit));
        EXPECT_FLOAT_EQ(engine::Director::getInstance()->getScheduler()->getTimeScale(), 1.5f);
        EXPECT_GT(m_scene->getBattleTime(), clock);
    }
}

TEST_F(IngameSceneTest, AReturnFromTheBackgroundPausesButAnOldOneDoesNot) {
    // This return is reported before the battle exists, so the battle must not open on a pause.
    UserInfoMgr::getInstance()->setReview(true);
    start(3, 3);
    frames(2);
    // The pause pop-up is built when first needed, so the pointer may be null here.
    EXPECT_FALSE(m_scene->getOptionPopup() && m_scene->getOptionPopup()->getActivation());
    // The same flag set during the battle does pause it, and the scene clears it once used.
    UserInfoMgr::getInstance()->setReview(true);
    frames(1);
    EXPECT_TRUE(m_scene->getOptionPopup()->getActivation());
    EXPECT_FALSE(UserInfoMgr::getInstance()->getReview());
}

TEST_F(IngameSceneTest, TouchesDoNotReachTheFieldUnderAnyPopup) {
    enum Popup { None, Pause, Question, Message };
    // None is the control case: it shows that this touch does pick the base when nothing covers
    // the field.
    for (Popup popup : {None, Pause, Question, Message}) {
        start(3, 3);
        frames(1);
        if (popup == Pause) m_scene->openOptionCallback(nullptr);
        if (popup == Question) m_scene->openPopupRetry(nullptr);
        if (popup == Message) m_scene->openPopupEnoughBro(nullptr);
        Testis* player = basesOf(0).front();
        engine::Touch touch;
        touch.begin(1, player->getPosition(), player->getPosition());
        // The scene accepts the touch in all four cases; what differs is whether it is passed on
        // to the field.
        EXPECT_TRUE(m_scene->onTouchBegan(&touch));
        // The field's source base is the trace of a touch that got through, so it may be the
        // player's base only without a pop-up.
        EXPECT_EQ(m_scene->getField()->getSourceTestis() == player, popup == None) << popup;
    }
}

TEST_F(IngameSceneTest, BackKeyClosesTheQuestionIntoThePauseAndTheMessageAlone) {
    start(3, 3);
    frames(1);
    m_scene->openOptionCallback(nullptr);
    // The question is opened from the pause, which is why its no answer leads back there and not
    // into the battle.
    m_scene->openPopupGiveup(nullptr);
    ASSERT_TRUE(m_scene->getQuestionPopup()->getActivation());
    // The question's no answer opens the pause again.
    m_scene->getQuestionPopup()->closePopupYesNo();
    EXPECT_FALSE(m_scene->getQuestionPopup()->getActivation());
    EXPECT_TRUE(m_scene->getOptionPopup()->getActivation());

    start(3, 3);
    frames(1);
    m_scene->openPopupEnoughBro(nullptr);
    ASSERT_TRUE(m_scene->getMessagePopup()->getActivation());
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(1);
    EXPECT_FALSE(m_scene->getMessagePopup()->getActivation());
    // The back key is spent on the message; had it gone on to the scene, the pause pop-up would
    // have been built in the same frame.
    EXPECT_FALSE(m_scene->getOptionBuilt());
}

TEST_F(IngameSceneTest, APauseOpenedDuringTheDelayIsClosedByTheHandOffAndTheBattleStaysStill) {
    for (bool question : {false, true}) {
        start(3, 3);
        captureAll(2, 0);
        frames(10);
        // The battle is decided, but until the result opens the back key can still open a pause.
        And_BackBtnMgr::getInstance()->setChkFlag(true);
        frames(1);
        ASSERT_TRUE(m_scene->getOptionPopup()->getActivation());
        if (question) m_scene->openPopupRetry(nullptr);
        // The delay runs on in engine time, now at the paused time scale of 1.
        frames(160);
        // 11 frames at scale 1.5 use 0.275 s of the 2.5 s delay. The other 2.225 s take about 134
        // frames at scale 1, so 160 are enough.
        EXPECT_TRUE(result()->getActivation());
        EXPECT_FALSE(m_scene->getOptionPopup()->getActivation());
        if (question) {
            EXPECT_FALSE(m_scene->getQuestionPopup()->getActivation());
        }
        // Closing a pause normally resumes the battle; here the pop-ups close while the scene and
        // its bases stay held.
        EXPECT_FALSE(m_scene->isUpdateScheduled());
        EXPECT_TRUE(paused(basesOf(0).front()));
        // Nothing of the battle comes back: no tap, back key or return resumes it.
        tap(engine::Point(568, 320));
        // Both flags that could open a pause are set against the open result, and neither may
        // restart the battle or open a second result.
        And_BackBtnMgr::getInstance()->setChkFlag(true);
        UserInfoMgr::getInstance()->setReview(true);
        frames(30);
        EXPECT_FALSE(m_scene->isUpdateScheduled());
        EXPECT_EQ(result()->getOpenCount(), 1);
        // The managers outlive this battle, so flags still set here would pause the next one.
        UserInfoMgr::getInstance()->setReview(false);
        And_BackBtnMgr::getInstance()->setChkFlag(false);
    }
}

TEST_F(IngameSceneTest, ExitDropsTheHookAndListsOnlyWhileTheyAreItsOwn) {
    start(3, 3);
    // The reference keeps the old battle alive after the switch, so it can still be asked about
    // afterwards.
    engine::RefPtr<IngameScene> first(m_scene);
    // A retry: the next battle is built before this one leaves.
    GameInfoMgr::getInstance()->setStageInfo(3);
    engine::Scene* next = IngameScene::scene();
    // The next battle has already filled the registry, so this counts its bases and not those of
    // the old one.
    const size_t bases = IngameLogicMgr::getInstance()->getVecTestis().size();
    engine::Director::getInstance()->replaceScene(next);
    frames(2);
    EXPECT_FALSE(first->isRunning());
    // The old battle leaves after the new one has registered. Its exit must find that hook and
    // lists are no longer its own and leave them alone.
    EXPECT_FALSE(IngameLogicMgr::getInstance()->isWinHook(first.get()));
    EXPECT_TRUE(IngameLogicMgr::getInstance()->isWinHook(next->getChildren().front()));
    EXPECT_EQ(IngameLogicMgr::getInstance()->getVecTestis().size(), bases);

    // Leaving for another screen: the registry forgets the battle.
    engine::Ref* second = next->getChildren().front();
    // Now no other battle has taken over, so this exit does drop the hook and empty the lists.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    frames(2);
    EXPECT_FALSE(IngameLogicMgr::getInstance()->isWinHook(second));
    EXPECT_TRUE(IngameLogicMgr::getInstance()->getVecTestis().empty());
}

// --- tutorial ---------------------------------------------------------------------------------

class TutorialTest : public IngameSceneTest {
protected:
    // The layer or its finger may not exist yet, and a finger can be visible but off the tree, so
    // any of these counts as not shown.
    bool fingerShown() const {
        FingerLayer* finger = m_scene->getFingerLayer();
        return finger && finger->getFinger() && finger->getParent() && finger->getFinger()->isVisible();
    }
    bool hintShown() const {
        FingerLayer* finger = m_scene->getFingerLayer();
        // Box and text are separate nodes and both have to be visible for the hint to count as
        // shown.
        return finger && finger->m_pHintBox && finger->m_pHintBox->isVisible() && finger->m_pHintLabel->isVisible();
    }
};

TEST_F(TutorialTest, StageZeroHintGoesWithTheFirstLine) {
    start(0, 0);
    frames(1);
    EXPECT_TRUE(fingerShown());
    EXPECT_TRUE(hintShown());
    Testis* player = basesOf(0).front();
    // The start point lies kTipOffset below the base's centre, which brings the fingertip onto the
    // base.
    EXPECT_FLOAT_EQ(m_scene->getFingerLayer()->getStartPoint().y, player->getPositionY() - FingerLayer::kTipOffset);
    // Making a line is what the hint asks for, so finger and hint box are gone one frame later.
    IngameLogicMgr::getInstance()->addConnectTestis(player, basesOf(2).front(), m_scene->getField());
    frames(1);
    EXPECT_FALSE(fingerShown());
    EXPECT_FALSE(hintShown());
    EXPECT_TRUE(m_scene->getHintStep());
}

TEST_F(TutorialTest, StageOneSwipeHintComesAfterThirteenSecondsEvenWhenTheLineWasCut) {
    start(1, 1);
    frames(1);
    Testis* player = basesOf(0).front();
    IngameLogicMgr::getInstance()->addConnectTestis(player, basesOf(2).front(), m_scene->getField());
    frames(1);
    // While the line stands and the time has not come, no hint is shown.
    EXPECT_FALSE(hintShown());
    // 13 s of engine time at 1.5 are 520 real frames. The line is cut long before.
    frames(100);
    ASSERT_EQ(IngameLogicMgr::getInstance()->getVecConnectTestis().size(), 1u);
    IngameLogicMgr::getInstance()->getVecConnectTestis().front()->disconnect(player->getPosition());
    // A cut line leaves the registry only after some frames, so the empty list is checked after
    // two.
    frames(2);
    ASSERT_TRUE(IngameLogicMgr::getInstance()->getVecConnectTestis().empty());
    // This brings the battle to 534 frames, past the 520 at which the swipe hint is due.
    frames(430);
    EXPECT_TRUE(IngameLogicMgr::getInstance()->getVecConnectTestis().empty());
    // The swipe hint came at 13 s and went in the same frame, since no line is left.
    EXPECT_FALSE(hintShown());
    EXPECT_FALSE(fingerShown());
    // The hint was hidden at once, so its start point is the proof that it did come up.
    EXPECT_FLOAT_EQ(m_scene->getFingerLayer()->getStartPoint().x, 718.0f);
    EXPECT_FLOAT_EQ(m_scene->getFingerLayer()->getStartPoint().y, 470.0f - FingerLayer::kTipOffset);
}

TEST_F(TutorialTest, StageTwoHintStartsAtEightSecondsAndFollowsTheTapTap) {
    start(2, 2);
    frames(1);
    EXPECT_FALSE(fingerShown());
    // Until the first hint is due even its box has not been built, so hintShown() would be false
    // for a null pointer as well.
    EXPECT_EQ(m_scene->getFingerLayer()->m_pHintBox, nullptr);
    frames(475); // 8 battle seconds at speed 0 are 480 frames
    // 476 frames have passed, 4 short of the 480; the 10 below bring it to 486.
    EXPECT_FALSE(hintShown());
    frames(10);
    EXPECT_TRUE(hintShown());
    EXPECT_TRUE(m_scene->getHintStep());
    // The hint follows the registry's order: first a tap on entry 0, then one on entry 1.
    const std::vector<Testis*> bases = IngameLogicMgr::getInstance()->getVecTestis();
    EXPECT_FLOAT_EQ(m_scene->getFingerLayer()->getStartPoint().x, bases[0]->getPositionX());
    tap(bases[0]->getPosition());
    frames(1);
    // The first tap ends the first step, and the finger moves on to the second base.
    EXPECT_FALSE(m_scene->getHintStep());
    EXPECT_FLOAT_EQ(m_scene->getFingerLayer()->getStartPoint().x, bases[1]->getPositionX());
    // Start and end share the same x, so the finger taps on the spot instead of swiping.
    EXPECT_FLOAT_EQ(m_scene->getFingerLayer()->getEndPoint().x, bases[1]->getPositionX());
}

} // namespace
} // namespace bstest
