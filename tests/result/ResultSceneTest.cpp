// The result pop-up over a sample stage: when the stage result is saved, the success sequence for
// 0 to 3 stars, Done and the back key, the failure page, and a Stage row that cannot be written.
#include "PopupSceneFixture.h"

#include "Manager/DRUSpriteNode.h"
#include "battle/PopupIngameResult.h"
#include "core/SQLite3Manager.h"
#include "core/SoundManager.h"
#include "java/And_BackBtnMgr.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Menu.h"

#include <cstdio>
#include <memory>

namespace {

// Runs the result pop-up over a sample battle and checks what it saves, shows, plays and credits.
// Most tests build their own pop-up through openResult() and step frames until Done is armed; the
// last two let the scene win and open its own. Results are read from three places that have to
// agree: the database file, the stageInfo records in memory and the GameInfoMgr singleton. Sound
// is checked through a recording backend that stands in for the real one during each test.
class ResultSceneTest : public resulttest::PopupSceneFixture {
protected:
    void SetUp() override {
        resulttest::PopupSceneFixture::SetUp();
        WorldMapMgr::getInstance()->initWorldMapMgr();
        WorldMapMgr::getInstance()->setCurWorldState(WORLD_STATE_TUTORIAL);
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        // The engine takes ownership of the backend, so this plain pointer is kept for reading the
        // recorded calls.
        m_audio = backend.get();
        m_oldAudio = engine::AudioEngine::getInstance().setBackend(std::move(backend));
        // Effects are switched on so that the pop-up's sounds reach the recorder.
        SoundManager::getInstance()->setEffect(true);
        GameInfoMgr* game = GameInfoMgr::getInstance();
        // A known balance lets the tests expect exact sums such as 1000 plus the stage's gold.
        game->setGold(1000);
        // A count of 0 keeps Done on the direct way to the continent; the interstitial needs at
        // least 3.
        game->setAdViewCount(0);
        game->setNewContinent(false);
    }
    void TearDown() override {
        // The pop-up and the scene go while the recorder is still installed. Putting the old
        // backend back then ends the recorder, and m_audio must not be used after that.
        m_popup.reset();
        resulttest::PopupSceneFixture::TearDown();
        engine::AudioEngine::getInstance().setBackend(std::move(m_oldAudio));
        SoundManager::getInstance()->setEffect(false);
    }
    // A result pop-up of our own over the running battle of `stage`, as the scene builds it: the
    // win's call, then the opening with the clock.
    PopupIngameResult* openResult(int stage, bool won, float clock) {
        // A win starts with the reached stage already one further, which is the state a won battle
        // leaves behind; a loss keeps it at the played stage.
        start(stage, won ? stage + 1 : stage);
        // The scene's own update is stopped so that the battle doesn't run on under the pop-up.
        m_scene->unscheduleUpdate();
        m_popup = engine::RefPtr<PopupIngameResult>(PopupIngameResult::create());
        if (won) m_popup->checkResultOK();
        m_popup->initPopupIngameResult(nullptr, nullptr);
        m_scene->addChild(m_popup.get(), 20);
        m_popup->openPopupIngameResult(won, clock);
        return m_popup.get();
    }
    // Frames until the pop-up's sequence has ended (or a limit).
    int runToEnd(PopupIngameResult* popup, int limit = 1200) {
        // The number of frames is returned so that a caller can tell a finished sequence from one
        // that hit the limit.
        int n = 0;
        while (!popup->isDoneArmed() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
    int effectCount(const std::string& file) const {
        int n = 0;
        // The condition is added as 0 or 1, so only effect calls that name the file are counted.
        for (const std::string& call : m_audio->calls()) n += call.find("playEffect") == 0 && call.find(file) != std::string::npos;
        return n;
    }
    void setStageRow(int stage, int time, int star, int lastTime, int lastStar) {
        exec("UPDATE Stage SET Time = " + std::to_string(time) + ", Star = " + std::to_string(star) +
             ", LastTime = " + std::to_string(lastTime) + ", LastStar = " + std::to_string(lastStar) +
             " WHERE Row = " + std::to_string(stage));
        // The row was written past the game, so the records in memory are loaded again; otherwise
        // the pop-up would judge the new time against the old best.
        SQLite3Manager::getInstance()->LoadStageData();
    }

    // Not owned; valid until TearDown() gives the engine its old backend back.
    engine::RecordingAudioBackend* m_audio = nullptr;
    std::unique_ptr<engine::AudioBackend> m_oldAudio;
    engine::RefPtr<PopupIngameResult> m_popup;
};

// Stage 3 of the sample sheet: 41 s for three stars, 61 s for two, 92 s for one.
constexpr int kStage = 3;

} // namespace

TEST_F(ResultSceneTest, TheStageRowIsWrittenAtTheEndOfTheSuccessAnimationOnly) {
    // The clock is cut to whole seconds, not rounded: 25.7 is saved as 25.
    PopupIngameResult* popup = openResult(kStage, true, 25.7f);
    EXPECT_TRUE(popup->getWaiting());
    EXPECT_EQ(storedStageRow(kStage), "0 0 0 0");
    EXPECT_EQ(popup->getGate(), PopupIngameResult::GATE_OPENED);
    int n = 0;
    // The row is read before each step, so a write in any frame but the one that closes this gate
    // is noticed.
    while (popup->getGate() == PopupIngameResult::GATE_OPENED && n < 200) {
        EXPECT_EQ(storedStageRow(kStage), "0 0 0 0") << "frame " << n;
        frames(1);
        ++n;
    }
    EXPECT_GT(n, 10) << "the success animation plays first";
    // Best and latest result are the same after a first clear: 25 s and three stars, twice.
    EXPECT_EQ(storedStageRow(kStage), "25 3 25 3");
    EXPECT_EQ(queryInt("SELECT Stage FROM GameData"), kStage + 1) << "with the advanced reached stage";
    EXPECT_FALSE(popup->getWaiting());
    EXPECT_TRUE(popup->getIsNewRecord());
    EXPECT_EQ(WorldMapMgr::getInstance()->stageInfo[kStage].nTime, 25);
    EXPECT_EQ(storedGold(), 1000) << "the gold waits for Done";
}

TEST_F(ResultSceneTest, TheSuccessSequenceLightsOneStarPerStarThenTheGoldThenTheBadge) {
    struct Case {
        const char* name;
        float clock;
        int before; // best time before (0: first clear)
        int stars;
        bool record;
    };
    // The clocks fall on either side of the limits 41, 61 and 92: 30 gives three stars, 50 two, 80
    // one and 100 none. A first clear is a record even without a star, while 50 s after a best of
    // 30 s is not.
    const Case cases[] = {
        {"three stars", 30.0f, 0, 3, true},
        {"two stars", 50.0f, 0, 2, true},
        {"one star", 80.0f, 0, 1, true},
        {"no star", 100.0f, 0, 0, true},
        {"slower replay", 50.0f, 30, 2, false},
    };
    GameInfoMgr* game = GameInfoMgr::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case saves a result for the same stage, so the row is set anew; with a best time of
        // 0 it counts as never cleared.
        setStageRow(kStage, c.before, c.before ? 3 : 0, c.before, c.before ? 3 : 0);
        // The recorder is emptied so that the counts below belong to this case alone.
        m_audio->clear();
        game->setGold(1000);
        PopupIngameResult* popup = openResult(kStage, true, c.clock);
        // Done is there but takes no press until the sequence ends.
        while (!popup->getDoneItem() && popup->getGate() == PopupIngameResult::GATE_OPENED) frames(1);
        ASSERT_NE(popup->getDoneItem(), nullptr);
        // An early press must neither credit the gold nor start the way out.
        popup->getDoneItem()->activate();
        EXPECT_EQ(game->getGold(), 1000);
        EXPECT_FALSE(popup->getIsLeaving());

        const int n = runToEnd(popup);
        ASSERT_LT(n, 1200);
        EXPECT_EQ(popup->getStars(), c.stars);
        EXPECT_EQ(effectCount("ingame_star.mp3"), c.stars);
        EXPECT_EQ(effectCount("ingame_get_gold.mp3"), game->getGetGold() > 0 ? 1 : 0);
        EXPECT_EQ(popup->getCoinNode() != nullptr, game->getGetGold() > 0);
        EXPECT_EQ(popup->getBadgeNode() != nullptr, c.record);
        // Lit stars have moved two animations on; the others stand where they started.
        const int startAni[3] = {0, 3, 0};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(popup->getStar(i)->m_nSelectedAni, startAni[i] + (i < c.stars ? 2 : 0)) << "star " << i;
        }
        EXPECT_EQ(popup->getGoldLabel()->getString(), std::to_string(game->getGetGold()));
        char minutes[16], seconds[16];
        // Minutes and seconds are separate labels with two digits each: 100 s reads 01 and 40.
        std::snprintf(minutes, sizeof minutes, "%02d", static_cast<int>(c.clock) / 60);
        std::snprintf(seconds, sizeof seconds, "%02d", static_cast<int>(c.clock) % 60);
        EXPECT_EQ(popup->getClockLabel(0)->getString(), minutes);
        EXPECT_EQ(popup->getClockLabel(1)->getString(), seconds);
        EXPECT_EQ(popup->getPhase(), PopupIngameResult::PHASE_GOLD_SHOWN);

