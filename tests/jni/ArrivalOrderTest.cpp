// Exports called from several Java threads at once, while the game thread draws frames: the game
// thread applies every hand-off in the order the calls reached the library, each thread's calls
// in their own order, and different exports interleaved as they came.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "JvmEnvironment.h"
#include "app/DownloadScene.h"
#include "core/UserInfoMgr.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/JniLocalRef.h"
#include "engine/scene/TransitionScene.h"

using engine::JniHelper;
using engine::JniLocalRef;

namespace {

constexpr const char* kArrivals = "qmtest/Arrivals";
constexpr const char* kRenderer = "qm/engine/EngineRenderer";

// One touch as the game thread saw it, with what the other exports had set by then.
struct Seen {
    char phase;          // 'B' down, 'E' up
    int thread;          // the touch id: the Java thread that sent it
    int ticket;          // x: the call's place in the arrival order
    int seq;             // y: the call's place in its thread's order
    std::string userId;  // the cloud user id the game held at that moment
    float progress;      // the download progress it held
};

struct ArrivalRecorder : engine::TouchDelegate {
    bool onTouchBegan(engine::Touch* touch) override { return note('B', touch); }
    void onTouchEnded(engine::Touch* touch) override { note('E', touch); }
    bool note(char phase, engine::Touch* touch) {
        const engine::Point at = touch->getLocationInView();
        seen.push_back({phase, touch->getId(), static_cast<int>(at.x), static_cast<int>(at.y),
                        UserInfoMgr::getInstance()->getUserId(), DownloadScene::getDownloadProgress()});
        return true;
    }
    std::vector<Seen> seen;
};

bool callStatic(const char* className, const char* method, const char* signature, jvalue* args, jvalue& out,
                char kind) {
    engine::JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, className, method, signature)) return false;
    JniLocalRef<jclass> cls(info.env, info.classID);
    switch (kind) {
    case 'V': info.env->CallStaticVoidMethodA(cls.get(), info.methodID, args); break;
    case 'Z': out.z = info.env->CallStaticBooleanMethodA(cls.get(), info.methodID, args); break;
    default: out.l = info.env->CallStaticObjectMethodA(cls.get(), info.methodID, args); break;
    }
    return !JniHelper::clearException(info.env, method);
}

class ArrivalOrderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto& jvm = qmtest::Jvm::get();
        jvm.bindGameExports();
        jvalue none{};
        jvalue step;
        step.f = 1.0f / 60.0f;
        callStatic(kRenderer, "nativeSetFixedFrameTime", "(F)V", &step, none, 'V');
        // The first surface starts the game (a no-op when another suite of this process did).
        jvalue size[2];
        size[0].i = 1136;
        size[1].i = 640;
        if (!engine::Application::getInstance()) callStatic(kRenderer, "nativeInit", "(II)V", size, none, 'V');
    }
    void SetUp() override {
        m_userId = UserInfoMgr::getInstance()->getUserId();
        m_connectType = UserInfoMgr::getInstance()->getConnectType();
        m_progress = DownloadScene::getDownloadProgress();
    }
    void TearDown() override {
        UserInfoMgr::getInstance()->setUserId(m_userId);
        UserInfoMgr::getInstance()->setConnectType(m_connectType);
        DownloadScene::setDownloadProgress(m_progress);
    }
    static void render() {
        jvalue none{};
        callStatic(kRenderer, "nativeRender", "()V", nullptr, none, 'V');
    }

    std::string m_userId;
    int m_connectType = 0;
    float m_progress = 0.0f;
};

