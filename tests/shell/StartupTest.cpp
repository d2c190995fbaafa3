// The launch road: the start-up chain with the Java side's answers, a second run of the chain, the
// title's white layer and its fade to the touch-to-start screen, background and foreground.
#include "app/GameApplication.h"
#include "app/LoginScene.h"
#include "ShellFixture.h"
#include "core/SoundManager.h"
#include "app/TitleLogoCILayer.h"
#include "app/TitleScene.h"
#include "ui/PopupSystem.h"
#include "core/UserInfoMgr.h"
#include "engine/base/Log.h"
#include "engine/scene/TransitionScene.h"

using shelltest::ShellTest;

namespace {

class StartupTest : public ShellTest {
protected:
    // The chain's step lines in the order they were logged.
    static std::vector<std::string> chainSteps(const engine::LogCapture& log) {
        std::vector<std::string> steps;
        for (const std::string& line : log.lines()) {
            if (line.rfind("initUserInfoMgr ", 0) == 0) steps.push_back(line.substr(16));
        }
        return steps;
    }
};

} // namespace

TEST_F(StartupTest, ChainRunsInOrderAndTakesTheStoreNumberAndVersionFromJava) {
    qmtest::Jvm::get().set("storeNum", "21");
    qmtest::Jvm::get().set("version", "2.3.4");
    engine::LogCapture log;
    UserInfoMgr::getInstance()->initUserInfoMgr();
    const std::vector<std::string> expected = {"1 DefaultData",    "2 SoundManager", "3 NetworkLoading",
                                               "4 SQLite3Manager", "5 GameInfoMgr",  "6 WorldMapMgr",
                                               "7 IngameLogicMgr", "8 loadLangOption"};
    EXPECT_EQ(chainSteps(log), expected);
    GameInfoMgr* game = GameInfoMgr::getInstance();
    EXPECT_EQ(game->getStoreNum(), 21);
    EXPECT_EQ(game->getVersion(), "2.3.4");
    // The cash table was built after the store number was known.
    EXPECT_FLOAT_EQ(game->cashInfo[0].fPrice, 5500.0f);
    EXPECT_TRUE(called("requestGetStoreNum()"));
    EXPECT_TRUE(called("requestGetVersion()"));
    // A fresh folder: the first-run rows were written and loaded back.
    EXPECT_FALSE(UserInfoMgr::getInstance()->getFirGame());
    EXPECT_EQ(UserInfoMgr::getInstance()->getUUID().size(), 36u);
}

TEST_F(StartupTest, StoredSwitchesReplaceTheOnesSoundStartsWith) {
    UserInfoMgr::getInstance()->initUserInfoMgr();
    SoundManager::getInstance()->setSound(false);
    UserInfoMgr::getInstance()->saveOptionData();
    UserInfoMgr::getInstance()->initUserInfoMgr();
    // Step 2 switched the music on, step 4 brought the stored "off" back.
    EXPECT_FALSE(SoundManager::getInstance()->getSound());
    SoundManager::getInstance()->setSound(true);
    UserInfoMgr::getInstance()->saveOptionData();
}

TEST_F(StartupTest, MissingActivityOrMethodSkipsTheRequestsAndGoesOn) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    for (const char* classPath : {"qmtest/Probe", "qv/NoSuch/Activity"}) {
        SCOPED_TRACE(classPath);
        BuildManager::getInstance()->m_strClassPath = classPath;
        game->setStoreNum(7);
        game->setVersion("old");
        game->initGameInfoMgr();
        EXPECT_EQ(game->getStoreNum(), -1);
        EXPECT_EQ(game->getVersion(), "");
        EXPECT_FLOAT_EQ(game->cashInfo[0].fPrice, 4.99f);
        EXPECT_EQ(qmtest::Jvm::get().env()->ExceptionCheck(), JNI_FALSE);
    }
    EXPECT_FALSE(called("requestGetStoreNum()"));
    BuildManager::getInstance()->setMarketState();
}

