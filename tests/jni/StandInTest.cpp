// The stand-in Java side answers as a store, an ad network and a cloud would, from a Java thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "JvmEnvironment.h"
#include "engine/platform/Application.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/JniLocalRef.h"

using engine::JniHelper;
using engine::JniLocalRef;
using engine::JniMethodInfo;

namespace {

// The two paths differ by the leading "com/". Requests and most results go through the first, the
// cloud results through the second, and a native can be bound only on the class that declares it.
constexpr const char* kActivity = "qv/Fernhollow/Quillmarch";
constexpr const char* kCloud = "com/qv/Fernhollow/Quillmarch";

// What the test doubles of the exports received, in arrival order.
std::mutex g_mutex;
std::vector<std::string> g_reports;
// Set when a double runs on the thread that made the request. Guarded by g_mutex like the list.
bool g_reportedOnCallingThread = false;
std::thread::id g_callingThread;

// One lock covers the thread check and the append, since the doubles run on a Java thread while
// the test reads the list on its own.
void report(std::string what) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (std::this_thread::get_id() == g_callingThread) g_reportedOnCallingThread = true;
    g_reports.push_back(std::move(what));
}

// Java passes the receipt, the signature and then the product, while the report puts the product
// first. All three are strings, so a mix-up of the order would compile and show just in the
// reported text.
void onCashResult(JNIEnv* env, jclass, jstring receipt, jstring signature, jstring productId) {
    report("cash " + JniHelper::jstring2string(env, productId) + " receipt=" + JniHelper::jstring2string(env, receipt) +
           " signature=" + JniHelper::jstring2string(env, signature));
}
// The doubles without arguments report one fixed word. Like the others they take a jclass, as
// natives of static methods do.
void onInapFail(JNIEnv*, jclass) { report("fail"); }
void onGoLoading(JNIEnv*, jclass) { report("loading"); }
void onAdsEnd(JNIEnv*, jclass) { report("adsEnd"); }
void onReward(JNIEnv*, jclass) { report("reward"); }
void onCanceled(JNIEnv*, jclass) { report("canceled"); }
void onSaveResult(JNIEnv*, jclass, jint result) { report("saved " + std::to_string(result)); }
void onLoadResult(JNIEnv* env, jclass, jint result, jbyteArray data) {
    // -1 stands for a null array and 0 for an empty one. Both are reported as "[]", and no array
    // call is made on null.
    const jsize size = data ? env->GetArrayLength(data) : -1;
    std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
    // Copies the bytes out, so no array elements stay pinned and nothing has to be released.
    if (size > 0) env->GetByteArrayRegion(data, 0, size, reinterpret_cast<jbyte*>(bytes.data()));
    report("loaded " + std::to_string(result) + " [" + bytes + "]");
}

// Calls a method of the activity the way the game does: getActivity, then the method on it.
template <typename... Args>
void callActivity(const char* method, const char* signature, Args... args) {
    // The fatal assertions in this helper leave the helper and not the test that called it. The
    // test is still marked as failed but runs on.
    JniMethodInfo get;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(get, kActivity, "getActivity", "()Ljava/lang/Object;"));
    JniLocalRef<jclass> getClass(get.env, get.classID);
    JniLocalRef<jobject> activity(get.env, get.env->CallStaticObjectMethod(getClass.get(), get.methodID));
    ASSERT_FALSE(get.env->ExceptionCheck());
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getMethodInfo(info, kActivity, method, signature));
    JniLocalRef<jclass> cls(info.env, info.classID);
    // The arguments pass through C varargs, which convert nothing to the Java signature. Callers
    // have to hand over the exact JNI type, hence the cast to jint at the purchase call.
    info.env->CallVoidMethod(activity.get(), info.methodID, args...);
    EXPECT_FALSE(JniHelper::clearException(info.env, method));
}

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& jvm = qmtest::Jvm::get();
        // The JVM is one object shared by all tests of the process. The reset comes before the
        // settings below, so that it cannot undo them.
        jvm.reset();
        // The natives are bound once per process. Later tests rely on the bindings outliving
        // reset().
        static bool bound = false;
        if (!bound) {
            bound = true;
            const char* strings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
            // The cast hides the function type from the compiler, so the signature text and the
            // parameters of the double have to be kept in step by hand.
            ASSERT_TRUE(jvm.bindNative(kActivity, "CashResultCallFuntion", strings, reinterpret_cast<void*>(&onCashResult)));
            ASSERT_TRUE(jvm.bindNative(kActivity, "ReturnInapFail", "()V", reinterpret_cast<void*>(&onInapFail)));
            ASSERT_TRUE(jvm.bindNative(kActivity, "GoLoading", "()V", reinterpret_cast<void*>(&onGoLoading)));
            ASSERT_TRUE(jvm.bindNative(kActivity, "AdsEnd", "()V", reinterpret_cast<void*>(&onAdsEnd)));
            ASSERT_TRUE(jvm.bindNative(kActivity, "setRewardedVideoAdReward", "()V", reinterpret_cast<void*>(&onReward)));
            ASSERT_TRUE(jvm.bindNative("qv/Quillmarch/Quillmarch", "setRewardedCanceled", "()V",
                                       reinterpret_cast<void*>(&onCanceled)));
            ASSERT_TRUE(jvm.bindNative(kCloud, "SuccessSaveGameData", "(I)V", reinterpret_cast<void*>(&onSaveResult)));
            ASSERT_TRUE(jvm.bindNative(kCloud, "SuccessLoadGameData", "(I[B)V", reinterpret_cast<void*>(&onLoadResult)));
        }
        // One millisecond each: the answers still come later and from another thread, but the
        // tests hardly wait.
        for (const char* delay : {"purchaseDelayMs", "adDelayMs", "videoDelayMs", "cloudDelayMs"}) jvm.set(delay, "1");
        // The process id and the test name keep test processes running side by side out of each
        // other's folders. Anything left by an earlier process with the same id is removed first.
        dataDir = std::filesystem::temp_directory_path() / ("standin-" + std::to_string(::getpid()) + "-" +
                                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        jvm.set("dataDir", dataDir.string());
        // Held to the end of SetUp, so the list, the flag and the thread id change together.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_reports.clear();
        g_reportedOnCallingThread = false;
        g_callingThread = std::this_thread::get_id();
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    // Waits for the Java side to finish, then returns a copy of what has arrived since the list
    // was last cleared. It does not clear the list, so later calls in a test see the earlier
    // reports too.
    std::vector<std::string> reports() {
        // Has to come before the lock: a double needs g_mutex to report, so waiting while holding
        // it would block the very call being waited for.
        EXPECT_TRUE(qmtest::Jvm::get().awaitIdle());
        std::lock_guard<std::mutex> lock(g_mutex);
        EXPECT_FALSE(g_reportedOnCallingThread) << "an export was called on the requesting thread";
        return g_reports;
    }

    std::filesystem::path dataDir;
};

