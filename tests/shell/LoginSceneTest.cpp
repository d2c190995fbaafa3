// The touch-to-start screen: the first tap's two roads, the exit question on the back key, and the
// purchase results it drops.
#include "app/LoginScene.h"
#include "Manager/DRUSpriteNode.h"
#include "app/PlaceholderScene.h"
#include "battle/IngameScene.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "ShellFixture.h"
#include "core/UserInfoMgr.h"
#include "engine/scene/Menu.h"

using shelltest::ShellTest;

namespace {

// Puts the touch-to-start screen on the director and drives it by taps, back keys and flags, as a
// device would. SetUp runs the start-up chain on the empty data folder, so each test begins as a
// fresh game unless it sets a stage. Taps act at once, whereas the back key and purchase results
// are flags that the screen picks up in its next frame. A scene change needs about 70 frames to
// fade, after which the screen is destroyed and login must not be used.
class LoginSceneTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        UserInfoMgr::getInstance()->initUserInfoMgr();
        director()->runWithScene(LoginScene::scene());
        // The scene enters on the first frame and gets its first update on the second.
        frames(2);
        login = dynamic_cast<LoginScene*>(director()->getRunningScene()->getChildren().front());
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use login
        // without checking it.
        ASSERT_NE(login, nullptr);
    }
    // The back key as the device reports it: the export called from a Java thread.
    void back() {
        ASSERT_TRUE(qmtest::Jvm::get().invokeLater("qv.Fernhollow.Quillmarch", "BackBtn", std::chrono::milliseconds(0)));
        ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
        // The export only raises a flag; the screen reads it and acts on it in this frame.
        frames(1);
    }
    // Not owned: the running scene keeps it alive.
    LoginScene* login = nullptr;
};

} // namespace

TEST_F(LoginSceneTest, FirstTapOnAFreshGameStartsTheTutorialBattle) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // Set to something else beforehand, so the minimum type read below must come from the tap.
    game->setTadpoleType(static_cast<TADPOLE_TYPE>(9));
    ASSERT_TRUE(login->getTouchReady());
    tap(100.0f, 600.0f);
    EXPECT_FALSE(login->getTouchReady());
    EXPECT_FALSE(login->getTouchPrompt()->isVisible());
    EXPECT_EQ(game->getSceneState(), SCENE_STATE_INGAME);
    EXPECT_EQ(game->getTadpoleType(), TADPOLE_TYPE_MIN);
    EXPECT_EQ(game->getCurStage(), 0);
    EXPECT_EQ(WorldMapMgr::getInstance()->getCurWorldState(), WORLD_STATE_TUTORIAL);
    EXPECT_EQ(game->getAdViewCount(), 1);
    // A second tap during the fade does nothing.
    tap(100.0f, 600.0f);
    frames(70);
    // Still 1, as the second tap came after the first had switched touch off.
    EXPECT_EQ(game->getAdViewCount(), 1);
    EXPECT_FALSE(called("requestPurchasesAsyncFunc()"));
    auto* shown = dynamic_cast<IngameScene*>(director()->getRunningScene()->getChildren().front());
    ASSERT_NE(shown, nullptr);
}

TEST_F(LoginSceneTest, FirstTapWithAClearedStageGoesToTheWorldMapAndAsksForPendingPurchases) {
    // Set after the screen was built, so the stage is read at the moment of the tap.
    GameInfoMgr::getInstance()->setDoStage(4);
    tap(900.0f, 50.0f);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_WORLDMAP);
    EXPECT_EQ(GameInfoMgr::getInstance()->getPreSceneState(), SCENE_STATE_WORLDMAP);
    // Must be on by the time Java answers, because restored ids are kept only while it is.
    EXPECT_TRUE(IapManager::getInstance()->getIsPurchaseSync());
    EXPECT_TRUE(called("requestPurchasesAsyncFunc()"));
}

TEST_F(LoginSceneTest, BackKeyOpensTheExitQuestionOnceAndClosesItAgain) {
    PopupYesNo* question = login->getExitPopup();
    back();
    ASSERT_TRUE(question->getActivation());
    EXPECT_EQ(login->getShopBtn()->getParent(), question);
    EXPECT_EQ(login->getCloseMenu()->getParent(), question);
    EXPECT_EQ(countCalls("JniStartAdView()"), 1);
    // Counted while open, with the shop button and the close menu included.
    const std::size_t children = question->getChildrenCount();
    // Opening again while open adds nothing.
    login->openExitPopup();
    EXPECT_EQ(question->getChildrenCount(), children);
    EXPECT_EQ(countCalls("JniStartAdView()"), 1);
    // Taps are ignored while it is open.
    tap(100.0f, 600.0f);
    EXPECT_TRUE(login->getTouchReady());

    back();
    EXPECT_FALSE(question->getActivation());
    EXPECT_EQ(login->getShopBtn()->getParent(), nullptr);
    EXPECT_EQ(login->getCloseMenu()->getParent(), nullptr);
    EXPECT_TRUE(called("JniEndAdView()"));
    EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
    back();
    EXPECT_TRUE(question->getActivation());
    // The same count as at the first opening: closing took both extra children out, so they don't
    // pile up.
    EXPECT_EQ(question->getChildrenCount(), children);
}

TEST_F(LoginSceneTest, YesCleansUpLikeNoThenAsksJavaToQuit) {
    PopupYesNo* question = login->getExitPopup();
    back();
    ASSERT_TRUE(question->getActivation());
    question->YesCallback(nullptr);
    EXPECT_FALSE(question->getActivation());
    EXPECT_EQ(login->getShopBtn()->getParent(), nullptr);
    EXPECT_EQ(login->getCloseMenu()->getParent(), nullptr);
    EXPECT_TRUE(called("JniEndAdView()"));
    EXPECT_TRUE(called("JNIPushBackBtn()"));
    // A later back key opens a clean question again.
    const std::size_t children = question->getChildrenCount();
    back();
    EXPECT_EQ(question->getChildrenCount(), children + 2);
}

TEST_F(LoginSceneTest, LeavingWithTheQuestionOpenDoesNotSwitchOnTheNextScenesButtons) {
    back();
    ASSERT_TRUE(login->getExitPopup()->getActivation());
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_WORLDMAP);
    // The next scene registers a button and opens a pop-up, which switches it off.
    engine::RefPtr<QMDBtn> nextButton(QMDBtn::create());
    nextButton->initQMDBtn("Source/Stage/Stage_Close.png", false, 1.0f);
    BtnMgr::getInstance()->vecBtnEnable(false);
    frames(70); // the fade ends and the touch-to-start screen is destroyed
    // The old screen goes away with its question still open. Its clean-up must end the banner but
    // leave the shared button list alone, which by now serves the next scene.
    EXPECT_FALSE(nextButton->getRegistryEnabled());
    EXPECT_TRUE(called("JniEndAdView()"));
}

TEST_F(LoginSceneTest, PurchaseResultsArrivingHereAreDropped) {
    IapManager::getInstance()->setSuccess(true);
    IapManager::getInstance()->setFail(true);
    // One frame is enough for both flags, even when they are raised together.
    frames(1);
    EXPECT_FALSE(IapManager::getInstance()->getSuccess());
    EXPECT_FALSE(IapManager::getInstance()->getFail());
}
