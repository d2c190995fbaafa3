// The continent screen's requests to Java, on the real JVM: the achievement and ranking buttons,
// the store page of the review question, and a store without those buttons; the field map's exit
// question (banner, quit, shop) and its store page.
#include "ShellFixture.h"
#include "campaign/ContinentScene.h"
#include "campaign/FieldScene.h"
#include "core/DefaultData.h"
#include "core/UserInfoMgr.h"
#include "core/WorldMapMgr.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"

using shelltest::ShellTest;

namespace {

// Sets up a tutorial continent with stages 0 and 1 cleared and stage 2 reached. The managers are
// shared objects that outlive a test, so what the tests depend on is set anew each time. A test
// changes the store number or other state before run(), which builds the screen from it.
class ContinentJavaTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        DefaultData::getInstance()->initDefaultData();
        SQLite3Manager::getInstance()->initSQLite3Manager();
        WorldMapMgr* world = WorldMapMgr::getInstance();
        world->initWorldMapMgr();
        world->setCurWorldState(WORLD_STATE_TUTORIAL);
        // Wipes stars left by an earlier test; the two set next add up to 2 + 3 = 5, the number
        // the ranking report must carry.
        world->stageInfo.fill(STAGE_INFO());
        world->stageInfo[0].nStar = 2;
        world->stageInfo[1].nStar = 3;
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setDoStage(2);
        game->setNewStage(false);
        game->setNewContinent(false);
        // An arbitrary type that is easy to recognise: it comes back as the 7 in the achievement
        // report.
        game->setTadpoleType(static_cast<TADPOLE_TYPE>(7));
        game->setStageInfo(1); // the current stage: the ranking counts stages 0 and 1
        game->setSceneState(SCENE_STATE_CONTINENT);
    }
    ContinentScene* run() {
        engine::Scene* scene = ContinentScene::scene();
        director()->runWithScene(scene);
        frames(150); // the clouds have opened
        // The screen is the scene's first child; the cast gives null if something else stands
        // there.
        return dynamic_cast<ContinentScene*>(scene->getChildren().front());
    }
};

