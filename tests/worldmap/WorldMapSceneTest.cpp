// The world map screen on the real JVM with the Java stand-in: markers and taps, the rewarded video
// and its grant, restored purchases, the exit question, the tribute pop-up with the opening of the
// next continent and the tribute tutorial.
#include <chrono>
#include <ctime>
#include <sqlite3.h>

#include "Manager/DRUSpriteNode.h"
#include "ShellFixture.h"
#include "app/PlaceholderScene.h"
#include "ui/PopupTribute.h"
#include "campaign/WorldMapLayer.h"
#include "campaign/WorldMapScene.h"
#include "core/DefaultData.h"
#include "core/UserInfoMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Menu.h"
#include "engine/scene/TrueTypeLabel.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "ui/TopMenuLayer.h"

using shelltest::ShellTest;

namespace {

// The fixed now of these tests: 15 March 2026, 12:30 local time.
std::time_t fixedNow() {
    // The same fields as at(2026, 3, 15, 12) in the rules tests. Half past twelve lies between the
    // tribute hours 9 and 21, so a tribute collected now must wait for 21.
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 15;
    t.tm_hour = 12;
    t.tm_min = 30;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Fixture for the whole screen. A test first sets what the screen reads while it is built, then
// calls show(), and after that acts through taps, the back key or the managers and runs frames to
// let the screen respond. The accessors below need show() to have succeeded, since scene is null
// until then.
class WorldMapSceneTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        UserInfoMgr::getInstance()->initUserInfoMgr();
        qmtest::Jvm::get().set("videoDelayMs", "0");
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setNewContinent(false);
        game->setNewStage(false);
        game->setTutoExplo(false);
        // Store 21 leaves out the achievement and ranking buttons, as a test below shows; 1 is the
        // ordinary setting here.
        game->setStoreNum(1);
        game->setGold(0);
        game->setBroccoli(0);
        game->setDna(0);
        AdsManager::getInstance()->setGetItem(false);
    }
    void TearDown() override {
        // Both flags live in singletons and change how the next map screen behaves, so they are
        // lowered even when a test stops halfway.
        GameInfoMgr::getInstance()->setNewContinent(false);
        AdsManager::getInstance()->setGetItem(false);
        ShellTest::TearDown();
    }

