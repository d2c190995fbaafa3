// The download progress screen on the real JVM: the request made once, the reported progress on
// the label, and the go-next export, which reaches a live download scene or nothing.
#include <cmath>
#include <limits>

#include "app/DownloadScene.h"
#include "app/LoginScene.h"
#include "app/TitleScene.h"
#include "ShellFixture.h"
#include "core/UserInfoMgr.h"
#include "engine/base/Log.h"
#include "engine/scene/TransitionScene.h"
#include "engine/scene/TrueTypeLabel.h"

using shelltest::ShellTest;
using std::chrono::milliseconds;

namespace {

constexpr const char* kActivity = "qv.Fernhollow.Quillmarch";

// The progress is static in DownloadScene and outlives any one scene, so the fixture puts it back
// to 0 on both sides of a test. A value left behind would otherwise show in the next test's first
// label, which is expected to read "Initialize... 0%".
class DownloadSceneTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        DownloadScene::setDownloadProgress(0.0f);
        // No answer from the stand-in unless a test asks for one.
        qmtest::Jvm::get().set("downloadSteps", "");
        qmtest::Jvm::get().set("downloadDelayMs", "0");
    }
    void TearDown() override {
        ShellTest::TearDown();
        DownloadScene::setDownloadProgress(0.0f);
    }
    // Runs a new download scene; the layer of the running scene.
    DownloadScene* run() {
        // One frame lets the scene become the running one; its first child is the layer. The cast
        // gives null for a layer of another type, so callers check the result before using it.
        director()->runWithScene(DownloadScene::scene());
        frames(1);
        return dynamic_cast<DownloadScene*>(director()->getRunningScene()->getChildren().front());
    }
    // Makes the call as Java would and waits until the JVM is idle, so on return only the game
    // thread's part is left and a test must run frames to see it. A failed ASSERT leaves this
    // helper only, not the calling test.
    static void fromJava(const char* method, const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(qmtest::Jvm::get().invokeLater(kActivity, method, milliseconds(0), args)) << method;
        ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    }
    // The layer of the scene a transition leads to, or of the running scene.
    static engine::Node* incomingLayer() {
        // During a fade the running scene is the transition itself, so the layer has to be looked
        // up in the scene coming in.
        engine::Scene* running = director()->getRunningScene();
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(running)) running = transition->getInScene();
        return running && !running->getChildren().empty() ? running->getChildren().front() : nullptr;
    }
};

} // namespace

TEST_F(DownloadSceneTest, ProgressReadsAsAWholePercentHeldToZeroToOne) {
    // The percent is cut, not rounded: 0.456 gives 45.6 and reads 45%. Values outside 0 to 1 are
    // held to the nearer end, so -0.25 reads 0% and 7 reads 100%; NaN has no nearer end and reads
    // 0%.
    const struct {
        float reported;
        const char* text;
    } cases[] = {
        {0.456f, "Initialize... 45%"}, {0.0f, "Initialize... 0%"}, {0.5f, "Initialize... 50%"},
        {1.0f, "Initialize... 100%"},  {-0.25f, "Initialize... 0%"}, {7.0f, "Initialize... 100%"},
        {std::numeric_limits<float>::quiet_NaN(), "Initialize... 0%"},
        {std::numeric_limits<float>::infinity(), "Initialize... 100%"},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        DownloadScene::setDownloadProgress(c.reported);
        EXPECT_EQ(DownloadScene::progressText(DownloadScene::getDownloadProgress()), c.text) << c.reported;
        // Written as a negated range so that NaN counts as outside: both comparisons are false for
        // it, and a test for "below 0 or above 1" would miss it.
        const bool outside = !(c.reported >= 0.0f && c.reported <= 1.0f);
        EXPECT_EQ(log.contains("DownloadScene: progress"), outside) << c.reported;
    }
}

