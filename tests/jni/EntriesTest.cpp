// The library's native entries, bound by their JNI names and called from Java as the device calls
// them; and an export from a Java thread carried out on the game thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "JvmEnvironment.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/JniLocalRef.h"
#include "engine/scene/Scene.h"

using engine::JniHelper;
using engine::JniLocalRef;

namespace {

constexpr const char* kRenderer = "qm/engine/EngineRenderer";

// The thread that runs the tests plays the game thread. Its id is stored during suite setup,
// before any hand-off or touch is compared with it.
std::thread::id g_gameThread;
std::atomic<bool> g_ranOnGameThread{false};
// Zero stands for "no hand-off carried out yet", so a test has to send the probe some other value.
std::atomic<int> g_handedOver{0};

// Calls a static method of the engine's Java classes from the test (the game thread here).
template <typename... Args>
void callJava(const char* className, const char* method, const char* signature, Args... args) {
    engine::JniMethodInfo info;
    // A fatal assertion returns from this helper alone, so the calling test runs on. It also
    // requires the function to return void.
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, className, method, signature));
    JniLocalRef<jclass> cls(info.env, info.classID);
    // The arguments pass through C varargs, where nothing converts them to the signature. Callers
    // must give the exact type: jint for I, and a double for F, since a float is widened to double
    // on this path.
    info.env->CallStaticVoidMethod(cls.get(), info.methodID, args...);
    // A pending Java exception would make most further JNI calls invalid, so it is cleared here
    // and reported as a failure under the method's name.
    EXPECT_FALSE(JniHelper::clearException(info.env, method)) << method;
}

// Records what the dispatcher hands it, and on which thread.
struct TouchRecorder : engine::TouchDelegate {
    bool onTouchBegan(engine::Touch* touch) override { return note("began", touch); }
    void onTouchMoved(engine::Touch* touch) override { note("moved", touch); }
    void onTouchEnded(engine::Touch* touch) override { note("ended", touch); }
    bool note(const char* phase, engine::Touch* touch) {
        const engine::Point at = touch->getLocationInView();
        // The position is cut to whole numbers, so a touch at 100.0, 200.0 is recorded as "began
        // 100,200". Tests should send whole coordinates.
        seen.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(at.x)) + "," +
                       std::to_string(static_cast<int>(at.y)));
        // One touch on a wrong thread turns the flag false for good. It starts out true, so it
        // means something just together with a check that touches were seen.
        onGameThread = onGameThread && std::this_thread::get_id() == g_gameThread;
        return true;
    }
    std::vector<std::string> seen;
    bool onGameThread = true;
};

} // namespace

// A test export that hands its work to the game thread, as the game's callbacks do.
extern "C" JNIEXPORT void JNICALL Java_qmtest_Probe_ping(JNIEnv*, jclass, jint value) {
    // The value is captured by copy because this function has returned to Java long before the
    // task runs in a later frame.
    engine::Director::getInstance()->runOnGameThread([value] {
        g_ranOnGameThread = std::this_thread::get_id() == g_gameThread;
        g_handedOver = value;
    });
}

namespace {

class EntriesTest : public ::testing::Test {
protected:
    // Runs once for the suite, and the application it starts lives on through all the tests. The
    // order matters: the natives are bound before the first call from Java, and the frame time is
    // fixed before the game starts.
    static void SetUpTestSuite() {
        auto& jvm = qmtest::Jvm::get();
        // Every entry the engine's Java side declares must exist under its JNI name.
        const std::vector<std::string> unbound = jvm.bindGameExports();
        for (const std::string& name : unbound) {
            // A name without an entry is a failure just when it begins with "qm/engine/". Other
            // unbound names are let through.
            EXPECT_EQ(name.rfind("qm/engine/", 0), std::string::npos) << name << " has no native entry";
        }
        jvm.bindNatives("qmtest/Probe");
        g_gameThread = std::this_thread::get_id();
        // The Java method takes a float, but the value is passed as a double because that is how
        // varargs carry it.
        callJava(kRenderer, "nativeSetFixedFrameTime", "(F)V", static_cast<jdouble>(1.0 / 60.0));
        callJava(kRenderer, "nativeInit", "(II)V", static_cast<jint>(1136), static_cast<jint>(640));
    }
    // Besides drawing, a frame carries out the tasks waiting for the game thread, so tests also
    // call this to empty the queue.
    void render(int frames = 1) {
        for (int i = 0; i < frames; ++i) callJava(kRenderer, "nativeRender", "()V");
    }
};

TEST_F(EntriesTest, LibraryLoadKeepsTheVmAndTheFirstSurfaceStartsTheGame) {
    EXPECT_EQ(JniHelper::getJavaVM(), qmtest::Jvm::get().vm());
    engine::Application* app = engine::Application::getInstance();
    ASSERT_NE(app, nullptr);
    engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(director->getDesignResolutionSize().width, 1136.0f);
    EXPECT_EQ(director->getDesignResolutionSize().height, 640.0f);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(director->isDepthTest());
    render();
    EXPECT_NE(director->getRunningScene(), nullptr);

    // A later surface is a context re-creation: same application, the foreground notice goes out.
    int notices = 0;
    // The scene is never shown. It is just the key under which the observer is added and removed,
    // and the pointer keeps it alive in between.
    engine::RefPtr<engine::Scene> observer(engine::Scene::create());
    engine::NotificationCenter::getInstance()->addObserver(observer.get(), [&](engine::Ref*) { ++notices; },
                                                           "event_come_to_foreground");
    callJava(kRenderer, "nativeInit", "(II)V", static_cast<jint>(1136), static_cast<jint>(640));
    // The callback refers to the local counter, so it has to be gone before this test returns.
    engine::NotificationCenter::getInstance()->removeAllObservers(observer.get());
    EXPECT_EQ(engine::Application::getInstance(), app);
    EXPECT_EQ(notices, 1);

    engine::LogCapture capture;
    // A surface without a positive size must be refused, and the log line repeats the values as
    // they came: "0x-5".
    callJava(kRenderer, "nativeInit", "(II)V", static_cast<jint>(0), static_cast<jint>(-5));
    EXPECT_TRUE(capture.contains("nativeInit: surface 0x-5 ignored"));
}

TEST_F(EntriesTest, FixedFrameTimeAdvancesTheGameBySixtiethsOfASecond) {
    engine::Director* director = engine::Director::getInstance();
    // The counter runs on through all tests of the process, so just the difference can be checked.
    const auto before = director->getTotalFrames();
    render(3);
    EXPECT_EQ(director->getTotalFrames(), before + 3);
    // The step is the one fixed in the suite setup, however long the three frames really took.
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 1.0f / 60.0f);
}