    // Builds the screen at a reached stage (the newest stage not started) and waits for the clouds
    // to part and every icon to stand.
    void show(int doStage, int frameCount = 150) {
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setDoStage(doStage);
        // The stage started is the one before the reached stage, 40 for 41, because the grant pays
        // nothing while the newest stage is loaded. At reached stage 0 the index stays at 0
        // instead of falling to -1.
        game->startStage(doStage > 0 ? doStage - 1 : 0, false);
        game->setStageInfo(doStage > 0 ? doStage - 1 : 0);
        engine::Scene* shown = WorldMapScene::scene();
        // The scene returned is a wrapper with the WorldMapScene as its single child. A failed
        // ASSERT leaves only this helper, not the test that called it, so the test goes on with a
        // null scene.
        ASSERT_EQ(shown->getChildrenCount(), 1u);
        scene = dynamic_cast<WorldMapScene*>(shown->getChildren().front());
        director()->runWithScene(shown);
        ASSERT_NE(scene, nullptr);
        // The default of 150 frames gets past the clouds. Tests that want to look at the screen
        // before that pass a smaller count.
        frames(frameCount);
    }
    WorldMapLayer* map() const { return scene->getWorldMap(); }
    WORLD_AREA_ITEM_STATE state(int i) const { return map()->getArea(i)->getWaiState(); }
    void tapMarker(int i) {
        // The tap point comes from the manager's own table, so the tests follow the markers if
        // they are moved.
        const engine::Point at = WorldMapMgr::getInstance()->worldPt[static_cast<std::size_t>(i)];
        tap(at.x, at.y);
        frames(1);
    }
    void back() {
        // The key arrives the way it does on a device, from Java. The wait makes sure that it has
        // been delivered before the frame in which the scene looks for it; without the wait that
        // frame might run too early.
        ASSERT_TRUE(qmtest::Jvm::get().invokeLater("qv.Fernhollow.Quillmarch", "BackBtn", std::chrono::milliseconds(0)));
        ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
        frames(1);
    }
    // The Tribute row of a continent as the database holds it.
    CONTINENT_TRIBUTE storedTribute(int row) {
        CONTINENT_TRIBUTE record;
        sqlite3* db = nullptr;
        // A separate connection reads what has really been written to the file, not what the
        // managers hold in memory. If the file or the row cannot be read, the default record comes
        // back and the caller's comparison fails.
        if (sqlite3_open(data.path("QMV.Vexlo").c_str(), &db) != SQLITE_OK) return record;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT Year, Mon, Day, Hour FROM Tribute WHERE Row = ?;", -1, &select, nullptr);
        // SQLite numbers parameters from 1 but result columns from 0, hence the 1 here and the 0
        // to 3 below.
        sqlite3_bind_int(select, 1, row);
        if (sqlite3_step(select) == SQLITE_ROW) {
            record.nContinent = row;
            record.nYear = sqlite3_column_int(select, 0);
            record.nMon = sqlite3_column_int(select, 1);
            record.nDay = sqlite3_column_int(select, 2);
            record.nHour = sqlite3_column_int(select, 3);
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        return record;
    }
    int storedGold() {
        sqlite3* db = nullptr;
        // -1 stands for a value that could not be read, so it cannot be mistaken for a stored 0
        // gold.
        int gold = -1;
        if (sqlite3_open(data.path("QMV.Vexlo").c_str(), &db) != SQLITE_OK) return gold;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT Gold FROM GameData WHERE Row = 0;", -1, &select, nullptr);
        if (sqlite3_step(select) == SQLITE_ROW) gold = sqlite3_column_int(select, 0);
        sqlite3_finalize(select);
        sqlite3_close(db);
        return gold;
    }
    // Every continent's tribute: tiers of 45, 30, 15 and 99 stars paying 100, 70, 40 and 20 gold.
    static void tributeTiers() {
        // Overwrites the rows already loaded, so it has to run after DefaultData is filled; with
        // no rows it changes nothing. Index 1 and 2 hold the hours, then each group of three holds
        // a star limit, a zero and the gold: 45 at index 3 pays the 100 at index 5.
        for (TRIBUTE_INFO& row : DefaultData::getInstance()->vecTributeInfo) {
            const int tiers[] = {0, 9, 21, 45, 0, 100, 30, 0, 70, 15, 0, 40, 99, 0, 20};
            for (int i = 0; i < 15; ++i) row[i] = tiers[i];
        }
    }
    // Gives continent w `stars` stars spread over its stages.
    static void setStars(int w, int stars) {
        WorldMapMgr* world = WorldMapMgr::getInstance();
        const int first = world->getStartStageIdx(w);
        for (int s = 0; s < world->getStageCount(w); ++s) {
            // A stage holds at most 3 stars. For 14 stars the first four stages get 3, the fifth
            // gets 2, and the lower bound of 0 keeps the later ones from going negative.
            const int star = std::min(3, std::max(0, stars - 3 * s));
            world->stageInfo[static_cast<std::size_t>(first + s)].nStar = star;
        }
    }

    // As a member the clock is replaced before SetUp and stays so until the fixture is destroyed.
    // It always returns the same moment, so running frames never carries a marker past a tribute
    // hour.
    engine::sys::ScopedClock clock{fixedNow};
    WorldMapScene* scene = nullptr;
};

TEST_F(WorldMapSceneTest, MarkersAtReachedStage41) {
    // Reached stage 41 is the first at which marker 3 is the frontier, which gives three cleared
    // markers, one frontier and eight locked ones on one screen.
    show(41);
    ASSERT_TRUE(scene->getCloudOpened());
    ASSERT_TRUE(map()->getMarkersBuilt());
    // Opening the map selects no marker, so the first tap on one selects it and does not enter.
    EXPECT_EQ(WorldMapMgr::getInstance()->getCurWorldState(), WORLD_STATE_NONE);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(state(i), WAI_STATE_BRO) << i;
    EXPECT_EQ(state(3), WAI_STATE_CURRENT);
    for (int i = 4; i < 12; ++i) EXPECT_EQ(state(i), WAI_STATE_LOCK) << i;
    EXPECT_EQ(map()->getArea(0)->getMarkerNode()->m_nSelectedAni, 19);
    EXPECT_EQ(map()->getArea(3)->getMarkerNode()->m_nSelectedAni, 18);
    EXPECT_EQ(map()->getArea(3)->getItemNode()->m_nSelectedAni, 28) << "the frontier's arrow idles";
    EXPECT_NE(map()->getArea(3)->getGlowNode(), nullptr);
    EXPECT_EQ(map()->getArea(5)->getItemNode()->m_nSelectedAni, 21) << "the lock idles";
    EXPECT_EQ(map()->getArea(1)->getItemNode()->m_nSelectedAni, 1) << "the tribute idles";
    EXPECT_TRUE(scene->getTopMenu()->isVisible());
    EXPECT_TRUE(scene->getEvolutionBtn()->isVisible());
}

TEST_F(WorldMapSceneTest, TapsSelectLockedMarkersAskForVideosAndEnterOnASecondTap) {
    show(41);
    WorldMapMgr* world = WorldMapMgr::getInstance();
    // A locked marker is selected and highlighted; a second tap does nothing.
    tapMarker(4);
    EXPECT_EQ(world->getCurWorldState(), 4);
    EXPECT_TRUE(map()->getSelectNode()->isVisible());
    // The highlight has its own animation for each continent, looked up in the manager, so it must
    // change along with the selection.
    EXPECT_EQ(map()->getSelectNode()->m_nSelectedAni, world->getWorldMapSelectIdx(4));
    tapMarker(4);
    // The scene state is what would show an entry: still on the map after two taps, the locked
    // marker was not entered.
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_WORLDMAP);
    EXPECT_FALSE(called("RequestRewardedVideoAdShowFunc()"));
    // Between markers 2 and 5 a tap that hits both takes the lower-numbered one.
    tap(190.0f, 265.0f);
    frames(1);
    EXPECT_EQ(world->getCurWorldState(), 2);
    // The frontier: selected, then entered.
    tapMarker(3);
    EXPECT_EQ(world->getCurWorldState(), 3);
    // The first tap only selects the frontier. The same marker tapped again is what starts the
    // change of scene.
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_WORLDMAP);
    tapMarker(3);
    EXPECT_TRUE(map()->getIsEntering());
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_CONTINENT);
}

