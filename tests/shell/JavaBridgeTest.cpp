// The Java bridge on a real JVM: requests by the call convention, and the exports called from Java
// threads, which publish flags and texts or hand their work to the game thread.
#include <algorithm>
#include <atomic>
#include <thread>

#include "java/JniBridge.h"
#include "java/LocalPushMgr.h"
#include "core/UserInfoMgr.h"
#include "ShellFixture.h"
#include "engine/scene/TransitionScene.h"

using shelltest::Counter;
using shelltest::ShellTest;
using std::chrono::milliseconds;

namespace {

class JavaBridgeTest : public ShellTest {
protected:
    // Queues the call without delay and blocks until Java is idle, so the export has returned
    // before the caller checks anything. A failed ASSERT leaves only this helper, not the test
    // that called it.
    static void fromJava(const char* cls, const char* method, const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(qmtest::Jvm::get().invokeLater(cls, method, milliseconds(0), args)) << cls << "." << method;
        ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    }
};

// Dotted names, the form invokeLater takes; isBound and the fixture's bindNatives take the same
// classes with slashes.
constexpr const char* kMain = "qv.Fernhollow.Quillmarch";
constexpr const char* kEdition = "qv.QuillmarchEx.Quillmarch";

// Records the thread its callback ran on.
class ThreadProbe : public engine::Ref {
public:
    void ended(engine::Ref* sender) {
        ++calls;
        // The test thread steps the frames, so its id stands for the game thread when the two are
        // compared.
        thread = std::this_thread::get_id();
        sawSender = sender != nullptr;
    }
    int calls = 0;
    std::thread::id thread;
    bool sawSender = false;
};

} // namespace

TEST_F(JavaBridgeTest, EveryExportOfTheseClassesIsBound) {
    qmtest::Jvm& jvm = qmtest::Jvm::get();
    // The sets differ by class: GoLoading, setRewardedVideoAdReward and Agreed are listed for the
    // first class alone, and setRewardedCanceled for a third class that has no other entry.
    const std::vector<std::pair<const char*, const char*>> exports = {
        {"qv/Fernhollow/Quillmarch", "BackBtn"},          {"qv/Fernhollow/Quillmarch", "GoLoading"},
        {"qv/Fernhollow/Quillmarch", "AdsEnd"},           {"qv/Fernhollow/Quillmarch", "setRewardedVideoAdReward"},
        {"qv/Fernhollow/Quillmarch", "CashResultCallFuntion"}, {"qv/Fernhollow/Quillmarch", "ReturnInapFail"},
        {"qv/Fernhollow/Quillmarch", "Agreed"},           {"qv/QuillmarchEx/Quillmarch", "BackBtn"},
        {"qv/QuillmarchEx/Quillmarch", "AdsEnd"},         {"qv/QuillmarchEx/Quillmarch", "CashResultCallFuntion"},
        {"qv/QuillmarchEx/Quillmarch", "ReturnInapFail"}, {"qv/Quillmarch/Quillmarch", "setRewardedCanceled"},
    };
    for (const auto& [cls, method] : exports) EXPECT_TRUE(jvm.isBound(cls, method)) << cls << "." << method;
}

TEST_F(JavaBridgeTest, BackKeyFromAJavaThreadRaisesTheFlagOnBothClasses) {
    for (const char* cls : {kMain, kEdition}) {
        SCOPED_TRACE(cls);
        // Lowered in each round, or the second class would pass on the flag the first one raised.
        And_BackBtnMgr::getInstance()->setChkFlag(false);
        fromJava(cls, "BackBtn");
        EXPECT_TRUE(And_BackBtnMgr::getInstance()->getChkFlag());
    }
    And_BackBtnMgr::getInstance()->quitChk();
    EXPECT_TRUE(called("JNIPushBackBtn()"));
    EXPECT_TRUE(qmtest::Jvm::get().quitRequested());
}

TEST_F(JavaBridgeTest, InterstitialEndRunsItsCallbackOnceOnTheGameThread) {
    director()->runWithScene(engine::Scene::create());
    frames(1);
    engine::RefPtr<ThreadProbe> probe(new ThreadProbe());
    // The RefPtr holds its own reference, so the one that came with new is given back here.
    probe->release();
    AdsManager* ads = AdsManager::getInstance();
    for (const char* cls : {kMain, kEdition}) {
        SCOPED_TRACE(cls);
        probe->calls = 0;
        // Target and callback are set again in each round, because running the callback clears
        // them, as the null target at the end of the round shows.
        ads->m_pAdsTarget = probe.get();
        ads->m_pfnAdsCallback = engine::selector(&ThreadProbe::ended);
        fromJava(cls, "AdsEnd");
        // A second report before any frame has run: the callback must still run just once, so the
        // count below is 1 and not 2.
        fromJava(cls, "AdsEnd");
        EXPECT_EQ(probe->calls, 0); // nothing ran on Java's thread
        frames(1);
        EXPECT_EQ(probe->calls, 1);
        EXPECT_EQ(probe->thread, std::this_thread::get_id());
        EXPECT_FALSE(probe->sawSender);
        EXPECT_EQ(ads->m_pAdsTarget, nullptr);
    }

    // The stand-in's interstitial reports its end by itself; a scene change before that forgets the
    // callback, so the report reaches nothing.
    probe->calls = 0;
    ads->m_pAdsTarget = probe.get();
    ads->m_pfnAdsCallback = engine::selector(&ThreadProbe::ended);
    qmtest::Jvm::get().set("adDelayMs", "0");
    ads->startAds();
    EXPECT_TRUE(called("JniStartAds()"));
    // No frame has been stepped since startAds, so even a report that Java has already handed over
    // is still waiting. The scene change therefore comes before it, whichever thread was quicker.
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_WORLDMAP);
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    frames(2);
    EXPECT_EQ(probe->calls, 0);
}