TEST_F(EntriesTest, PathsGoToTheFileUtilities) {
    auto& files = engine::FileUtils::getInstance();
    // FileUtils is shared by the whole process, so both settings are saved here and put back at
    // the end for the tests that follow.
    const auto roots = files.getSearchRoots();
    const std::string writable = files.getWritablePath();
    const std::string dir = ::testing::TempDir() + "entries-data";
    JNIEnv* env = JniHelper::getEnv();
    JniLocalRef<jstring> assets(env, JniHelper::newString(env, "/opt/pack"));
    JniLocalRef<jstring> data(env, JniHelper::newString(env, dir));
    callJava("qm/engine/EngineHelper", "nativeSetPaths", "(Ljava/lang/String;Ljava/lang/String;)V", assets.get(), data.get());
    // The new root replaces the old list instead of joining it, and both paths gain a closing
    // slash.
    EXPECT_EQ(files.getSearchRoots(), std::vector<std::string>{"/opt/pack/"});
    EXPECT_EQ(files.getWritablePath(), dir + "/");
    files.setSearchRoots(roots);
    files.setWritablePath(writable);
}

TEST_F(EntriesTest, BackgroundStopsTheFramesAndPausesSoundForegroundBringsThemBack) {
    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    // Taken before ownership moves to the engine. The pointer stays good until the previous
    // backend is put back at the end of the test.
    engine::RecordingAudioBackend* audio = backend.get();
    auto previous = engine::AudioEngine::getInstance().setBackend(std::move(backend));
    engine::AudioEngine::getInstance().playBackgroundMusic("Sound/BGM/title.mp3", true);
    // Music and effect both loop, so they are still playing when the pause arrives.
    const unsigned int effect = engine::AudioEngine::getInstance().playEffect("Sound/line.mp3", true);
    // Drops the calls that started the sounds, so that the list compared below holds just the
    // pause and the resume.
    audio->clear();

    engine::Director* director = engine::Director::getInstance();
    callJava(kRenderer, "nativeOnPause", "()V");
    EXPECT_FALSE(director->isAnimating());
    const auto frames = director->getTotalFrames();
    render(2);
    EXPECT_EQ(director->getTotalFrames(), frames); // no frame while in the background
    callJava(kRenderer, "nativeOnResume", "()V");
    EXPECT_TRUE(director->isAnimating());
    render();
    // Exactly one more than before the pause: the two render calls made in the background are not
    // caught up later.
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
    // The order is part of the check: music comes before effects both ways, and the effect is
    // named by the id that playEffect returned.
    EXPECT_EQ(audio->calls(), (std::vector<std::string>{"pauseMusic", "pauseEffect " + std::to_string(effect),
                                                        "resumeMusic", "resumeEffect " + std::to_string(effect)}));
    engine::AudioEngine::getInstance().setBackend(std::move(previous));
}