TEST_F(WorldMapSceneTest, ARewardedVideoGrantsTheTributeOfTheTappedMarkerOnTheGameThread) {
    tributeTiers();
    // 30 stars sit exactly on the second tier's limit, so the gold expected below is 70.
    setStars(1, 30);
    show(41);
    const int goldBefore = GameInfoMgr::getInstance()->getGold();
    tapMarker(1);
    EXPECT_EQ(map()->getRequestIndex(), 1);
    EXPECT_EQ(countCalls("RequestRewardedVideoAdShowFunc()"), 1);
    // The reward comes from a Java thread; the grant waits for the game's next frame.
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    // The Java thread only raises this flag. The gold is unchanged until the game's own frame
    // takes the flag down and grants, which keeps changes to the game data on the game thread.
    EXPECT_TRUE(AdsManager::getInstance()->getIsRewarded());
    EXPECT_EQ(GameInfoMgr::getInstance()->getGold(), goldBefore);
    frames(1);
    // A second tap on the marker asks nothing more.
    tapMarker(1);
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    // The count is still 1: the marker is already collecting, so a further tap must not ask for a
    // second video.
    EXPECT_EQ(countCalls("RequestRewardedVideoAdShowFunc()"), 1);
    EXPECT_EQ(GameInfoMgr::getInstance()->getGold(), goldBefore + 70);
    // The gold and the collection time are in the database as soon as the grant is made, before
    // the items have reached the bar, so leaving during the flight loses neither.
    EXPECT_EQ(storedGold(), goldBefore + 70);
    const CONTINENT_TRIBUTE row = storedTribute(1);
    // The stored fields keep the offsets of std::tm: 126 is 2026 and 2 is March.
    EXPECT_EQ(row.nYear, 126);
    EXPECT_EQ(row.nMon, 2);
    EXPECT_EQ(row.nDay, 15);
    EXPECT_EQ(row.nHour, 12);
    // The gold is already credited in GameInfoMgr; the queue holds the amount that the bar has yet
    // to show. It empties when the flight arrives, which the checks after the 150 frames confirm.
    EXPECT_EQ(GameInfoMgr::getInstance()->tributeGoldQueue.size(), 1u);
    EXPECT_TRUE(map()->getArea(1)->isCollecting());
    frames(150);
    // Collected: waiting for 21:00, and the flight has shown the gold on the bar.
    EXPECT_EQ(state(1), WAI_STATE_WAIT);
    ASSERT_NE(map()->getArea(1)->getHourLabel(), nullptr);
    EXPECT_EQ(map()->getArea(1)->getHourLabel()->getString(), "9 p.m");
    EXPECT_TRUE(GameInfoMgr::getInstance()->tributeGoldQueue.empty());
    EXPECT_EQ(scene->getTopMenu()->getGoldLabel()->getString(), std::to_string(goldBefore + 70));
    EXPECT_FALSE(AdsManager::getInstance()->getIsRewarded());
}