        const int gold = game->getGetGold();
        popup->getDoneItem()->activate();
        EXPECT_EQ(game->getGold(), 1000 + gold);
        EXPECT_TRUE(popup->getIsLeaving());
        EXPECT_EQ(game->getSceneState(), SCENE_STATE_CONTINENT);
        // Credited once, whatever follows.
        popup->getDoneItem()->activate();
        popup->closeCallback(nullptr);
        And_BackBtnMgr::getInstance()->setChkFlag(true);
        frames(1);
        EXPECT_EQ(game->getGold(), 1000 + gold);
        EXPECT_EQ(storedGold(), 1000 + gold);
        // Gives the scene change time to run before the next case starts a battle.
        frames(70);
    }
}

TEST_F(ResultSceneTest, TheBackKeyWaitsForThePageThenIsDoneAndThenNothing) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    PopupIngameResult* popup = openResult(kStage, true, 30.0f);
    // The key is pressed before the page is ready. The pop-up has to use up the flag, or the press
    // would take effect later, once the page stands.
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(1);
    EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag()) << "dropped before the page stands";
    EXPECT_FALSE(popup->getIsLeaving());
    while (!popup->getPageReady()) frames(1);
    engine::LogCapture log;
    // The same key now acts as Done, with the gold credited and the change to the continent.
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(1);
    EXPECT_TRUE(popup->getIsLeaving());
    EXPECT_EQ(game->getGold(), 1000 + game->getGetGold());
    EXPECT_TRUE(log.contains("SceneChange 236 SCENE_STATE_CONTINENT"));
}