TEST_F(StandInTest, StoreNumberVersionLanguageAndCountryComeFromTheScript) {
    auto& jvm = qmtest::Jvm::get();
    jvm.set("storeNum", "21");
    jvm.set("version", "2.5.1");
    jvm.set("language", "zh");
    jvm.set("country", "CN");
    JniMethodInfo get;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(get, kActivity, "getActivity", "()Ljava/lang/Object;"));
    JNIEnv* env = get.env;
    JniLocalRef<jclass> cls(env, get.classID);
    JniLocalRef<jobject> activity(env, env->CallStaticObjectMethod(cls.get(), get.methodID));
    ASSERT_FALSE(env->ExceptionCheck());
    JniMethodInfo num;
    ASSERT_TRUE(JniHelper::getMethodInfo(num, kActivity, "requestGetStoreNum", "()I"));
    JniLocalRef<jclass> numClass(env, num.classID);
    const jint storeNum = env->CallIntMethod(activity.get(), num.methodID);
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(storeNum, 21);
    JniMethodInfo version;
    ASSERT_TRUE(JniHelper::getMethodInfo(version, kActivity, "requestGetVersion", "()Ljava/lang/String;"));
    JniLocalRef<jclass> versionClass(env, version.classID);
    JniLocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(activity.get(), version.methodID)));
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(JniHelper::jstring2string(env, text.get()), "2.5.1");
    // Goes through the engine's own function, which must ask Java exactly once for the call list
    // below to match.
    EXPECT_EQ(engine::Application::getCurrentLanguageCode(), "zh");
    EXPECT_EQ(JniHelper::callStaticStringMethod(JniHelper::kEngineHelperClass, "getCurrentCountry"), "CN");
    // The list holds the requests in the order they were made. The getActivity call does not
    // appear in it.
    EXPECT_EQ(jvm.calls(), (std::vector<std::string>{"requestGetStoreNum()", "requestGetVersion()",
                                                     "getCurrentLanguage()", "getCurrentCountry()"}));
}

// Each round sends one code and waits for two reports: the loading overlay, then the result. A
// scripted success still ends in "fail" for code 9, because there is no product to deliver.
TEST_F(StandInTest, PurchaseCompletesOrFailsLaterFromAJavaThread) {
    struct Case {
        int codePlusOne;
        const char* outcome;
        const char* reported;
    };
    const Case cases[] = {
        {5, "success", "cash broccoli99"},   // leftmost broccoli cell
        {1, "success", "cash broccoli499"},
        {4, "success", "cash broccoli9999"},
        {11, "success", "cash dna499"},
        {15, "success", "cash dna099"},      // leftmost DNA cell
        {3, "fail", "fail"},
        {9, "success", "fail"},              // no shop cell has this code
    };
    auto& jvm = qmtest::Jvm::get();
    // The line break checks that a receipt of several lines arrives unchanged.
    jvm.set("receipt", "line1\nline2");
    jvm.set("signature", "sig");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePlusOne);
        {
            // The inner block releases the lock before the purchase starts, since the Java thread
            // needs it to report. Clearing here is what allows exactly two reports to be expected
            // per round.
            std::lock_guard<std::mutex> lock(g_mutex);
            g_reports.clear();
        }
        jvm.set("purchase", c.outcome);
        callActivity("JNISendCashBuy", "(I)V", static_cast<jint>(c.codePlusOne));
        // The overlay is asked for from a Java thread before the answer comes.
        const auto got = reports();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0], "loading");
        // Compared as std::string, because == on two char pointers would compare addresses and not
        // text.
        if (std::string(c.reported) == "fail") {
            EXPECT_EQ(got[1], "fail");
        } else {
            EXPECT_EQ(got[1], std::string(c.reported) + " receipt=line1\nline2 signature=sig");
        }
        // Only the last entry is checked, as the call list keeps growing over the rounds.
        EXPECT_EQ(jvm.calls().back(), "JNISendCashBuy(" + std::to_string(c.codePlusOne) + ")");
    }
}