TEST_F(WorldMapSceneTest, ACancelledVideoGrantsNothingAndTheMarkerStaysReady) {
    qmtest::Jvm::get().set("video", "cancel");
    show(41);
    tapMarker(2);
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    // A grant takes a single frame once the reward is there, so 30 frames leave ample room for a
    // wrong one to appear.
    frames(30);
    EXPECT_TRUE(called("RequestRewardedVideoAdShowFunc()"));
    EXPECT_EQ(state(2), WAI_STATE_BRO);
    EXPECT_EQ(GameInfoMgr::getInstance()->getGold(), 0);
    EXPECT_TRUE(GameInfoMgr::getInstance()->tributeGoldQueue.empty());
}

// Calls the map's getItem directly, without tap or video, to look at the payment alone. The stars
// are set after the screen is built and still decide the amount, so they are read at the grant and
// not when the markers are made.
TEST_F(WorldMapSceneTest, TheGrantPaysByStarTierAndNothingWhileTheNewestStageIsLoaded) {
    tributeTiers();
    show(41);
    struct Case {
        int marker;
        int stars;
        bool newestLoaded;
        int gold;
    };
    const Case cases[] = {{1, 45, false, 100}, {2, 44, false, 70}, {0, 15, false, 40}, {1, 14, false, 20}, {2, 45, true, 0}};
    GameInfoMgr* game = GameInfoMgr::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "marker " << c.marker << ", " << c.stars << " stars");
        // Marker 1 and marker 2 each come up twice, and a collection leaves a marker waiting. The
        // record goes back to zeros and chkTime works the state out again, otherwise the second
        // visit would start from WAI_STATE_WAIT.
        WorldMapMgr::getInstance()->continentTribute[static_cast<std::size_t>(c.marker)] = CONTINENT_TRIBUTE();
        map()->getArea(c.marker)->chkTime();
        ASSERT_EQ(state(c.marker), WAI_STATE_BRO);
        setStars(c.marker, c.stars);
        // The reached stage is 41, so loading 41 means the newest stage is loaded and 40 means it
        // is not. With 41 loaded even 45 stars pay 0.
        game->startStage(c.newestLoaded ? 41 : 40, false);
        game->setStageInfo(c.newestLoaded ? 41 : 40);
        // Gold adds up over the cases, so each one compares with the amount just before its own
        // grant.
        const int before = game->getGold();
        game->tributeGoldQueue.clear();
        map()->getItem(c.marker);
        EXPECT_EQ(game->getGold() - before, c.gold);
        EXPECT_EQ(game->getGetGold(), c.gold);
        // A payment of 0 is queued like the others, so each flight that arrives finds an entry of
        // its own.
        ASSERT_EQ(game->tributeGoldQueue.size(), 1u);
        EXPECT_EQ(game->tributeGoldQueue.front(), c.gold);
        EXPECT_EQ(storedTribute(c.marker).nDay, 15) << "the collection is saved whatever it paid";
        EXPECT_TRUE(map()->getAreaItem(c.marker)->isVisible()) << "the items fly";
        frames(150);
        EXPECT_EQ(state(c.marker), WAI_STATE_WAIT);
    }
}