TEST_F(ContinentJavaTest, AchievementAndRankingButtonsReportAndShowTheirBoards) {
    GameInfoMgr::getInstance()->setStoreNum(1);
    ContinentScene* screen = run();
    ASSERT_NE(screen->getAchieveBtn(), nullptr);
    tap(844.0f, 530.0f);
    tap(939.0f, 530.0f);
    // Lets Java finish the calls it was sent before they are read; without the wait the list could
    // still be short.
    qmtest::Jvm::get().awaitIdle();
    // Each button reports its number first and then opens its board, and the achievement button is
    // tapped before the ranking one.
    const std::vector<std::string> expected = {"JNIAchievement(7)", "JNIViewAchievement()", "JNIRanking(5)", "JNIViewRanking()"};
    std::vector<std::string> seen;
    for (const std::string& call : calls()) {
        for (const std::string& e : expected) {
            // Other calls are passed over, but order and repeats are kept, so a report sent twice
            // fails the comparison.
            if (call == e) seen.push_back(call);
        }
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(ContinentJavaTest, StoreTwentyOneHasNeitherButtonAndReachesNoBoard) {
    GameInfoMgr::getInstance()->setStoreNum(21);
    ContinentScene* screen = run();
    EXPECT_EQ(screen->getAchieveBtn(), nullptr);
    EXPECT_EQ(screen->getRankingBtn(), nullptr);
    // The same two points that reach the buttons in the other store, tapped here to show that
    // nothing answers there.
    tap(844.0f, 530.0f);
    tap(939.0f, 530.0f);
    qmtest::Jvm::get().awaitIdle();
    EXPECT_EQ(countCalls("JNIViewAchievement()") + countCalls("JNIViewRanking()"), 0);
}

TEST_F(ContinentJavaTest, ReviewYesSavesTheAnswerAndOpensTheStorePage) {
    GameInfoMgr::getInstance()->setStoreNum(1);
    // These replace the tutorial values of SetUp before the screen is built, and with the reward
    // not yet given the review question is already open once the clouds have gone.
    GameInfoMgr::getInstance()->setDoStage(6);
    WorldMapMgr::getInstance()->setCurWorldState(WORLD_STATE_WEST_ASIA);
    UserInfoMgr::getInstance()->setReviewReward(false);
    ContinentScene* screen = run();
    ASSERT_NE(screen->getReviewPopup(), nullptr);
    ASSERT_TRUE(screen->getReviewPopup()->getActivation());
    screen->getReviewPopup()->YesCallback(nullptr);
    qmtest::Jvm::get().awaitIdle();
    EXPECT_TRUE(UserInfoMgr::getInstance()->getReviewReward());
    bool opened = false;
    // Matches the start of the call alone, so the test does not depend on which page is opened.
    for (const std::string& call : calls()) opened = opened || call.rfind("JniOpenURL(", 0) == 0;
    EXPECT_TRUE(opened);
    // The answer is in the database: a new load keeps it.
    UserInfoMgr::getInstance()->setReviewReward(false);
    // The value in memory was just set to false, so after closing and loading again a true can
    // come from nowhere but the database.
    SQLite3Manager::getInstance()->closeDatabase();
    SQLite3Manager::getInstance()->initSQLite3Manager();
    EXPECT_TRUE(UserInfoMgr::getInstance()->getReviewReward());
}

TEST_F(ContinentJavaTest, FieldExitQuestionShowsTheBannerAndItsYesQuits) {
    GameInfoMgr::getInstance()->setStoreNum(1);
    BuildManager* build = BuildManager::getInstance();
    // The build settings are shared with other tests, so the old value is kept and put back at the
    // end.
    const int market = build->m_nMarketState;
    build->m_nMarketState = 3;
    engine::Scene* scene = FieldScene::scene();
    director()->runWithScene(scene);
    frames(60);
    auto* field = dynamic_cast<FieldScene*>(scene->getChildren().front());
    ASSERT_NE(field, nullptr);
    // Stands in for the back key: the field picks the flag up on its next frame, hence the single
    // frame before the pop-up is checked.
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(1);
    ASSERT_TRUE(field->getExitPopup()->getActivation());
    // Shop and home are called while the question is open, and Yes comes last because it closes
    // it. The expected calls show the same order: the banner starts with the question, then shop
    // 3, home, the banner's end and the quit.
    field->callShopCallback(nullptr);
    field->callHomeCallback(nullptr);
    field->getExitPopup()->YesCallback(nullptr);
    qmtest::Jvm::get().awaitIdle();
    const std::vector<std::string> expected = {"JniStartAdView()", "JniCallShop(3)", "JniCallHome()", "JniEndAdView()",
                                               "JNIPushBackBtn()"};
    std::vector<std::string> seen;
    for (const std::string& call : calls()) {
        for (const std::string& e : expected) {
            if (call == e) seen.push_back(call);
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(field->getExitPopup()->getActivation());
    // Without a parent the shop button is no longer part of the scene: it goes away together with
    // the question.
    EXPECT_EQ(field->getShopBtn()->getParent(), nullptr);
    build->m_nMarketState = market;
}

TEST_F(ContinentJavaTest, FieldReviewYesOpensTheStorePageAndWaitsForTheReturn) {
    GameInfoMgr::getInstance()->setStoreNum(1);
    UserInfoMgr::getInstance()->setReviewReward(false);
    engine::Scene* scene = FieldScene::scene();
    director()->runWithScene(scene);
    frames(60);
    auto* field = dynamic_cast<FieldScene*>(scene->getChildren().front());
    ASSERT_NE(field, nullptr);
    // Opened directly, so the test does not need the game state that would bring the question up.
    field->openPopupReview();
    field->getReviewPopup()->YesCallback(nullptr);
    qmtest::Jvm::get().awaitIdle();
    bool opened = false;
    for (const std::string& call : calls()) opened = opened || call.rfind("JniOpenURL(", 0) == 0;
    EXPECT_TRUE(opened);
    // Unlike the continent screen, which saves the answer at once, the field just marks it as
    // pending when the page opens.
    EXPECT_TRUE(field->getReviewPending());
    EXPECT_FALSE(UserInfoMgr::getInstance()->getReviewReward()) << "answered only on the return";
}

} // namespace