TEST_F(DownloadSceneTest, AsksForTheDownloadOnceAndShowsTheProgressJavaReports) {
    DownloadScene* scene = run();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(DownloadScene::getLastBuilt(), scene);
    EXPECT_EQ(scene->getLabel()->getString(), "Initialize... 0%");
    EXPECT_FLOAT_EQ(scene->getLabel()->getPositionX(), 568.0f);
    EXPECT_FLOAT_EQ(scene->getLabel()->getPositionY(), 320.0f);
    EXPECT_FALSE(director()->isDisplayStats());
    frames(61); // ten updates of 0.1 s
    EXPECT_TRUE(scene->getDownloadRequested());
    // Ten updates have run by now, so a count of 1 shows that the later ones do not ask again.
    EXPECT_EQ(countCalls("JNIRequestXmlDownload()"), 1);

    fromJava("nativeUpdateDownloadState", {"0.456"});
    EXPECT_EQ(scene->getLabel()->getString(), "Initialize... 0%") << "nothing acts on Java's thread";
    frames(7);
    EXPECT_EQ(scene->getLabel()->getString(), "Initialize... 45%");
    // Out of range on purpose: 3.5 is held to 1 on the way in, so the label reads 100% and not
    // 350%.
    fromJava("nativeUpdateDownloadState", {"3.5"});
    frames(7);
    EXPECT_EQ(scene->getLabel()->getString(), "Initialize... 100%");

    // The back key has no answer here and is not left for the next screen.
    fromJava("BackBtn");
    frames(7);
    EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
    EXPECT_EQ(incomingLayer(), scene);
    EXPECT_EQ(countCalls("JNIRequestXmlDownload()"), 1);
}

TEST_F(DownloadSceneTest, GoNextLeadsToTheTitleWithinATenthOfASecond) {
    UserInfoMgr::getInstance()->initUserInfoMgr();
    DownloadScene* scene = run();
    ASSERT_NE(scene, nullptr);
    engine::Scene* downloadScene = director()->getRunningScene();
    // A target is planted here so that the null expected after the change proves a clearing, not a
    // pointer that was never set.
    IapManager::getInstance()->m_pTarget = downloadScene;
    frames(2);
    fromJava("nativeSetGoNextScene");
    EXPECT_FALSE(scene->getGoNext()) << "the flag is raised on the game thread";
    frames(1);
    EXPECT_TRUE(scene->getGoNext());
    // The raised flag is acted on by the scene's next 0.1 s update, which these six frames reach.
    frames(6);
    ASSERT_TRUE(director()->isTransitionRunning());
    EXPECT_NE(dynamic_cast<TitleScene*>(incomingLayer()), nullptr);
    EXPECT_EQ(IapManager::getInstance()->m_pTarget, nullptr) << "callbacks cleared as a scene change does";
    // The outgoing scene is frozen: its update no longer runs during the fade.
    const std::string before = scene->getLabel()->getString();
    // An update that still ran would turn the label to 90% within the next 30 frames.
    DownloadScene::setDownloadProgress(0.9f);
    frames(30);
    EXPECT_EQ(scene->getLabel()->getString(), before);
    // With the 30 frames before, this outlasts the 1 s fade, so the running scene is the title's
    // own and no longer the transition.
    frames(40);
    EXPECT_NE(dynamic_cast<TitleScene*>(director()->getRunningScene()->getChildren().front()), nullptr);
    EXPECT_EQ(DownloadScene::getLastBuilt(), nullptr) << "the download scene is gone";
}

TEST_F(DownloadSceneTest, GoNextWithoutALiveDownloadSceneChangesNothing) {
    // Before any download scene, and after the last one is gone.
    director()->runWithScene(engine::Scene::create());
    frames(1);
    engine::Scene* plain = director()->getRunningScene();
    fromJava("nativeSetGoNextScene");
    frames(10);
    EXPECT_EQ(director()->getRunningScene(), plain);
    EXPECT_FALSE(director()->isTransitionRunning());

    {
        engine::RefPtr<DownloadScene> gone(DownloadScene::create());
        ASSERT_EQ(DownloadScene::getLastBuilt(), gone.get());
    }
    // The end of the block gives back only the RefPtr's reference; the one from create() stays in
    // the autorelease pool until it is drained. Without this the scene would still be alive and
    // getLastBuilt() not yet null.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(DownloadScene::getLastBuilt(), nullptr);
    fromJava("nativeSetGoNextScene");
    frames(10);
    EXPECT_EQ(director()->getRunningScene(), plain);
}

TEST_F(DownloadSceneTest, TheStandInsAnswerReportsProgressThenGoesOn) {
    UserInfoMgr::getInstance()->initUserInfoMgr();
    qmtest::Jvm::get().set("downloadSteps", "0.456,next");
    DownloadScene* scene = run();
    ASSERT_NE(scene, nullptr);
    frames(7); // the request
    // Both answers, the progress and the go-next, are in before the next frames run. The label
    // must therefore take the 45% before the scene is left, since a frozen scene would keep
    // "Initialize... 0%".
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    frames(7);
    EXPECT_EQ(scene->getLabel()->getString(), "Initialize... 45%");
    EXPECT_TRUE(director()->isTransitionRunning());
    EXPECT_NE(dynamic_cast<TitleScene*>(incomingLayer()), nullptr);
}