TEST_F(WorldMapSceneTest, ARewardIsGrantedOnlyForTheMarkerThatAskedWhileItIsReady) {
    // Java's own answers stay out of the way: every reward here is raised by hand.
    qmtest::Jvm::get().set("video", "cancel");
    engine::LogCapture capture;
    // Ten frames are too few for the markers to be built, which is the state the first part needs.
    show(41, 10);
    AdsManager* ads = AdsManager::getInstance();
    GameInfoMgr* game = GameInfoMgr::getInstance();
    struct Step {
        const char* what;
        int tapped;        // marker tapped first (-1 none)
        bool collectFirst; // the marker's collection already runs
        int granted;       // gold queue entries expected
        const char* log;
    };
    // Before the markers stand the reward waits.
    ads->setIsRewarded(true);
    frames(1);
    // The flag is still up, so an early reward is kept and not thrown away. Once the markers stand
    // it is used up, and without a request it grants nothing.
    EXPECT_TRUE(ads->getIsRewarded());
    frames(150);
    ASSERT_TRUE(map()->getMarkersBuilt());
    EXPECT_FALSE(ads->getIsRewarded());
    EXPECT_TRUE(game->tributeGoldQueue.empty()) << "nothing was asked for";
    EXPECT_TRUE(capture.contains("no tribute asked for"));

    const Step steps[] = {
        {"no request", -1, false, 0, "no tribute asked for"},
        {"a locked marker asks for nothing", 5, false, 0, "no tribute asked for"},
        {"the frontier asks for nothing", 3, false, 0, "no tribute asked for"},
        {"a ready marker", 1, false, 1, nullptr},
        {"a marker whose collection already runs", 2, true, 0, "not ready"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        capture.clear();
        game->tributeGoldQueue.clear();
        // Clearing the selection makes each tap a first tap. A second tap on the frontier would
        // enter the continent and leave the map.
        WorldMapMgr::getInstance()->setCurWorldState(WORLD_STATE_NONE);
        if (s.tapped >= 0) tapMarker(s.tapped);
        if (s.collectFirst) {
            // The tap has made the request, and the collection is then started on the marker
            // itself, so the reward finds a marker that is no longer ready. The queue is emptied
            // afterwards so that only an entry from the reward could be counted.
            map()->getArea(s.tapped)->getItem();
            game->tributeGoldQueue.clear();
        }
        ads->setIsRewarded(true);
        frames(1);
        EXPECT_FALSE(ads->getIsRewarded());
        EXPECT_EQ(game->tributeGoldQueue.size(), static_cast<std::size_t>(s.granted));
        if (s.log) {
            EXPECT_TRUE(capture.contains(s.log));
        }
        // The reward arriving twice grants once.
        ads->setIsRewarded(true);
        frames(1);
        // The grant uses up the request, so the second reward finds nothing asked for and the
        // count stays as it was.
        EXPECT_EQ(game->tributeGoldQueue.size(), static_cast<std::size_t>(s.granted));
    }
}

// Each id is matched as a whole and with its case: dna099 gives 30, while dna0999 and DNA099 give
// nothing. An unknown id is still taken from the queue and so cannot hold up those behind it. In
// the last case the two broccoli ids add up to 1850 and dna9999 gives 5400.
TEST_F(WorldMapSceneTest, RestoredPurchasesAreCreditedOneAFrame) {
    show(41);
    IapManager* iap = IapManager::getInstance();
    GameInfoMgr* game = GameInfoMgr::getInstance();
    struct Case {
        std::vector<std::string> ids;
        int broccoli;
        int dna;
    };
    const Case cases[] = {
        {{"broccoli99"}, 10, 0},
        {{"dna099"}, 0, 30},
        {{"dna0999"}, 0, 0},
        {{"DNA099"}, 0, 0},
        {{"dna099", "dna099"}, 0, 60},
        {{"broccoli9999", "dna9999", "broccoli499"}, 1850, 5400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids.front());
        game->setBroccoli(0);
        game->setDna(0);
        for (const std::string& id : c.ids) iap->setRespCode(id);
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            // The count is read before each frame and must fall by exactly one a frame: 3, 2, 1
            // for the last case.
            EXPECT_EQ(iap->getRespCodeCount(), c.ids.size() - i);
            frames(1);
        }
        EXPECT_EQ(iap->getRespCodeCount(), 0u);
        EXPECT_EQ(game->getBroccoli(), c.broccoli);
        EXPECT_EQ(game->getDna(), c.dna);
        ASSERT_TRUE(scene->getMessagePopup()->getActivation());
        EXPECT_EQ(scene->getMessagePopup()->getLabel()->getString(),
                  LanguageMgr::getInstance()->getSystemString(QM_SYSTEM_STRING_STATE_PURCHASE_COMPLETED, 0, 0, 0));
        EXPECT_EQ(scene->getTopMenu()->getBroLabel()->getString(), std::to_string(c.broccoli));
        // Closed by hand so that the next case's check sees a pop-up opened by its own purchase.
        scene->getMessagePopup()->closePopupSystem();
    }
}

