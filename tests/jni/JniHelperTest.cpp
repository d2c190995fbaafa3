// The engine's JNI helper on a real JVM: lookups, exception clearing, strings, threads, binding.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "JvmEnvironment.h"
#include "engine/base/Log.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/JniLocalRef.h"

using engine::JniHelper;
using engine::JniLocalRef;
using engine::JniMethodInfo;

namespace {

// Slash-separated path, the form JNI class lookup expects. The dotted spelling of the same class
// is one of the failing cases further down.
constexpr const char* kProbe = "qmtest/Probe";

// Atomic because ping writes them on a Java thread while the test thread reads them.
std::atomic<int> g_pinged{0};
std::atomic<bool> g_pingedOnMainThread{false};
// Plain, not atomic: SetUp writes it on the test thread before a test schedules a ping, and ping
// just compares against it.
std::thread::id g_mainThread;

} // namespace

// Natives of the probe class, found by bindNatives through their JNI names.
extern "C" JNIEXPORT void JNICALL Java_qmtest_Probe_ping(JNIEnv*, jclass, jint value) {
    // Compares thread ids, so the test can tell a call made from a Java thread from one made
    // directly on the thread that runs the tests.
    g_pingedOnMainThread = std::this_thread::get_id() == g_mainThread;
    g_pinged = value;
}

// Converts the text in both directions, so "hi" coming back as "echo:hi" shows that the argument
// and the result both crossed the boundary. The new string is a local reference handed back to
// Java as the return value, so it must not be deleted here.
extern "C" JNIEXPORT jstring JNICALL Java_qmtest_Probe_echo(JNIEnv* env, jclass, jstring text) {
    return JniHelper::newString(env, "echo:" + JniHelper::jstring2string(env, text));
}

namespace {

class JniHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_mainThread = std::this_thread::get_id();
        // The JVM has to exist before getEnv is asked for this thread's environment. A fatal
        // failure in SetUp makes gtest skip the test body.
        ASSERT_NE(qmtest::Jvm::get().vm(), nullptr);
        env = JniHelper::getEnv();
        ASSERT_NE(env, nullptr);
    }
    // All tests share this thread's environment, so an exception left pending by one would spill
    // into the next, where most JNI calls are not allowed until it is cleared.
    void TearDown() override { EXPECT_FALSE(env->ExceptionCheck()) << "a test left an exception pending"; }

    // Runs a static String-to-String method of the probe and returns its result as UTF-8. It uses
    // EXPECT rather than ASSERT because gtest's fatal assertions return without a value and so
    // cannot be used in a function that returns a string.
    std::string callString(const char* method, const std::string& arg) {
        JniMethodInfo info;
        EXPECT_TRUE(JniHelper::getStaticMethodInfo(info, kProbe, method, "(Ljava/lang/String;)Ljava/lang/String;"));
        // The lookup hands out a local class reference together with the method id. This thread
        // runs native code with no Java frame to return to, so local references would pile up
        // unless each gets an owner like this.
        JniLocalRef<jclass> cls(info.env, info.classID);
        JniLocalRef<jstring> in(env, JniHelper::newString(env, arg));
        JniLocalRef<jstring> out(env, static_cast<jstring>(env->CallStaticObjectMethod(cls.get(), info.methodID, in.get())));
        EXPECT_FALSE(env->ExceptionCheck());
        return JniHelper::jstring2string(env, out.get());
    }

    JNIEnv* env = nullptr;
};