TEST_F(ResultSceneTest, TheFailurePageShowsTheFailingUnitAndLeadsToEvolution) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    for (int type : {3, 20, 45}) {
        SCOPED_TRACE(type);
        // Set before openResult(), because the battle it starts and the pop-up read the type from
        // there.
        game->setTadpoleType(static_cast<TADPOLE_TYPE>(type));
        m_audio->clear();
        PopupIngameResult* popup = openResult(kStage, false, 12.0f);
        // Counted before any frame of the sequence is stepped, so the sound belongs to the opening
        // itself.
        EXPECT_EQ(effectCount("game_over.mp3"), 1);
        runToEnd(popup);
        EXPECT_EQ(popup->getGate(), PopupIngameResult::GATE_FAILURE);
        ASSERT_NE(popup->getUnitNode(), nullptr);
        // The unit's animation is its type plus 20, with 40 as the highest: type 3 gives 23, type
        // 20 gives 40, and type 45 would give 65 and is held at 40.
        EXPECT_EQ(popup->getUnitNode()->m_nSelectedAni, std::min(type + 20, 40));
        EXPECT_FALSE(popup->getResultNode()->isVisible());
        EXPECT_EQ(storedStageRow(kStage), "0 0 0 0");
        // On the failure page the back key leads to the evolution menu, with the continent noted
        // as the scene before it.
        And_BackBtnMgr::getInstance()->setChkFlag(true);
        frames(1);
        EXPECT_EQ(game->getSceneState(), SCENE_STATE_SUBMENU);
        EXPECT_EQ(game->getSubMenuState(), SUBMENU_STATE_EVOLUTION);
        EXPECT_EQ(game->getPreSceneState(), SCENE_STATE_CONTINENT);
        EXPECT_EQ(game->getGold(), 1000) << "a loss credits nothing";
        frames(70);
    }
    game->setTadpoleType(TADPOLE_TYPE_MIN);
}