TEST_F(WorldMapSceneTest, BackKeyOpensTheExitQuestionAndASecondOneClosesItAsNo) {
    show(41);
    PopupYesNo* question = scene->getExitPopup();
    back();
    ASSERT_TRUE(question->getActivation());
    EXPECT_TRUE(called("JniStartAdView()"));
    ASSERT_NE(scene->getCloseMenu(), nullptr);
    // The close menu hangs on the question only while it is open. After closing it has no parent
    // but can still be reached through the scene, so it can be attached again next time.
    EXPECT_EQ(scene->getCloseMenu()->getParent(), question);
    EXPECT_EQ(question->getLabel()->getString(),
              LanguageMgr::getInstance()->getSystemString(QM_SYSTEM_STRING_STATE_EXIT_QUESTION, 0, 0, 0));
    const std::size_t children = question->getChildrenCount();
    scene->openExitPopup();
    EXPECT_EQ(question->getChildrenCount(), children) << "opening twice adds nothing";
    back();
    EXPECT_FALSE(question->getActivation());
    EXPECT_EQ(scene->getCloseMenu()->getParent(), nullptr);
    EXPECT_TRUE(called("JniEndAdView()"));
    // A second back key means no, so the advertisement view ends but Java is not asked to quit.
    EXPECT_FALSE(called("JNIPushBackBtn()"));
    // Yes cleans up the same way, then asks Java to quit.
    back();
    question->YesCallback(nullptr);
    EXPECT_FALSE(question->getActivation());
    EXPECT_EQ(scene->getCloseMenu()->getParent(), nullptr);
    EXPECT_TRUE(called("JNIPushBackBtn()"));
}

TEST_F(WorldMapSceneTest, BackKeyIsDroppedWhileTheCloudsPartAndAfterEnteringAContinent) {
    // After 40 frames the clouds are still moving, which the cloud flag confirms.
    show(41, 40);
    ASSERT_TRUE(scene->getCloudFlag());
    back();
    EXPECT_FALSE(scene->getExitPopup()->getActivation());
    // The key is used up and not kept, so the question does not pop up later when the clouds have
    // gone.
    EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
    frames(150);
    tapMarker(3);
    tapMarker(3);
    ASSERT_TRUE(map()->getIsEntering());
    // The flag is raised by hand and this scene's update is called directly, so the check is about
    // this scene and not about the one the director may be changing to.
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    scene->update(shelltest::kFrame);
    EXPECT_FALSE(scene->getExitPopup()->getActivation());
}

TEST_F(WorldMapSceneTest, LeavingWithTheExitQuestionOpenCleansUpQuietly) {
    show(41);
    back();
    ASSERT_TRUE(scene->getExitPopup()->getActivation());
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_CONTINENT);
    // This button stands for one of the next scene and is held by a RefPtr because it has no
    // parent. It is registered and then disabled with the rest, so if the leaving scene enabled
    // the buttons while cleaning up, it would show here.
    engine::RefPtr<QMDBtn> nextButton(QMDBtn::create());
    nextButton->initQMDBtn("Source/Stage/Stage_Close.png", false, 1.0f);
    BtnMgr::getInstance()->vecBtnEnable(false);
    frames(70);
    EXPECT_FALSE(nextButton->getRegistryEnabled());
    EXPECT_TRUE(called("JniEndAdView()"));
}