TEST_F(StandInTest, PendingPurchasesArriveInTheStoresOrder) {
    auto& jvm = qmtest::Jvm::get();
    // The blank after the first comma is deliberate: the names must come out trimmed and in the
    // order listed.
    jvm.set("pendingPurchases", "dna999, broccoli99,dna099");
    jvm.set("receipt", "r");
    jvm.set("signature", "s");
    callActivity("requestPurchasesAsyncFunc", "()V");
    EXPECT_EQ(reports(), (std::vector<std::string>{"cash dna999 receipt=r signature=s", "cash broccoli99 receipt=r signature=s",
                                                   "cash dna099 receipt=r signature=s"}));

    jvm.set("pendingPurchases", "");
    callActivity("requestPurchasesAsyncFunc", "()V");
    // Still the three reports from before: an empty list of purchases produces no report at all,
    // not even a failure.
    EXPECT_EQ(reports().size(), 3u);
}

TEST_F(StandInTest, InterstitialEndsAndRewardedVideoRewardsOrCancels) {
    auto& jvm = qmtest::Jvm::get();
    callActivity("JniStartAds", "()V");
    EXPECT_EQ(reports(), std::vector<std::string>{"adsEnd"});
    // "video" has not been set at this point, so this is the default outcome, a reward.
    callActivity("RequestRewardedVideoAdShowFunc", "()V");
    EXPECT_EQ(reports().back(), "reward");
    jvm.set("video", "cancel");
    callActivity("RequestRewardedVideoAdShowFunc", "()V");
    EXPECT_EQ(reports().back(), "canceled");
    // Showing and hiding the ad view are just recorded. They show up in the call list below.
    callActivity("JniStartAdView", "()V");
    callActivity("JniEndAdView", "()V");
    EXPECT_EQ(jvm.calls(), (std::vector<std::string>{"JniStartAds()", "RequestRewardedVideoAdShowFunc()",
                                                     "RequestRewardedVideoAdShowFunc()", "JniStartAdView()",
                                                     "JniEndAdView()"}));
}

TEST_F(StandInTest, CloudKeepsTheSavedBlobInTheDataFolderAndLoadsItBack) {
    JNIEnv* env = JniHelper::getEnv();
    // Asked before anything is saved, in a folder that SetUp has just created empty.
    callActivity("JNIGoogleLoad", "()V");
    // No kept blob is a failed restore (2): 0 would mean no answer yet.
    EXPECT_EQ(reports(), std::vector<std::string>{"loaded 2 []"});

    // Three raw bytes and the five letters of "saved" make 8. The length is given because the
    // second byte is zero and would otherwise end the string.
    const std::string blob("\x01\x00\x02saved", 8);
    JniLocalRef<jbyteArray> array(env, env->NewByteArray(static_cast<jsize>(blob.size())));
    env->SetByteArrayRegion(array.get(), 0, static_cast<jsize>(blob.size()), reinterpret_cast<const jbyte*>(blob.data()));
    callActivity("JNIGoogleSave", "([B)V", array.get());
    EXPECT_EQ(reports().back(), "saved 1");
    // Read after reports() has waited, so the write is finished. The file must hold the bare blob,
    // with no header and no text conversion.
    std::ifstream file(dataDir / "cloud_save.bin", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), blob);

    callActivity("JNIGoogleLoad", "()V");
    EXPECT_EQ(reports().back(), "loaded 1 [" + blob + "]");

    // A data folder that cannot be written reports failure and keeps nothing half-written.
    qmtest::Jvm::get().set("dataDir", (dataDir / "missing").string());
    callActivity("JNIGoogleSave", "([B)V", array.get());
    EXPECT_EQ(reports().back(), "saved 0");
}

TEST_F(StandInTest, QuitRequestIsRecordedUntilReset) {
    auto& jvm = qmtest::Jvm::get();
    EXPECT_FALSE(jvm.quitRequested());
    // The request is just noted and the process keeps running, so the test can go on and see the
    // flag and the call list cleared by reset().
    callActivity("JNIPushBackBtn", "()V");
    EXPECT_TRUE(jvm.quitRequested());
    jvm.reset();
    EXPECT_FALSE(jvm.quitRequested());
    EXPECT_TRUE(jvm.calls().empty());
}

} // namespace