TEST_F(EntriesTest, OddTouchesFromJavaAreDroppedWithALogLine) {
    JNIEnv* env = JniHelper::getEnv();
    engine::LogCapture capture;
    // The four calls are odd in different ways: a negative id, a coordinate that is not a number,
    // and a finite but huge value in x and then in y. Each must leave one "ignored" line.
    callJava(kRenderer, "nativeTouchesBegin", "(IFF)V", static_cast<jint>(-1), 1.0, 2.0);
    callJava(kRenderer, "nativeTouchesEnd", "(IFF)V", static_cast<jint>(0), static_cast<double>(NAN), 2.0);
    // Finite but far past any screen: a drag to it would overflow the game's lengths.
    callJava(kRenderer, "nativeTouchesBegin", "(IFF)V", static_cast<jint>(0), 3.0e38, 2.0);
    callJava(kRenderer, "nativeTouchesEnd", "(IFF)V", static_cast<jint>(0), 2.0, -2.0e7);
    EXPECT_EQ(capture.count("ignored"), 4u);

    // Arrays of unequal length are read as far as all three go; null arrays are refused.
    JniLocalRef<jintArray> ids(env, env->NewIntArray(3));
    // With two x values against three ids and three y values, just the first two touches can be
    // read. The new array starts out as zeros.
    JniLocalRef<jfloatArray> xs(env, env->NewFloatArray(2));
    JniLocalRef<jfloatArray> ys(env, env->NewFloatArray(3));
    const jint idValues[] = {0, 1, 2};
    env->SetIntArrayRegion(ids.get(), 0, 3, idValues);
    // This call has no expectation of its own. The check inside callJava fails if reading past the
    // shorter array raises a Java exception.
    callJava(kRenderer, "nativeTouchesMove", "([I[F[F)V", ids.get(), xs.get(), ys.get());
    callJava(kRenderer, "nativeTouchesCancel", "([I[F[F)V", ids.get(), static_cast<jfloatArray>(nullptr), ys.get());
    EXPECT_TRUE(capture.contains("nativeTouchesCancel: missing touch arrays"));
}

TEST_F(EntriesTest, ExportFromAJavaThreadRunsOnTheGameThreadBeforeTheNextFrame) {
    auto& jvm = qmtest::Jvm::get();
    g_handedOver = 0;
    g_ranOnGameThread = false;
    ASSERT_TRUE(jvm.invokeLater("qmtest/Probe", "ping", std::chrono::milliseconds(1), {"7"}));
    // Waits for the Java call to end, not for the task it queued, so the next check sees a
    // finished hand-off that has not been carried out.
    ASSERT_TRUE(jvm.awaitIdle());
    EXPECT_EQ(g_handedOver.load(), 0); // queued, not yet carried out
    render();
    EXPECT_EQ(g_handedOver.load(), 7);
    EXPECT_TRUE(g_ranOnGameThread.load());
}

TEST_F(EntriesTest, TouchesFromAnyThreadReachTheDispatcherOnTheGameThreadInTheirOrder) {
    auto& jvm = qmtest::Jvm::get();
    render(); // tasks queued by earlier tests are done
    TouchRecorder recorder;
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    dispatcher->addTargetedDelegate(&recorder, -1000, true);

    // Down from a Java thread, a move from this one, up from a Java thread again.
    ASSERT_TRUE(jvm.invokeLater("qm/engine/EngineRenderer", "nativeTouchesBegin", std::chrono::milliseconds(0),
                                {"0", "100", "200"}));
    // Each step is waited for before the next is sent. Without that, the down could be queued
    // after the move and the expected order would be left to chance.
    ASSERT_TRUE(jvm.awaitIdle());
    JNIEnv* env = JniHelper::getEnv();
    JniLocalRef<jintArray> ids(env, env->NewIntArray(1));
    JniLocalRef<jfloatArray> xs(env, env->NewFloatArray(1));
    JniLocalRef<jfloatArray> ys(env, env->NewFloatArray(1));
    const jint id = 0;
    const jfloat x = 110.0f, y = 205.0f;
    env->SetIntArrayRegion(ids.get(), 0, 1, &id);
    env->SetFloatArrayRegion(xs.get(), 0, 1, &x);
    env->SetFloatArrayRegion(ys.get(), 0, 1, &y);
    // Although this call comes from the game thread, the move has to wait in the queue as well.
    // Dispatched at once, it would overtake the down that is still waiting.
    callJava(kRenderer, "nativeTouchesMove", "([I[F[F)V", ids.get(), xs.get(), ys.get());
    ASSERT_TRUE(jvm.invokeLater("qm/engine/EngineRenderer", "nativeTouchesEnd", std::chrono::milliseconds(0),
                                {"0", "120", "210"}));
    ASSERT_TRUE(jvm.awaitIdle());
    EXPECT_TRUE(recorder.seen.empty()) << "queued, not yet dispatched";

    render();
    // The recorder lives on this function's stack, so the dispatcher must let go of it before the
    // test ends.
    dispatcher->removeDelegate(&recorder);
    // A single frame delivers all three touches, in the order they were sent and not grouped by
    // the thread they came from.
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"began 100,200", "moved 110,205", "ended 120,210"}));
    EXPECT_TRUE(recorder.onGameThread);
}

} // namespace