// A static factory gives the object that the instance lookup then needs: "make" is found and
// called on the class, "add" is found by name and called on the object.
TEST_F(JniHelperTest, FindsStaticAndInstanceMethodsAndCallsThem) {
    JniMethodInfo make;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(make, kProbe, "make", "()Lqmtest/Probe;"));
    // The lookup fills in the environment of the calling thread, which here has to be the one the
    // fixture already holds.
    EXPECT_EQ(make.env, env);
    JniLocalRef<jclass> makeClass(env, make.classID);
    JniLocalRef<jobject> probe(env, env->CallStaticObjectMethod(makeClass.get(), make.methodID));
    ASSERT_FALSE(env->ExceptionCheck());
    ASSERT_TRUE(probe);

    JniMethodInfo add;
    ASSERT_TRUE(JniHelper::getMethodInfo(add, kProbe, "add", "(I)I"));
    JniLocalRef<jclass> addClass(env, add.classID);
    // The result goes into a local first and is compared after the exception check, because the
    // return value of a JNI call means nothing while an exception is pending.
    const jint sum = env->CallIntMethod(probe.get(), add.methodID, 2);
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(sum, 42);
}

// Each kind of failed lookup must look the same to the caller: false, both ids null, nothing
// pending and a log line naming what was missing.
TEST_F(JniHelperTest, FailedLookupsAreLoggedClearedAndReportedAsFalse) {
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
        bool isStatic;
        // A part of the expected log line, not the whole of it.
        const char* logged;
    };
    // The return type belongs to a JNI signature, so "make" asked for as ()V is not found although
    // a method of that name exists. Static and instance methods are looked up apart, so a right
    // name and signature still fail through the wrong call.
    const Case cases[] = {
        {"qmtest/NoSuchClass", "make", "()Lqmtest/Probe;", true, "class qmtest/NoSuchClass not found"},
        {kProbe, "noSuchMethod", "()V", true, "static method qmtest/Probe.noSuchMethod()V not found"},
        {kProbe, "make", "()V", true, "static method qmtest/Probe.make()V not found"},   // wrong signature
        {kProbe, "add", "(I)I", true, "static method qmtest/Probe.add(I)I not found"},    // instance, asked static
        {kProbe, "make", "()Lqmtest/Probe;", false, "instance method qmtest/Probe.make"}, // static, asked instance
        {"qmtest.Probe", "make", "()Lqmtest/Probe;", true, "not found"},                   // dotted path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.method + c.signature);
        // A new capture for each case, so a line logged for an earlier case cannot satisfy this
        // one.
        engine::LogCapture capture;
        JniMethodInfo info;
        // A dummy non-null id, never called through. It shows that a failing lookup really
        // overwrites the field with null instead of leaving it as it was.
        info.methodID = reinterpret_cast<jmethodID>(1);
        const bool found = c.isStatic ? JniHelper::getStaticMethodInfo(info, c.className, c.method, c.signature)
                                      : JniHelper::getMethodInfo(info, c.className, c.method, c.signature);
        EXPECT_FALSE(found);
        // Null even where the class exists and just the method is missing, so the caller has no
        // class reference to release after a false result.
        EXPECT_EQ(info.classID, nullptr);
        EXPECT_EQ(info.methodID, nullptr);
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_TRUE(capture.contains(c.logged)) << "log lines: " << capture.lines().size();
    }
}

TEST_F(JniHelperTest, ThrowingCallIsLoggedWithItsMessageAndCleared) {
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kProbe, "fail", "()V"));
    JniLocalRef<jclass> cls(env, info.classID);
    // Opened after the lookup, so it covers the call and the clearing alone.
    engine::LogCapture capture;
    env->CallStaticVoidMethod(cls.get(), info.methodID);
    // The text passed in becomes the label of the log line: "fail" gives "Java exception in fail:
    // ...". The result is true when an exception was pending and false when there was none, which
    // the last check confirms.
    EXPECT_TRUE(JniHelper::clearException(env, "fail"));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(capture.contains("Java exception in fail: java.lang.IllegalStateException: probe failure"));
    EXPECT_FALSE(JniHelper::clearException(env, "nothing pending"));
}

