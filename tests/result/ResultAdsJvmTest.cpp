// Done on the success page with the real JVM and the stand-in activity: the interstitial every
// third battle, the change to the continent 15 frames after its end, and the direct way when no
// interstitial can be shown.
#include "PopupSceneFixture.h"

#include "JvmEnvironment.h"
#include "battle/PopupIngameResult.h"
#include "java/AdsManager.h"
#include "java/BuildManager.h"
#include "engine/base/Log.h"
#include "engine/scene/ImageMenuItem.h"

#include <algorithm>

namespace {

// Presses Done on a won result while a JVM answers the ad calls, and checks whether the pop-up
// leaves at once or waits for the interstitial. armedResult() plays a win up to the armed Done
// button; the test then sets the ad counter and the store and presses it. The end of the
// interstitial is reported from another thread, so the test waits for the JVM to be idle and then
// steps single frames to follow the countdown. The JVM and the managers are shared between cases,
// so they are set again for each one.
class ResultAdsJvmTest : public resulttest::PopupSceneFixture {
protected:
    static void SetUpTestSuite() {
        qmtest::Jvm& jvm = qmtest::Jvm::get();
        for (const char* cls : {"qv/Fernhollow/Quillmarch", "qv/QuillmarchEx/Quillmarch", "qv/Quillmarch/Quillmarch"}) {
            jvm.bindNatives(cls);
        }
    }
    void SetUp() override {
        resulttest::PopupSceneFixture::SetUp();
        qmtest::Jvm::get().reset();
        BuildManager::getInstance()->setMarketState();
        WorldMapMgr::getInstance()->initWorldMapMgr();
    }
    void TearDown() override {
        // The pop-up and the ads callback go before the wait for the JVM, so a late end report
        // doesn't reach a pop-up that is gone.
        m_popup.reset();
        AdsManager::getInstance()->clearAdsCallback();
        BuildManager::getInstance()->setMarketState();
        qmtest::Jvm::get().awaitIdle();
        qmtest::Jvm::get().reset();
        resulttest::PopupSceneFixture::TearDown();
    }
    // Each call starts a new battle and replaces the pop-up in m_popup, so the pointer from an
    // earlier call must not be used again. The caller checks isDoneArmed(), as the loop also ends
    // at its limit.
    PopupIngameResult* armedResult() {
        start(3, 4);
        m_scene->unscheduleUpdate();
        m_popup = engine::RefPtr<PopupIngameResult>(PopupIngameResult::create());
        m_popup->checkResultOK();
        m_popup->initPopupIngameResult(nullptr, nullptr);
        m_scene->addChild(m_popup.get(), 20);
        m_popup->openPopupIngameResult(true, 30.0f);
        for (int n = 0; n < 1200 && !m_popup->isDoneArmed(); ++n) frames(1);
        return m_popup.get();
    }
    // Compares the whole recorded text, so calls with other names or arguments don't count.
    static int countCalls(const std::string& call) {
        const std::vector<std::string> calls = qmtest::Jvm::get().calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    engine::RefPtr<PopupIngameResult> m_popup;
};

} // namespace

TEST_F(ResultAdsJvmTest, DoneShowsAnInterstitialEveryThirdBattleUnlessItCannot) {
    struct Case {
        const char* name;
        int adViews;
        int store;
        bool activityWithoutAds;
        bool interstitial;
    };
    // A count of 2 is too low, while 3 and 5 both show the interstitial: the counter has to reach
    // three, not hit a multiple of it. The last two cases have a sufficient count and still go
    // straight on.
    const Case cases[] = {
        {"second battle", 2, 0, false, false},
        {"third battle", 3, 0, false, true},
        {"fifth battle", 5, 0, false, true},
        {"store 21", 3, 21, false, false},
        {"no interstitial method", 3, 0, true, false},
    };
    GameInfoMgr* game = GameInfoMgr::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::Jvm::get().reset();
        qmtest::Jvm::get().set("adDelayMs", "50");
        BuildManager::getInstance()->setMarketState();
        if (c.activityWithoutAds) BuildManager::getInstance()->m_strClassPath = "qmtest/ActivityWithoutAds";
        PopupIngameResult* popup = armedResult();
        ASSERT_TRUE(popup->isDoneArmed());
        // Set after the battle and the result sequence have run, so that nothing in them can
        // change the values Done will see.
        game->setSceneState(SCENE_STATE_INGAME);
        game->setAdViewCount(c.adViews);
        game->setStoreNum(c.store);
        const int gold = game->getGold();
        engine::LogCapture log;
        popup->getDoneItem()->activate();
        EXPECT_EQ(game->getGold(), gold + game->getGetGold());
        EXPECT_TRUE(popup->getIsLeaving());
        EXPECT_EQ(countCalls("JniStartAds()"), c.interstitial ? 1 : 0);
        if (!c.interstitial) {
            EXPECT_EQ(game->getSceneState(), SCENE_STATE_CONTINENT) << "straight to the continent";
            EXPECT_EQ(game->getAdViewCount(), c.adViews);
            frames(70);
            continue;
        }
        // Showing an interstitial starts the count again; the direct way above leaves it as it
        // was.
        EXPECT_EQ(game->getAdViewCount(), 0);
        EXPECT_EQ(game->getSceneState(), SCENE_STATE_INGAME) << "the pop-up waits for the interstitial";
        // The end comes from a Java thread and reaches the game at its next frame, the first of the
        // 15 that end in the change.
        ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
        // The end has been reported by now, but no frame has run since, so the countdown hasn't
        // started.
        EXPECT_EQ(popup->getCountdown(), 0);
        frames(1);
        EXPECT_EQ(popup->getCountdown(), PopupIngameResult::kAdsCountdown - 1);
        // With a countdown of 15, frame 1 leaves 14, frames 2 to 14 must stay in the battle, and
        // the frame after the loop makes the change.
        for (int frame = 2; frame < PopupIngameResult::kAdsCountdown; ++frame) {
            frames(1);
            EXPECT_EQ(game->getSceneState(), SCENE_STATE_INGAME) << "frame " << frame;
        }
        frames(1);
        EXPECT_EQ(game->getSceneState(), SCENE_STATE_CONTINENT) << "frame 15";
        EXPECT_TRUE(log.contains("SceneChange 236 SCENE_STATE_CONTINENT"));
        EXPECT_EQ(game->getGold(), gold + game->getGetGold()) << "credited once";
        frames(70);
    }
}