TEST_F(WorldMapSceneTest, StoreWithoutGameServicesBuildsNoAchievementOrRankingButton) {
    // The store number has to be set before show(), because the buttons are made, or left out,
    // while the screen is built.
    GameInfoMgr::getInstance()->setStoreNum(21);
    show(41);
    EXPECT_EQ(scene->getAchieveBtn(), nullptr);
    EXPECT_EQ(scene->getRankingBtn(), nullptr);
    tap(844.0f, 530.0f);
    tap(939.0f, 530.0f);
    frames(1);
    EXPECT_FALSE(called("JNIViewAchievement()"));
    EXPECT_FALSE(called("JNIViewRanking()"));
    GameInfoMgr::getInstance()->setStoreNum(1);
}

TEST_F(WorldMapSceneTest, ClearingTheTutorialContinentShowsTheTributeOpensTheNextAndTeachesTheTribute) {
    // The battle that cleared the tutorial continent leaves it selected.
    GameInfoMgr::getInstance()->setNewContinent(true);
    // Flag and selection are both set before show(): the flag makes the screen open the tribute
    // pop-up, and the selection tells that pop-up whose tribute to present.
    WorldMapMgr::getInstance()->setCurWorldState(WORLD_STATE_TUTORIAL);
    show(5);
    PopupTribute* tribute = scene->getTributePopup();
    ASSERT_NE(tribute, nullptr);
    ASSERT_TRUE(tribute->getActivation());
    EXPECT_EQ(state(1), WAI_STATE_LOCK) << "the new frontier waits for its opening";
    EXPECT_FALSE(map()->getArea(0)->getItemNode()->isVisible()) << "the cleared continent's tribute waits";
    // Touches do nothing while the opening is pending; the back key closes the pop-up as OK.
    tapMarker(0);
    EXPECT_EQ(WorldMapMgr::getInstance()->getCurWorldState(), WORLD_STATE_TUTORIAL);
    back();
    EXPECT_FALSE(tribute->getActivation());
    ASSERT_NE(scene->getTutoLabel(), nullptr);
    EXPECT_EQ(scene->getTutoLabel()->getString(),
              LanguageMgr::getInstance()->getSystemString(QM_SYSTEM_STRING_STATE_TUTORIAL_TRIBUTE_TIMES, 0, 0, 0));
    // The opening runs after the pop-up is closed. When it ends, the new frontier is unlocked, the
    // flag is down and the selection is cleared, so a later visit does not repeat it.
    frames(200);
    EXPECT_EQ(state(1), WAI_STATE_CURRENT);
    EXPECT_FALSE(GameInfoMgr::getInstance()->getNewContinent());
    EXPECT_EQ(WorldMapMgr::getInstance()->getCurWorldState(), WORLD_STATE_NONE);
    // The tutorial: the first touch anywhere, then the tutorial continent collected without a video.
    tap(1000.0f, 100.0f);
    frames(1);
    EXPECT_EQ(scene->getTutoLabel()->getString(),
              LanguageMgr::getInstance()->getSystemString(QM_SYSTEM_STRING_STATE_TUTORIAL_TRIBUTE_COLLECT, 0, 0, 0));
    EXPECT_TRUE(scene->getTutoGuide()->isVisible());
    tapMarker(0);
    // During the tutorial one tap collects at once, with no request to Java, and the queue entry
    // shows that the gold was granted.
    EXPECT_EQ(GameInfoMgr::getInstance()->tributeGoldQueue.size(), 1u);
    EXPECT_FALSE(called("RequestRewardedVideoAdShowFunc()"));
    frames(150);
    EXPECT_EQ(state(0), WAI_STATE_WAIT);
    tap(1000.0f, 100.0f);
    frames(1);
    EXPECT_EQ(scene->getTutoLabel()->getString(),
              LanguageMgr::getInstance()->getSystemString(QM_SYSTEM_STRING_STATE_TUTORIAL_CAVES, 0, 0, 0));
    // A single tap is enough to enter here; marker 0 was already tapped once, for its tribute.
    tapMarker(0);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_CONTINENT);
}

} // namespace