// JNI's own UTF functions use a modified UTF-8, in which a zero takes two bytes and a character
// outside the BMP is written as two encoded surrogates. These cases hold the helper to standard
// UTF-8 instead.
TEST_F(JniHelperTest, StringsSurviveTheRoundTripAsRealUtf8) {
    struct Case {
        std::string in;
        std::string out;
        // Counted by Java on its own string, so an error that the two conversions would cancel out
        // between them still shows.
        int codePoints;
    };
    // The input differs from the output just where the bytes are malformed. A truncated but so far
    // valid prefix becomes one U+FFFD, while in C0 AF neither byte can start a sequence, so each
    // becomes its own. ED A0 80 is replaced as a whole by one. The embedded-zero case passes its
    // length, since a plain literal would end at the zero.
    const Case cases[] = {
        {"", "", 0},
        {"Purchase completed.", "Purchase completed.", 19},
        {"caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87", "caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87", 7},
        {"\xf0\x9f\x90\xb8!", "\xf0\x9f\x90\xb8!", 2},              // outside the BMP: one code point
        {std::string("a\0b", 3), std::string("a\0b", 3), 3},       // embedded zero kept
        {"bad\xff", "bad\xef\xbf\xbd", 4},                          // invalid byte -> U+FFFD
        {"cut\xe4\xb8", "cut\xef\xbf\xbd", 4},                      // cut sequence -> one U+FFFD
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd", 2},                // overlong form rejected
        {"\xed\xa0\x80", "\xef\xbf\xbd", 1},                        // encoded surrogate rejected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(callString("identity", c.in), c.out);
        JniMethodInfo info;
        ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kProbe, "codePoints", "(Ljava/lang/String;)I"));
        JniLocalRef<jclass> cls(env, info.classID);
        JniLocalRef<jstring> in(env, JniHelper::newString(env, c.in));
        const jint counted = env->CallStaticIntMethod(cls.get(), info.methodID, in.get());
        ASSERT_FALSE(env->ExceptionCheck());
        EXPECT_EQ(counted, c.codePoints);
    }
}

TEST_F(JniHelperTest, NullAndLoneSurrogateStringsConvertSafely) {
    EXPECT_EQ(JniHelper::jstring2string(env, nullptr), "");
    // D800 is the first half of a surrogate pair and 'y' is no second half, so it stands alone. It
    // becomes the three bytes EF BF BD and both neighbours survive: three UTF-16 units in, five
    // bytes out.
    const jchar lone[] = {u'x', 0xD800, u'y'};
    JniLocalRef<jstring> text(env, env->NewString(lone, 3));
    EXPECT_EQ(JniHelper::jstring2string(env, text.get()), "x\xef\xbf\xbdy");
    // A static string method that returns null gives the empty text, as one that is missing does.
    EXPECT_EQ(JniHelper::callStaticStringMethod(kProbe, "nullText"), "");
    // Opened after the null case. The returned text is empty both times, so the log line is what
    // tells a missing method from a null result.
    engine::LogCapture capture;
    EXPECT_EQ(JniHelper::callStaticStringMethod(kProbe, "noSuchText"), "");
    EXPECT_TRUE(capture.contains("noSuchText"));
}

TEST_F(JniHelperTest, NativeThreadIsAttachedForItsLifeAndDetachedWhenItEnds) {
    JniMethodInfo count;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(count, kProbe, "threadCount", "()I"));
    JniLocalRef<jclass> cls(env, count.classID);
    // The baseline, taken while the test thread is already attached, so that the new thread
    // accounts for the whole difference.
    const jint before = env->CallStaticIntMethod(cls.get(), count.methodID);
    ASSERT_FALSE(env->ExceptionCheck());

    jint during = 0;
    std::string text;
    JNIEnv* threadEnv = nullptr;
    // A fatal assertion in here leaves the lambda, not the test. The join still runs, and "during"
    // then keeps its 0 and fails the comparison below.
    std::thread native([&] {
        threadEnv = JniHelper::getEnv();
        ASSERT_NE(threadEnv, nullptr);
        EXPECT_EQ(JniHelper::getEnv(), threadEnv); // attached once, then reused
        JniMethodInfo info;
        ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kProbe, "threadCount", "()I"));
        // Goes through the environment of this thread: a JNIEnv is valid only on the thread it
        // belongs to, so the fixture's env must not be used here.
        during = info.env->CallStaticIntMethod(info.classID, info.methodID);
        ASSERT_FALSE(info.env->ExceptionCheck());
        info.env->DeleteLocalRef(info.classID);
        text = JniHelper::callStaticStringMethod(JniHelper::kEngineHelperClass, "getCurrentLanguage");
    });
    // The join makes the values written by the thread readable here. It also has to come before
    // the second count, because the detach happens as the thread ends.
    native.join();
    EXPECT_NE(threadEnv, env);
    EXPECT_EQ(during, before + 1);
    EXPECT_FALSE(text.empty());
    const jint after = env->CallStaticIntMethod(cls.get(), count.methodID);
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(after, before);
}

