// The JNI helper: thread attachment, method lookups with exception clearing, string conversion.
#include "engine/platform/JniHelper.h"

#include <pthread.h>

#include <atomic>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/JniLocalRef.h"
#include "platform/Utf16.h"

namespace engine {
namespace {

// The one VM pointer behind every getEnv call. It is atomic because any thread may read it while
// setJavaVM stores it, and until it is set getEnv returns null.
std::atomic<JavaVM*> g_vm{nullptr};

// Each thread's value under this key is the VM pointer if getEnv attached that thread, else null.
// pthreads skips the destructor for null values, so threads that Java attached itself are not
// detached by it.
pthread_key_t g_detachKey;
pthread_once_t g_detachKeyOnce = PTHREAD_ONCE_INIT;

// Runs when a thread that we attached ends: a thread must not end while still attached.
void detachAtThreadExit(void* vm) {
    static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

// Run through pthread_once, so that the whole process shares one key however many threads attach
// at the same time.
void makeDetachKey() {
    pthread_key_create(&g_detachKey, &detachAtThreadExit);
}

// Asks the Java object for its toString() text. Each early exit clears the exception its own
// failed call raised, so none of them leaves a new one pending.
std::string describeThrowable(JNIEnv* env, jthrowable error) {
    // Calls made here must not run with the exception still pending, so the caller clears first.
    JniLocalRef<jclass> objectClass(env, env->FindClass("java/lang/Object"));
    if (!objectClass) {
        env->ExceptionClear();
        return "(unknown)";
    }
    jmethodID toString = env->GetMethodID(objectClass.get(), "toString", "()Ljava/lang/String;");
    if (!toString) {
        env->ExceptionClear();
        return "(unknown)";
    }
    JniLocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(error, toString)));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "(exception while describing the exception)";
    }
    return JniHelper::jstring2string(env, text.get());
}

// Shared body of both public lookups. info is reset first, so a failed lookup never leaves values
// from an earlier one. On success classID is a local reference that the caller must release, as
// callStaticStringMethod does by wrapping it.
bool lookUp(JniMethodInfo& info, const char* className, const char* methodName, const char* signature,
            bool isStatic) {
    info = JniMethodInfo{};
    if (!className || !methodName || !signature) {
        log("JniHelper: lookup with a missing class, method or signature");
        return false;
    }
    JNIEnv* env = JniHelper::getEnv();
    if (!env) {
        log("JniHelper: no Java environment for %s.%s", className, methodName);
        return false;
    }
    JniLocalRef<jclass> cls(env, env->FindClass(className));
    // A failed lookup throws NoClassDefFoundError or NoSuchMethodError: cleared here, and the one
    // log line below says all it would.
    if (!cls) {
        env->ExceptionClear();
        log("JniHelper: class %s not found", className);
        return false;
    }
    // JNI keeps static and instance methods apart, so asking with the wrong kind fails even when
    // name and signature match.
    jmethodID method = isStatic ? env->GetStaticMethodID(cls.get(), methodName, signature)
                                : env->GetMethodID(cls.get(), methodName, signature);
    if (!method) {
        env->ExceptionClear();
        log("JniHelper: %s method %s.%s%s not found", isStatic ? "static" : "instance", className, methodName,
            signature);
        return false;
    }
    info.env = env;
    // release() gives up ownership, so the reference outlives cls and passes to the caller.
    info.classID = cls.release();
    info.methodID = method;
    return true;
}

} // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm.load();
}

// A JNIEnv is valid only on its own thread, so it is asked for on each call instead of being
// stored in a global.
JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    // JNI_OK means the thread is already attached, and its attachment is left to whoever made it.
    // Only JNI_EDETACHED leads to attaching; other states, such as an unsupported version, are
    // errors.
    jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED) {
        log("JniHelper: GetEnv failed (%d)", static_cast<int>(state));
        return nullptr;
    }
    pthread_once(&g_detachKeyOnce, &makeDetachKey);
#if defined(__ANDROID__)
    const jint attached = vm->AttachCurrentThread(&env, nullptr); // Android's jni.h takes JNIEnv**
#else
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (attached != JNI_OK || !env) {
        log("JniHelper: could not attach the thread to the Java VM");
        return nullptr;
    }
    // The non-null value is what makes detachAtThreadExit run for this thread, so it is set only
    // after a successful attach.
    pthread_setspecific(g_detachKey, vm);
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    return lookUp(info, className, methodName, signature, true);
}

bool JniHelper::getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature) {
    return lookUp(info, className, methodName, signature, false);
}

// Goes through UTF-16 because JNI's own UTF functions use a modified UTF-8, which writes
// characters above U+FFFF as two three-byte halves. A null argument, an empty string and a failed
// copy all give "".
std::string JniHelper::jstring2string(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    const jsize length = env->GetStringLength(text);
    if (length <= 0) return std::string();
    std::u16string units(static_cast<size_t>(length), u'\0');
    // GetStringRegion copies without pinning and needs no release call.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (clearException(env, "GetStringRegion")) return std::string();
    return utf::utf16ToUtf8(units);
}

std::string JniHelper::jstring2string(jstring text) {
    return jstring2string(getEnv(), text);
}

// NewString takes an explicit length and real UTF-16, so emoji and embedded NULs survive, unlike
// with NewStringUTF. The result is a local reference owned by the caller, or null with the
// exception already cleared.
jstring JniHelper::newString(JNIEnv* env, std::string_view utf8) {
    if (!env) return nullptr;
    const std::u16string units = utf::utf8ToUtf16(utf8);
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!result) clearException(env, "NewString");
    return result;
}

// Returns true when an exception was pending, which tells the caller to drop its result. The
// throwable is fetched before clearing, since clearing loses it, and described after, since
// describing makes further JNI calls.
bool JniHelper::clearException(JNIEnv* env, const char* context) {
    if (!env || !env->ExceptionCheck()) return false;
    JniLocalRef<jthrowable> error(env, env->ExceptionOccurred());
    env->ExceptionClear();
    log("JniHelper: Java exception in %s: %s", context ? context : "call", describeThrowable(env, error.get()).c_str());
    return true;
}

// Calls a static Java method that takes no arguments and returns a String. A failed lookup, an
// exception and a null result all come back as "", just like a truly empty string.
std::string JniHelper::callStaticStringMethod(const char* className, const char* methodName) {
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, "()Ljava/lang/String;")) return std::string();
    JniLocalRef<jclass> cls(info.env, info.classID);
    JniLocalRef<jstring> text(info.env, static_cast<jstring>(info.env->CallStaticObjectMethod(cls.get(), info.methodID)));
    // The exception check comes before the text is used, because a call that threw has no
    // meaningful result.
    if (clearException(info.env, methodName)) return std::string();
    return jstring2string(info.env, text.get());
}

} // namespace engine