TEST_F(ResultSceneTest, TheFourthStagesFirstClearPaysItsBonusBeforeDoneOnce) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // The first round saves a result for stage 4, so the second one is a replay and must pay
    // nothing. The balances are set to 0 each time to show the bonus alone.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        game->setBroccoli(0);
        game->setDna(0);
        game->setGold(0);
        PopupIngameResult* popup = openResult(4, true, 20.0f);
        runToEnd(popup);
        EXPECT_EQ(game->getBroccoli(), round == 0 ? 20 : 0);
        EXPECT_EQ(game->getDna(), round == 0 ? 100 : 0);
        // Exactly 10000, because the stage's ordinary gold is credited by Done, which isn't
        // pressed here.
        EXPECT_EQ(game->getGold(), round == 0 ? 10000 : 0);
        EXPECT_EQ(storedGold(), round == 0 ? 10000 : 0) << "saved before Done";
        EXPECT_EQ(queryInt("SELECT Bro FROM GameData"), round == 0 ? 20 : 0);
        frames(1);
    }
}

TEST_F(ResultSceneTest, TheNewContinentFlagNeedsTheNewestStageItsFirstClearAndTheContinentsLastStage) {
    struct Case {
        const char* name;
        int stage;
        int doStage; // reached stage after the win
        int before;  // best time before
        bool flag;
    };
    // The first case meets all three conditions: stage 4 was cleared for the first time, the
    // reached stage is 4 + 1, and stage 5 opens the next continent. Each further case breaks one
    // of them.
    const Case cases[] = {
        {"last tutorial stage, first clear", 4, 5, 0, true},
        {"last tutorial stage, replay", 4, 5, 30, false},
        {"not the newest stage", 4, 7, 0, false},
        {"not the continent's last stage", 3, 4, 0, false},
    };
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // The cases rest on stage 4 being the tutorial's last, so a changed sample sheet stops the
    // test here.
    ASSERT_EQ(WorldMapMgr::getInstance()->getStartStageIdx(1), 5) << "the sample tutorial has five stages";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStageRow(c.stage, c.before, c.before ? 3 : 0, c.before, c.before ? 3 : 0);
        game->setNewContinent(false);
        PopupIngameResult* popup = openResult(c.stage, true, 20.0f);
        // openResult() has set the reached stage to stage + 1, so the case's own value has to
        // follow it, before the sequence gets to the flag.
        game->setDoStage(c.doStage);
        runToEnd(popup);
        EXPECT_EQ(game->getNewContinent(), c.flag);
    }
}

TEST_F(ResultSceneTest, AStageRowThatCannotBeWrittenIsLoggedAndTheRecordStaysInMemory) {
    // Without the table the write at the end of the success animation fails, while the rest of the
    // sequence can still run.
    exec("DROP TABLE Stage");
    engine::LogCapture log;
    PopupIngameResult* popup = openResult(kStage, true, 33.0f);
    runToEnd(popup);
    EXPECT_TRUE(log.contains("PopupIngameResult: Stage row 3 not written"));
    // The record in memory is updated although the row isn't, so the running game keeps the 33 s
    // and three stars.
    const STAGE_INFO& kept = WorldMapMgr::getInstance()->stageInfo[kStage];
    EXPECT_EQ(kept.nTime, 33);
    EXPECT_EQ(kept.nStar, 3);
    EXPECT_EQ(popup->getGate(), PopupIngameResult::GATE_ENDED) << "Done is still reached";
}