TEST_F(ArrivalOrderTest, HandOffsFromFourJavaThreadsAreAppliedInArrivalOrder) {
    constexpr int kThreads = 4;
    constexpr int kCalls = 400; // a multiple of 4: every thread ends with its finger up
    // Past the title's fade to touch-to-start, which stays: a fade would hold the touches back.
    engine::Director* director = engine::Director::getInstance();
    while (director->getTotalFrames() < 400 || dynamic_cast<engine::TransitionScene*>(director->getRunningScene())) {
        render();
    }
    ArrivalRecorder recorder;
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    dispatcher->addTargetedDelegate(&recorder, -1000, true);

    jvalue args[2];
    args[0].i = kThreads;
    args[1].i = kCalls;
    jvalue out{};
    ASSERT_TRUE(callStatic(kArrivals, "start", "(II)V", args, out, 'V'));
    // Frames are drawn while the threads call: the queue is emptied between their calls.
    int frames = 0;
    for (bool done = false; !done; ++frames) {
        render();
        ASSERT_TRUE(callStatic(kArrivals, "done", "()Z", nullptr, out, 'Z'));
        done = out.z == JNI_TRUE;
    }
    render(); // the calls made during the last frame
    dispatcher->removeDelegate(&recorder);

    // What each ticket was, from the Java side.
    ASSERT_TRUE(callStatic(kArrivals, "log", "()[Ljava/lang/String;", nullptr, out, 'L'));
    JNIEnv* env = JniHelper::getEnv();
    JniLocalRef<jobjectArray> logArray(env, static_cast<jobjectArray>(out.l));
    const jsize tickets = env->GetArrayLength(logArray.get());
    ASSERT_EQ(tickets, kThreads * kCalls);
    std::vector<char> kind(static_cast<size_t>(tickets));
    for (jsize t = 0; t < tickets; ++t) {
        JniLocalRef<jstring> entry(env, static_cast<jstring>(env->GetObjectArrayElement(logArray.get(), t)));
        std::istringstream in(JniHelper::jstring2string(env, entry.get()));
        in >> kind[static_cast<size_t>(t)];
    }

    // Every touch reached the game thread once, in ticket order, each thread's in its own order.
    ASSERT_EQ(recorder.seen.size(), static_cast<size_t>(kThreads * kCalls / 2));
    std::vector<int> lastSeq(kThreads, -1);
    int lastTicket = -1;
    for (const Seen& s : recorder.seen) {
        ASSERT_GE(s.thread, 0);
        ASSERT_LT(s.thread, kThreads);
        EXPECT_GT(s.ticket, lastTicket) << "ticket " << s.ticket << " applied after " << lastTicket;
        EXPECT_GT(s.seq, lastSeq[static_cast<size_t>(s.thread)]) << "thread " << s.thread;
        EXPECT_EQ(kind[static_cast<size_t>(s.ticket)], s.phase) << "ticket " << s.ticket;
        lastTicket = s.ticket;
        lastSeq[static_cast<size_t>(s.thread)] = s.seq;

        // The user id and the progress are those of the last such calls that arrived before it.
        int lastUser = -1, lastProgress = -1;
        for (int t = s.ticket - 1; t >= 0 && (lastUser < 0 || lastProgress < 0); --t) {
            if (lastUser < 0 && kind[static_cast<size_t>(t)] == 'U') lastUser = t;
            if (lastProgress < 0 && kind[static_cast<size_t>(t)] == 'P') lastProgress = t;
        }
        if (lastUser >= 0) {
            EXPECT_EQ(s.userId, "u" + std::to_string(lastUser)) << "at ticket " << s.ticket;
        }
        if (lastProgress >= 0) {
            EXPECT_EQ(s.progress, static_cast<float>(lastProgress) / 4096.0f) << "at ticket " << s.ticket;
        }
    }
    std::printf("%d calls from %d threads over %d frames\n", kThreads * kCalls, kThreads, frames);
}

// The host's storm (qm.host.Storm) must call every export the Java side calls on its own threads:
// every native of the activity, its edition classes and the cloud class, and the touch entries.
TEST(StormCoverage, TheStormCallsEveryExportOfTheJavaSidesOwnThreads) {
    JNIEnv* env = qmtest::Jvm::get().env();
    auto strings = [&](const char* className, const char* method, const char* signature, jstring arg) {
        std::vector<std::string> out;
        engine::JniMethodInfo info;
        if (!JniHelper::getStaticMethodInfo(info, className, method, signature)) return out;
        JniLocalRef<jclass> cls(info.env, info.classID);
        jobject result = arg ? info.env->CallStaticObjectMethod(cls.get(), info.methodID, arg)
                             : info.env->CallStaticObjectMethod(cls.get(), info.methodID);
        if (JniHelper::clearException(info.env, method) || !result) return out;
        if (info.env->IsInstanceOf(result, info.env->FindClass("java/lang/String"))) {
            out.push_back(JniHelper::jstring2string(env, static_cast<jstring>(result)));
        } else {
            auto array = static_cast<jobjectArray>(result);
            for (jsize i = 0; i < env->GetArrayLength(array); ++i) {
                JniLocalRef<jstring> item(env, static_cast<jstring>(env->GetObjectArrayElement(array, i)));
                out.push_back(JniHelper::jstring2string(env, item.get()));
            }
        }
        env->DeleteLocalRef(result);
        return out;
    };
    const std::vector<std::string> joined = strings("qm/host/Storm", "exportNames", "()Ljava/lang/String;", nullptr);
    ASSERT_EQ(joined.size(), 1u);
    std::set<std::string> storm;
    std::istringstream in(joined[0]);
    for (std::string name; std::getline(in, name, ',');) storm.insert(name);

    std::set<std::string> exports;
    const std::pair<const char*, const char*> classes[] = {{"qv.Fernhollow.Quillmarch", ""},
                                                           {"qv.QuillmarchEx.Quillmarch", "Ex."},
                                                           {"qv.Quillmarch.Quillmarch", ""},
                                                           {"com.qv.Fernhollow.Quillmarch", ""}};
    for (const auto& [cls, prefix] : classes) {
        JniLocalRef<jstring> name(env, JniHelper::newString(env, cls));
        for (const std::string& method :
             strings("qm/host/StandIn", "nativeMethods", "(Ljava/lang/String;)[Ljava/lang/String;", name.get())) {
            exports.insert(prefix + method.substr(0, method.find('|')));
        }
    }
    for (const char* touch : {"nativeTouchesBegin", "nativeTouchesEnd", "nativeTouchesMove", "nativeTouchesCancel"}) {
        exports.insert(touch);
    }
    EXPECT_EQ(storm, exports);
}

} // namespace