TEST_F(JavaBridgeTest, BuyCandyAsksForTheCodePlusOne) {
    for (int code : {0, 4, 10, 14}) {
        qmtest::Jvm::get().set("purchase", "fail");
        IapManager::getInstance()->buyCandy(code);
        EXPECT_EQ(IapManager::getInstance()->getCashIdx(), code);
        // Codes count from 0 in the game and from 1 in the request, so code 4 is recorded as
        // JNISendCashBuy(5) while getCashIdx stays 4.
        EXPECT_TRUE(called("JNISendCashBuy(" + std::to_string(code + 1) + ")")) << code;
    }
    // The failures are reported from Java's side after buyCandy returns. Waiting here keeps a late
    // one from raising the fail flag after TearDown has lowered it.
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
}

TEST_F(JavaBridgeTest, PurchaseResultStoresCompleteTextsBeforeTheFlag) {
    IapManager* iap = IapManager::getInstance();
    qmtest::Jvm::get().set("purchase", "success");
    // Line breaks are taken out of the receipt but stay in the signature: the two breaks here are
    // gone from the expected text, while the one in the signature below is kept.
    qmtest::Jvm::get().set("receipt", "{\"order\":\n\"GPA.1\"}\n");
    qmtest::Jvm::get().set("signature", "c2ln\nbmVk");
    iap->buyCandy(2);
    // Poll from this thread while Java reports: once the flag shows, the texts are whole.
    bool seen = false;
    // Allows Java at least two seconds, 2000 polls with 1 ms of sleep each. Waiting for idle first
    // would defeat the test, since a flag raised before its texts would no longer be noticed.
    for (int i = 0; i < 2000 && !seen; ++i) {
        if (iap->getSuccess()) {
            seen = true;
            EXPECT_EQ(iap->getRecipeData(), "{\"order\":\"GPA.1\"}");
            EXPECT_EQ(iap->getSignId(), "c2ln\nbmVk");
        } else {
            std::this_thread::sleep_for(milliseconds(1));
        }
    }
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    EXPECT_TRUE(iap->getSuccess());
    EXPECT_FALSE(iap->getFail());
    EXPECT_EQ(iap->getRespCode(), ""); // not restoring: no product id kept
}