TEST_F(StartupTest, SecondRunReusesTheDatabaseAndTheOverlay) {
    UserInfoMgr::getInstance()->initUserInfoMgr();
    SQLite3Manager* db = SQLite3Manager::getInstance();
    ASSERT_TRUE(db->isOpen());
    NetworkLoading* overlay = NetworkLoading::getInstance();
    const std::size_t children = overlay->getChildrenCount();
    engine::Sprite* circle = overlay->getCircle();
    const std::string uuid = UserInfoMgr::getInstance()->getUUID();

    UserInfoMgr::getInstance()->initUserInfoMgr();
    EXPECT_TRUE(db->isOpen());
    EXPECT_EQ(overlay->getChildrenCount(), children);
    EXPECT_EQ(overlay->getCircle(), circle);
    // The same database: the first run's user row is still the one loaded.
    EXPECT_EQ(UserInfoMgr::getInstance()->getUUID(), uuid);
}

TEST_F(StartupTest, LaunchShowsWhiteForThreeAndAHalfSecondsThenFadesToTouchToStart) {
    static GameApplication application;
    ASSERT_EQ(application.run(), 0);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_WORLDMAP);
    EXPECT_FALSE(director()->isDisplayStats()); // the title switched them off again
    EXPECT_EQ(BuildManager::getInstance()->m_nMarketState, 2);
    EXPECT_TRUE(UserInfoMgr::getInstance()->getAgreed());

    frames(2); // the scene enters on the first frame and updates from the second
    engine::Scene* title = director()->getRunningScene();
    ASSERT_NE(title, nullptr);
    auto* layer = dynamic_cast<TitleScene*>(title->getChildren().front());
    ASSERT_NE(layer, nullptr);
    TitleLogoCILayer* white = layer->getTitleLayer();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->getParent(), layer);
    EXPECT_EQ(white->getColor4B().r, 255);
    EXPECT_EQ(white->getColor4B().a, 255);
    // The title's message pop-up is held but never built or shown.
    ASSERT_NE(layer->getMessagePopup(), nullptr);
    EXPECT_EQ(layer->getMessagePopup()->getParent(), nullptr);
    EXPECT_FALSE(layer->getMessagePopup()->getActivation());
    EXPECT_EQ(layer->getMessagePopup()->getLabel(), nullptr);

    frames(198); // 200 frames: still short of 3.5 s
    EXPECT_EQ(director()->getRunningScene(), title);
    EXPECT_FALSE(director()->isTransitionRunning());
    frames(20);
    EXPECT_TRUE(director()->isTransitionRunning());
    frames(70);
    engine::Scene* login = director()->getRunningScene();
    ASSERT_FALSE(director()->isTransitionRunning());
    ASSERT_FALSE(login->getChildren().empty());
    auto* touchToStart = dynamic_cast<LoginScene*>(login->getChildren().front());
    ASSERT_NE(touchToStart, nullptr);
    // So is the touch-to-start screen's.
    ASSERT_NE(touchToStart->getMessagePopup(), nullptr);
    EXPECT_EQ(touchToStart->getMessagePopup()->getParent(), nullptr);
    EXPECT_FALSE(touchToStart->getMessagePopup()->getActivation());

    application.enterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_FALSE(UserInfoMgr::getInstance()->getReview());
    application.enterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_TRUE(UserInfoMgr::getInstance()->getReview());
}

TEST_F(StartupTest, AgreementExportChangesNothing) {
    UserInfoMgr::getInstance()->setAgreed(false);
    ASSERT_TRUE(qmtest::Jvm::get().invokeLater("qv.Fernhollow.Quillmarch", "Agreed", std::chrono::milliseconds(0)));
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    frames(1);
    EXPECT_FALSE(UserInfoMgr::getInstance()->getAgreed());
}