TEST_F(ResultSceneTest, WithNoInterstitialToShowDoneLeavesAtOnce) {
    // No Java side here: "JniStartAds" cannot be called, so no end report would ever come.
    GameInfoMgr* game = GameInfoMgr::getInstance();
    PopupIngameResult* popup = openResult(kStage, true, 30.0f);
    // This count and store would bring up an interstitial if Java could be called, so the failed
    // call is the sole reason for leaving directly.
    game->setAdViewCount(3);
    game->setStoreNum(0);
    runToEnd(popup);
    engine::LogCapture log;
    popup->getDoneItem()->activate();
    EXPECT_TRUE(log.contains("no interstitial"));
    EXPECT_TRUE(popup->getIsLeaving());
    EXPECT_EQ(game->getSceneState(), SCENE_STATE_CONTINENT);
    // The countdown is started by the end of an interstitial, so it stays at 0 on this way out.
    EXPECT_EQ(popup->getCountdown(), 0);
}

TEST_F(ResultSceneTest, TheScenesOwnWinOpensTheRealResult) {
    // The reached stage equals the played one, so the win itself has to raise it from 3 to 4.
    start(kStage, kStage);
    frames(1);
    // Remembered as the value the database must keep until the result is saved.
    const int stored = queryInt("SELECT Stage FROM GameData");
    captureAll(2, 0);
    int n = 0;
    // Until the result is saved, the database holds neither the won stage's record nor the reached
    // stage the win raised: a process stopped in between must not open the next stage with this
    // one left uncleared.
    auto savedTogether = [&] {
        // The row serves as the sign that saving has happened: before it the reached stage must be
        // the old one, from then on the raised one.
        const bool record = storedStageRow(kStage) != "0 0 0 0";
        const int reached = queryInt("SELECT Stage FROM GameData");
        EXPECT_EQ(reached, record ? kStage + 1 : stored) << "frame " << n;
    };
    // The pop-up appears and becomes active some frames after the win. The frame count runs on
    // into the second loop, so 1600 is the limit for both together.
    while (!(m_scene->getResultPopup() && m_scene->getResultPopup()->getActivation()) && n < 400) {
        savedTogether();
        frames(1);
        ++n;
    }
    // At this point the raised stage is known in memory only; the database gets it together with
    // the record.
    EXPECT_EQ(GameInfoMgr::getInstance()->getDoStage(), kStage + 1) << "raised at the win";
    auto* popup = dynamic_cast<PopupIngameResult*>(m_scene->getResultPopup());
    ASSERT_NE(popup, nullptr);
    while (!popup->isDoneArmed() && n < 1600) {
        savedTogether();
        frames(1);
        ++n;
    }
    EXPECT_EQ(popup->getGate(), PopupIngameResult::GATE_ENDED);
    EXPECT_EQ(popup->getStars(), 3);
    EXPECT_NE(storedStageRow(kStage), "0 0 0 0");
    EXPECT_EQ(queryInt("SELECT Stage FROM GameData"), kStage + 1);
    // The scene adds its pop-up at the same depth that openResult() uses for its own.
    EXPECT_EQ(popup->getZOrder(), 20);
}

TEST_F(ResultSceneTest, AStageRowThatCannotBeWrittenStillSavesTheReachedStage) {
    start(kStage, kStage);
    frames(1);
    // Dropped while the battle is running, so the start still finds the table and only the saving
    // of the result fails.
    exec("DROP TABLE Stage");
    captureAll(2, 0);
    auto* popup = dynamic_cast<PopupIngameResult*>(m_scene->getResultPopup());
    int n = 0;
    while (!(popup && popup->isDoneArmed()) && n < 1600) {
        frames(1);
        // Looked up again after each frame, because the scene may not have built the pop-up yet
        // when the win is made.
        popup = dynamic_cast<PopupIngameResult*>(m_scene->getResultPopup());
        ++n;
    }
    ASSERT_NE(popup, nullptr);
    EXPECT_GT(WorldMapMgr::getInstance()->stageInfo[kStage].nTime, 0) << "the record stays in memory";
    // The reached stage doesn't depend on the Stage row: even when that write fails, the player's
    // progress to stage 4 is stored.
    EXPECT_EQ(queryInt("SELECT Stage FROM GameData"), kStage + 1);
}