TEST_F(JavaBridgeTest, ResultsOfBothClassesKeepRestoredIdsUntilTheWorldMapCreditsThem) {
    IapManager* iap = IapManager::getInstance();
    struct Case {
        const char* cls;
        bool restoring;
        // Oldest id first, the order in which takeRespCode hands them out.
        std::vector<std::string> expectedQueue;
    };
    const Case cases[] = {
        {kMain, false, {"dna999"}},
        {kEdition, false, {"dna999"}},
        {kMain, true, {"dna999", "broccoli499"}},
        {kEdition, true, {"dna999", "broccoli499"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + (c.restoring ? " restoring" : " plain"));
        // Taking an id also removes it, and an empty text means none are left, so this clears what
        // the case before left behind.
        while (!iap->takeRespCode().empty()) {
        }
        iap->setRespCode("dna999"); // restored earlier, not credited yet
        iap->setSuccess(false);
        // This switch decides whether the reported id is kept. With it on, broccoli499 is queued
        // behind dna999; with it off, the queue stays at dna999 alone. In both cases the older id
        // must survive.
        iap->setIsPurchaseSync(c.restoring);
        fromJava(c.cls, "CashResultCallFuntion", {"receipt", "sig", "broccoli499"});
        EXPECT_TRUE(iap->getSuccess());
        std::vector<std::string> queue;
        for (std::string id = iap->takeRespCode(); !id.empty(); id = iap->takeRespCode()) queue.push_back(id);
        EXPECT_EQ(queue, c.expectedQueue);
    }
}

TEST_F(JavaBridgeTest, PendingPurchasesReportedBackToBackAreAllKept) {
    IapManager* iap = IapManager::getInstance();
    qmtest::Jvm::get().set("pendingPurchases", "broccoli99,dna499,dna9999");
    // Has to be on before the request goes out, since ids reported while it is off are not kept.
    iap->setIsPurchaseSync(true);
    ASSERT_TRUE(JniBridge::callVoid("requestPurchasesAsyncFunc", "()V"));
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    ASSERT_EQ(iap->getRespCodeCount(), 3u);
    // The world map's way: credit the code shown, then empty it.
    std::vector<std::string> credited;
    while (!iap->getRespCode().empty()) {
        credited.push_back(iap->getRespCode());
        // Setting an empty text removes only the front id and brings up the next: after broccoli99
        // the loop reads dna499, then dna9999, then an empty text that ends it.
        iap->setRespCode("");
    }
    EXPECT_EQ(credited, (std::vector<std::string>{"broccoli99", "dna499", "dna9999"}));
}

TEST_F(JavaBridgeTest, PurchaseFailureRaisesOnlyTheFailFlagAndEndsTheOverlay) {
    director()->runWithScene(engine::Scene::create());
    frames(1);
    NetworkLoading::getInstance()->initNetworkLoading();
    IapManager* iap = IapManager::getInstance();
    for (const char* cls : {kMain, kEdition}) {
        SCOPED_TRACE(cls);
        // A marker: a failed purchase must leave the receipt text as it was.
        iap->setRecipeData("kept receipt");
        iap->setFail(false);
        iap->setSuccess(false);
        // Started anew for each class, because the frame at the end of the round takes the overlay
        // down.
        NetworkLoading::getInstance()->startLoading(director()->getRunningScene());
        ASSERT_TRUE(NetworkLoading::getInstance()->getStarted());
        fromJava(cls, "ReturnInapFail");
        EXPECT_TRUE(iap->getFail());
        EXPECT_FALSE(iap->getSuccess());
        EXPECT_EQ(iap->getRecipeData(), "kept receipt");
        EXPECT_TRUE(NetworkLoading::getInstance()->getStarted()); // ended on the game thread only
        frames(1);
        EXPECT_FALSE(NetworkLoading::getInstance()->getStarted());
        EXPECT_EQ(NetworkLoading::getInstance()->getParent(), nullptr);
    }
}

TEST_F(JavaBridgeTest, RewardedVideoRewardRaisesTheFlagAndACancelGrantsNothing) {
    AdsManager* ads = AdsManager::getInstance();
    // The cancel comes first, while the flag is still down; after a reward, a raised flag would
    // tell nothing about the cancel.
    fromJava("qv.Quillmarch.Quillmarch", "setRewardedCanceled");
    EXPECT_FALSE(ads->getIsRewarded());
    fromJava(kMain, "setRewardedVideoAdReward");
    EXPECT_TRUE(ads->getIsRewarded());
}

TEST_F(JavaBridgeTest, LoadingOverlayGoesOnTheIncomingSceneAndForgetsAGoneOne) {
    NetworkLoading* overlay = NetworkLoading::getInstance();
    overlay->initNetworkLoading();
    director()->runWithScene(engine::Scene::create());
    frames(1);

    fromJava(kMain, "GoLoading");
    EXPECT_EQ(overlay->getParent(), nullptr); // not on Java's thread
    frames(1);
    EXPECT_EQ(overlay->getParent(), director()->getRunningScene());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(director()->getTouchDispatcher()->isRegistered(overlay));

    // A scene change while it is shown: the old scene goes, and the overlay with it.
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_WORLDMAP);
    frames(1);
    ASSERT_TRUE(director()->isTransitionRunning());
    // The overlay must also drop its own pointer to the old scene, or its next use would reach a
    // destroyed node.
    EXPECT_EQ(overlay->getLoadingParent(), nullptr);
    // Shown during the fade: on the incoming scene, not on the transition.
    fromJava(kMain, "GoLoading");
    frames(1);
    // During a fade the running scene is the transition itself, and the scene being entered is
    // found through it.
    auto* transition = dynamic_cast<engine::TransitionScene*>(director()->getRunningScene());
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(overlay->getParent(), transition->getInScene());
    // 70 frames of 1/60 s make about 1.17 s, enough for the 1 s fade to finish and the incoming
    // scene to become the running one. The overlay has to come through that switch still attached
    // and still registered for touches.
    frames(70);
    EXPECT_EQ(overlay->getParent(), director()->getRunningScene());
    EXPECT_TRUE(overlay->getStarted());
    EXPECT_TRUE(director()->getTouchDispatcher()->isRegistered(overlay));

    // Shown again on the next scene after that one has gone: re-attached, nothing dangling.
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_CONTINENT);
    frames(70);
    // Called directly on the game thread, so the overlay is attached at once and no frame is
    // needed before the check.
    NetworkLoading::getInstance()->startLoading(director()->getRunningScene());
    EXPECT_EQ(overlay->getParent(), director()->getRunningScene());
    overlay->endLoading();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->getParent(), nullptr);
}

TEST_F(JavaBridgeTest, RequestsOfTheBannerAndPushAreMadeByName) {
    // The whole record is compared below, order included, so calls recorded before this point must
    // not be in it.
    qmtest::Jvm::get().clearCalls();
    StartAdView();
    EndAdView();
    LocalPushMgr::getInstance()->localPush(PUSH_CODE_NONE);
    const std::vector<std::string> record = calls();
    const std::vector<std::string> expected = {"JniStartAdView()", "JniEndAdView()", "JNIPushService(0)"};
    EXPECT_EQ(record, expected);
}