TEST_F(JniHelperTest, ExportsAreBoundByTheirJniNames) {
    auto& jvm = qmtest::Jvm::get();
    const std::vector<std::string> unbound = jvm.bindNatives(kProbe);
    // bindNatives returns the declared natives it found no export for. Comparing the whole list
    // shows that this one name, and no other, was left over.
    EXPECT_EQ(unbound, std::vector<std::string>{"noSuchExport"});
    EXPECT_TRUE(jvm.isBound(kProbe, "echo"));
    EXPECT_FALSE(jvm.isBound(kProbe, "noSuchExport"));
    EXPECT_EQ(callString("callEcho", "hi"), "echo:hi");

    // Slashes and dots both become "_", so an underscore that is part of a name has to be escaped
    // as "_1": Recv_Data turns into Recv_1Data.
    EXPECT_EQ(qmtest::Jvm::jniShortName("qv/Fernhollow/Quillmarch", "BackBtn"), "Java_qv_Fernhollow_Quillmarch_BackBtn");
    EXPECT_EQ(qmtest::Jvm::jniShortName("com.qv.Fernhollow.Quillmarch", "Recv_Data"),
              "Java_com_qv_Fernhollow_Quillmarch_Recv_1Data");
    // The long form appends "__" and the parameter types without the return type. "[" becomes "_3"
    // and ";" becomes "_2", so (I[Ljava/lang/String;)V ends up as I_3Ljava_lang_String_2.
    EXPECT_EQ(qmtest::Jvm::jniLongName("a/B", "f", "(I[Ljava/lang/String;)V"), "Java_a_B_f__I_3Ljava_lang_String_2");
}

TEST_F(JniHelperTest, JavaThreadReachesAnExport) {
    auto& jvm = qmtest::Jvm::get();
    // Bound here as well, so that this test does not depend on another one having run first.
    jvm.bindNatives(kProbe);
    g_pinged = 0;
    // Arguments travel as text and are converted to the parameter type of the method: "42" arrives
    // as the jint 42. Text that does not convert is refused at once, as the last checks show.
    ASSERT_TRUE(jvm.invokeLater(kProbe, "ping", std::chrono::milliseconds(5), {"42"}));
    ASSERT_TRUE(jvm.awaitIdle());
    EXPECT_EQ(g_pinged.load(), 42);
    EXPECT_FALSE(g_pingedOnMainThread.load());

    // A native with no function behind it is recorded by the stand-in, not fatal to the JVM.
    jvm.reset();
    // Accepted although nothing is bound, because the method is declared. The missing function
    // shows up when the call is made, whereas an undeclared name such as "nothing" is refused up
    // front.
    ASSERT_TRUE(jvm.invokeLater(kProbe, "noSuchExport", std::chrono::milliseconds(0)));
    ASSERT_TRUE(jvm.awaitIdle());
    EXPECT_EQ(jvm.calls(), std::vector<std::string>{"unbound export: qmtest.Probe.noSuchExport"});
    EXPECT_FALSE(jvm.invokeLater(kProbe, "ping", std::chrono::milliseconds(0), {"not a number"}));
    EXPECT_FALSE(jvm.invokeLater(kProbe, "nothing", std::chrono::milliseconds(0)));
}

} // namespace
