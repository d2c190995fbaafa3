// Starting the JVM through dlopen (so a missing JDK is a clear message, not a loader error) and the
// calls the device's Java side would make into the library.
#include "JavaSide.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/JniHelper.h"

namespace host {
namespace {

constexpr const char* kRenderer = "qm/engine/EngineRenderer";
constexpr const char* kHelper = "qm/engine/EngineHelper";
constexpr const char* kStandIn = "qm/host/StandIn";
constexpr const char* kStorm = "qm/host/Storm";

// Calls toString through Object's method ID; the call dispatches virtually, so the exception's own
// class and message come back. No exception may be pending on entry, which is why check clears it
// first. The fallback text is returned when the call throws or gives null.
std::string describe(JNIEnv* env, jthrowable error) {
    jclass object = env->FindClass("java/lang/Object");
    jmethodID toString = object ? env->GetMethodID(object, "toString", "()Ljava/lang/String;") : nullptr;
    std::string text = "(unknown Java exception)";
    if (toString) {
        auto js = static_cast<jstring>(env->CallObjectMethod(error, toString));
        if (!env->ExceptionCheck() && js) {
            const char* chars = env->GetStringUTFChars(js, nullptr);
            if (chars) {
                text = chars;
                env->ReleaseStringUTFChars(js, chars);
            }
        }
        // toString can itself throw. That second exception is dropped here so it can't leak into
        // the next JNI call.
        env->ExceptionClear();
        if (js) env->DeleteLocalRef(js);
    }
    if (object) env->DeleteLocalRef(object);
    return text;
}

} // namespace

bool JavaSide::start(const std::string& classPath, std::string& error) {
    std::vector<std::string> candidates;
    // A set but empty variable counts as unset. When this one has a value, JAVA_HOME and the
    // built-in path are not tried even if it fails to load.
    if (const char* exact = std::getenv("QM_JVM_LIBRARY"); exact && *exact) {
        candidates.push_back(exact); // this one and no other
    } else {
        if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
            candidates.push_back(std::string(home) + "/lib/server/libjvm.so");
        }
        // Also serves as a fallback: when JAVA_HOME names a directory without a loadable libjvm,
        // the loop below goes on to this path.
        candidates.push_back(QM_JVM_LIBRARY);
    }
    void* jvm = nullptr;
    std::string tried;
    for (const std::string& path : candidates) {
        // RTLD_NOW makes unresolved symbols fail here, where the next candidate can still be
        // tried, rather than at a later call. RTLD_GLOBAL lets libraries loaded afterwards resolve
        // against the VM's symbols. The handle stays open because the VM runs from this code.
        jvm = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (jvm) break;
        tried += (tried.empty() ? "" : ", ") + path;
    }
    if (!jvm) {
        error = "no Java VM found (tried " + tried + "); install openjdk-17-jdk-headless or set JAVA_HOME";
        return false;
    }
    using Create = jint (*)(JavaVM**, void**, void*);
    // Looked up by name so that the host has no link-time need for libjvm. The Create type must
    // match the JNI signature exactly, as the cast hides any mismatch.
    auto create = reinterpret_cast<Create>(dlsym(jvm, "JNI_CreateJavaVM"));
    if (!create) {
        error = "the Java VM library has no JNI_CreateJavaVM";
        return false;
    }
    std::vector<std::string> words = {"-Djava.class.path=" + classPath, "-Djava.awt.headless=true",
                                      // The stand-in's live objects fit in a few MB; a larger heap only
                                      // lets garbage (a bot view string a frame) pile up before the
                                      // collector runs, so a long run's resident size kept growing.
                                      "-Xmx64m",
                                      // The young generation would take a third of that (21 MB), and
                                      // the bot's view strings touch its pages one by one until the
                                      // first collection: a campaign's resident size crept up by 18 MB
                                      // over 150,000 frames. A small one is touched whole at once.
                                      "-Xmn4m",
                                      // The stand-in needs little: the serial collector starts fastest
                                      // and keeps no extra GC threads.
                                      "-XX:+UseSerialGC",
                                      // Its few calls a frame run as well interpreted: no compiler
                                      // threads or code cache (about 4 MB resident).
                                      "-Xint",
                                      // The shared class archive maps 11 MB of classes the stand-in
                                      // never uses; loading its few classes costs less (about 5 MB).
                                      "-Xshare:off"};
    // QM_JVM_OPTIONS adds options of its own (words split at spaces), after ours so they win.
    if (const char* more = std::getenv("QM_JVM_OPTIONS"); more && *more) {
        std::string text = more;
        for (std::size_t at = 0; at < text.size();) {
            // A search that finds no space gives npos, which min turns into the text's length, so
            // the last word is taken too. With "-Xint  -Da=1" the words are 0 to 5 and 7 to 12;
            // the second space gives an empty word at 6, which the next line skips.
            const std::size_t end = std::min(text.find(' ', at), text.size());
            if (end > at) words.push_back(text.substr(at, end - at));
            at = end + 1;
        }
    }
    std::vector<JavaVMOption> options(words.size());
    // Each option points into its string in words, so words must not grow or change between here
    // and the create call.
    for (std::size_t i = 0; i < words.size(); ++i) options[i] = JavaVMOption{words[i].data(), nullptr};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM doesn't know makes creation fail instead of being ignored, so a typing
    // mistake in QM_JVM_OPTIONS ends in "the Java VM did not start".
    args.ignoreUnrecognized = JNI_FALSE;
    if (create(&m_vm, reinterpret_cast<void**>(&m_env), &args) != JNI_OK) {
        error = "the Java VM did not start";
        return false;
    }
    // A wrong class path doesn't stop the VM from starting, so one class is looked up now to
    // report the problem here and not at the first call.
    jclass standIn = m_env->FindClass(kStandIn);
    if (!standIn) {
        m_env->ExceptionClear();
        error = "the stand-in Java classes are not in " + classPath;
        return false;
    }
    m_env->DeleteLocalRef(standIn);
    return true;
}

// Call this after each JNI step that can throw: further calls with an exception pending are mostly
// not allowed. The exception is fetched before it is cleared, since clearing loses it, and
// described only afterwards. A success leaves the last error as it was, so that text means
// something only after a failure.
bool JavaSide::check(const char* what) {
    if (!m_env->ExceptionCheck()) return true;
    jthrowable error = m_env->ExceptionOccurred();
    m_env->ExceptionClear();
    m_lastError = std::string(what) + ": " + describe(m_env, error);
    m_env->DeleteLocalRef(error);
    return false;
}

// Handles static methods that return void. The variadic arguments reach JNI unchecked, so they
// must fit the signature: F takes a jdouble because C++ promotes float to double in such calls,
// and J needs a full jlong. A class or method that isn't found returns false before any argument
// is read.
bool JavaSide::callStatic(const char* className, const char* method, const char* signature, ...) {
    jclass cls = m_env->FindClass(className);
    if (!check(className) || !cls) return false;
    jmethodID id = m_env->GetStaticMethodID(cls, method, signature);
    if (!check(method) || !id) {
        m_env->DeleteLocalRef(cls);
        return false;
    }
    va_list args;
    va_start(args, signature);
    m_env->CallStaticVoidMethodV(cls, id, args);
    va_end(args);
    const bool ok = check(method);
    // This thread is not inside a call from Java, so no returning frame frees local references.
    // Without the deletes here and in the other methods they would pile up for the whole run.
    m_env->DeleteLocalRef(cls);
    return ok;
}

// Until this succeeds, the library's native methods throw UnsatisfiedLinkError when called, which
// callStatic reports as false.
bool JavaSide::loadLibrary(const std::string& path, std::string& error) {
    jstring text = engine::JniHelper::newString(m_env, path);
    const bool ok = callStatic(kStandIn, "loadLibrary", "(Ljava/lang/String;)V", text);
    m_env->DeleteLocalRef(text);
    if (!ok) error = "the game library did not load: " + m_lastError;
    return ok;
}

// The result is not passed on; a failure shows only in lastError.
void JavaSide::setStandIn(const std::string& key, const std::string& value) {
    jstring k = engine::JniHelper::newString(m_env, key);
    jstring v = engine::JniHelper::newString(m_env, value);
    callStatic(kStandIn, "set", "(Ljava/lang/String;Ljava/lang/String;)V", k, v);
    m_env->DeleteLocalRef(k);
    m_env->DeleteLocalRef(v);
}

bool JavaSide::callJavaLater(const std::string& dottedClass, const std::string& method,
                             const std::vector<std::string>& args) {
    jclass stringClass = m_env->FindClass("java/lang/String");
    if (!check("String") || !stringClass) return false;
    jobjectArray array = m_env->NewObjectArray(static_cast<jsize>(args.size()), stringClass, nullptr);
    m_env->DeleteLocalRef(stringClass);
    if (!check("call arguments") || !array) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        jstring word = engine::JniHelper::newString(m_env, args[i]);
        m_env->SetObjectArrayElement(array, static_cast<jsize>(i), word);
        // The array holds its own reference, so each word's local one can go at once and a long
        // list doesn't fill the local reference table.
        m_env->DeleteLocalRef(word);
    }
    jstring cls = engine::JniHelper::newString(m_env, dottedClass);
    jstring name = engine::JniHelper::newString(m_env, method);
    bool found = false;
    jclass standIn = m_env->FindClass(kStandIn);
    if (check("StandIn") && standIn) {
        jmethodID id = m_env->GetStaticMethodID(standIn, "invokeLater",
                                                "(Ljava/lang/String;Ljava/lang/String;I[Ljava/lang/String;)Z");
        if (check("invokeLater") && id) {
            found = m_env->CallStaticBooleanMethod(standIn, id, cls, name, static_cast<jint>(0), array) == JNI_TRUE;
            // check stands on the left so that it runs, and clears the exception, even when found
            // is already false. The value from a call that threw must not be used.
            found = check("invokeLater") && found;
        }
        m_env->DeleteLocalRef(standIn);
    }
    m_env->DeleteLocalRef(cls);
    m_env->DeleteLocalRef(name);
    m_env->DeleteLocalRef(array);
    return found;
}

void JavaSide::setEcho(bool on) {
    callStatic(kStandIn, "setEcho", "(Z)V", static_cast<jboolean>(on ? JNI_TRUE : JNI_FALSE));
}

bool JavaSide::quitRequested() {
    jclass cls = m_env->FindClass(kStandIn);
    if (!check("StandIn") || !cls) return false;
    jmethodID id = m_env->GetStaticMethodID(cls, "quitRequested", "()Z");
    const bool quit = id && m_env->CallStaticBooleanMethod(cls, id) == JNI_TRUE;
    // Called for its clearing effect: a failed lookup or call leaves an exception pending, and the
    // answer is then false.
    check("quitRequested");
    m_env->DeleteLocalRef(cls);
    return quit;
}

bool JavaSide::setPaths(const std::string& assets, const std::string& data) {
    jstring a = engine::JniHelper::newString(m_env, assets);
    jstring d = engine::JniHelper::newString(m_env, data);
    const bool ok = callStatic(kHelper, "nativeSetPaths", "(Ljava/lang/String;Ljava/lang/String;)V", a, d);
    m_env->DeleteLocalRef(a);
    m_env->DeleteLocalRef(d);
    return ok;
}

bool JavaSide::setFallbackFonts(const std::vector<std::string>& faces) {
    std::string lines;
    // Each face ends with a newline, the last one included, so two faces give two terminated lines
    // in one string.
    for (const std::string& face : faces) lines += face + "\n";
    jstring text = engine::JniHelper::newString(m_env, lines);
    const bool ok = callStatic(kHelper, "nativeSetFallbackFonts", "(Ljava/lang/String;)V", text);
    m_env->DeleteLocalRef(text);
    return ok;
}

bool JavaSide::setFixedFrameTime(float seconds) {
    // The signature says F, yet the value travels as a double, as a float does in any variadic
    // call.
    return callStatic(kRenderer, "nativeSetFixedFrameTime", "(F)V", static_cast<jdouble>(seconds));
}

bool JavaSide::setRandomSeed(unsigned long long seed) {
    // Java has no unsigned long, so the same 64 bits are passed as signed: a seed of
    // 18446744073709551615 arrives as -1.
    return callStatic(kRenderer, "nativeSetRandomSeed", "(J)V", static_cast<jlong>(seed));
}

bool JavaSide::setClock(long long secondsSince1970) {
    return callStatic(kRenderer, "nativeSetClock", "(J)V", static_cast<jlong>(secondsSince1970));
}

void JavaSide::useFrameClock(bool on) {
    callStatic(kStandIn, "useFrameClock", "(Z)V", static_cast<jboolean>(on ? JNI_TRUE : JNI_FALSE));
}

void JavaSide::advanceFrameClock(long long micros) {
    callStatic(kStandIn, "advanceFrameClock", "(J)V", static_cast<jlong>(micros));
}

// False covers both a call that threw and a clock that answered it had not settled; only the first
// sets lastError.
bool JavaSide::settleFrameClock() {
    jclass cls = m_env->FindClass(kStandIn);
    if (!check("StandIn") || !cls) return false;
    jmethodID id = m_env->GetStaticMethodID(cls, "settleFrameClock", "(J)Z");
    const bool settled = id && m_env->CallStaticBooleanMethod(cls, id, static_cast<jlong>(60000)) == JNI_TRUE;
    const bool ok = check("settleFrameClock") && settled;
    m_env->DeleteLocalRef(cls);
    return ok;
}

bool JavaSide::surfaceCreated(int width, int height) {
    return callStatic(kRenderer, "nativeInit", "(II)V", static_cast<jint>(width), static_cast<jint>(height));
}

bool JavaSide::drawFrame() {
    return callStatic(kRenderer, "nativeRender", "()V");
}

bool JavaSide::setDrawing(bool drawing) {
    return callStatic(kRenderer, "nativeSetDrawing", "(Z)V", static_cast<jboolean>(drawing ? JNI_TRUE : JNI_FALSE));
}

bool JavaSide::touchBegin(int id, float x, float y) {
    return callStatic(kRenderer, "nativeTouchesBegin", "(IFF)V", static_cast<jint>(id), static_cast<jdouble>(x),
                      static_cast<jdouble>(y));
}

bool JavaSide::touchEnd(int id, float x, float y) {
    return callStatic(kRenderer, "nativeTouchesEnd", "(IFF)V", static_cast<jint>(id), static_cast<jdouble>(x),
                      static_cast<jdouble>(y));
}

// Move and cancel take parallel arrays, one entry per finger, unlike begin and end, which take
// plain values. One finger is sent per call here, so each array has length 1, and the method name
// picks the entry.
bool JavaSide::touchArrays(const char* method, int id, float x, float y) {
    jintArray ids = m_env->NewIntArray(1);
    jfloatArray xs = m_env->NewFloatArray(1);
    jfloatArray ys = m_env->NewFloatArray(1);
    const jint i = id;
    m_env->SetIntArrayRegion(ids, 0, 1, &i);
    m_env->SetFloatArrayRegion(xs, 0, 1, &x);
    m_env->SetFloatArrayRegion(ys, 0, 1, &y);
    const bool ok = callStatic(kRenderer, method, "([I[F[F)V", ids, xs, ys);
    m_env->DeleteLocalRef(ids);
    m_env->DeleteLocalRef(xs);
    m_env->DeleteLocalRef(ys);
    return ok;
}

bool JavaSide::touchMove(int id, float x, float y) {
    return touchArrays("nativeTouchesMove", id, x, y);
}

bool JavaSide::touchCancel(int id, float x, float y) {
    return touchArrays("nativeTouchesCancel", id, x, y);
}

bool JavaSide::pause() {
    return callStatic(kRenderer, "nativeOnPause", "()V");
}

bool JavaSide::resume() {
    return callStatic(kRenderer, "nativeOnResume", "()V");
}

bool JavaSide::cloudSave() {
    return callStatic(kRenderer, "nativeCloudSave", "()V");
}

// Goes through invokeLater with an empty argument array, so the export runs on a Java thread and
// may still be running when this returns.
bool JavaSide::backKey() {
    jstring cls = engine::JniHelper::newString(m_env, "qv.Fernhollow.Quillmarch");
    jstring method = engine::JniHelper::newString(m_env, "BackBtn");
    jclass stringClass = m_env->FindClass("java/lang/String");
    jobjectArray none = m_env->NewObjectArray(0, stringClass, nullptr);
    jclass standIn = m_env->FindClass(kStandIn);
    jmethodID later = m_env->GetStaticMethodID(standIn, "invokeLater",
                                               "(Ljava/lang/String;Ljava/lang/String;I[Ljava/lang/String;)Z");
    const bool started = m_env->CallStaticBooleanMethod(standIn, later, cls, method, static_cast<jint>(0), none) == JNI_TRUE;
    const bool ok = check("BackBtn") && started;
    // The casts give the list one element type, since jstring, jclass and jobjectArray are
    // distinct pointer types in C++.
    for (jobject ref : {static_cast<jobject>(cls), static_cast<jobject>(method), static_cast<jobject>(stringClass),
                        static_cast<jobject>(none), static_cast<jobject>(standIn)}) {
        m_env->DeleteLocalRef(ref);
    }
    return ok;
}

bool JavaSide::screenNames(std::string& names) {
    jclass cls = m_env->FindClass(kRenderer);
    if (!check("EngineRenderer") || !cls) return false;
    jmethodID id = m_env->GetStaticMethodID(cls, "nativeScreenNames", "()Ljava/lang/String;");
    auto text = id ? static_cast<jstring>(m_env->CallStaticObjectMethod(cls, id)) : nullptr;
    // The exception is checked before the string is read, and names keeps its former content on
    // failure. The same order is used in botView and memoryCensus.
    const bool ok = check("nativeScreenNames") && id;
    if (ok) names = engine::JniHelper::jstring2string(m_env, text);
    if (text) m_env->DeleteLocalRef(text);
    m_env->DeleteLocalRef(cls);
    return ok;
}

// An unknown screen name and a failed call both give false; lastError is updated only for the
// failed call.
bool JavaSide::openScreen(const std::string& name) {
    jclass cls = m_env->FindClass(kRenderer);
    if (!check("EngineRenderer") || !cls) return false;
    jmethodID id = m_env->GetStaticMethodID(cls, "nativeOpenScreen", "(Ljava/lang/String;)Z");
    jstring text = engine::JniHelper::newString(m_env, name);
    const bool opened = id && m_env->CallStaticBooleanMethod(cls, id, text) == JNI_TRUE;
    const bool ok = check("nativeOpenScreen") && opened;
    m_env->DeleteLocalRef(text);
    m_env->DeleteLocalRef(cls);
    return ok;
}

bool JavaSide::botView(std::string& text) {
    jclass cls = m_env->FindClass(kRenderer);
    if (!check("EngineRenderer") || !cls) return false;
    // Looked up once: the bot asks every frame.
    static jmethodID id = nullptr;
    // A method ID stays valid while its class is loaded, so it outlives the local class reference
    // deleted below. A failed lookup leaves it null and is tried again on the next call.
    if (!id) id = m_env->GetStaticMethodID(cls, "nativeBotView", "()Ljava/lang/String;");
    auto view = id ? static_cast<jstring>(m_env->CallStaticObjectMethod(cls, id)) : nullptr;
    const bool ok = check("nativeBotView") && id;
    if (ok) text = engine::JniHelper::jstring2string(m_env, view);
    if (view) m_env->DeleteLocalRef(view);
    m_env->DeleteLocalRef(cls);
    return ok;
}

bool JavaSide::memoryCensus(bool details, std::string& text) {
    jclass cls = m_env->FindClass(kRenderer);
    if (!check("EngineRenderer") || !cls) return false;
    jmethodID id = m_env->GetStaticMethodID(cls, "nativeMemoryCensus", "(Z)Ljava/lang/String;");
    auto census = id ? static_cast<jstring>(m_env->CallStaticObjectMethod(cls, id, static_cast<jboolean>(details ? JNI_TRUE : JNI_FALSE)))
                     : nullptr;
    const bool ok = check("nativeMemoryCensus") && id;
    if (ok) text = engine::JniHelper::jstring2string(m_env, census);
    if (census) m_env->DeleteLocalRef(census);
    m_env->DeleteLocalRef(cls);
    return ok;
}

bool JavaSide::startStorm(int threads, unsigned long long seed) {
    jclass cls = m_env->FindClass(kStorm);
    if (!check("Storm") || !cls) return false;
    jmethodID id = m_env->GetStaticMethodID(cls, "startWithSettings", "(IJ)Z");
    const bool started = id && m_env->CallStaticBooleanMethod(cls, id, static_cast<jint>(threads),
                                                              static_cast<jlong>(seed)) == JNI_TRUE;
    const bool ok = check("startWithSettings") && started;
    m_env->DeleteLocalRef(cls);
    return ok;
}

std::string JavaSide::stopStorm() {
    jclass cls = m_env->FindClass(kStorm);
    if (!check("Storm") || !cls) return "";
    jmethodID id = m_env->GetStaticMethodID(cls, "stop", "()Ljava/lang/String;");
    auto text = id ? static_cast<jstring>(m_env->CallStaticObjectMethod(cls, id)) : nullptr;
    std::string summary;
    // check comes first so that an exception is cleared even when there is no text; the summary
    // then stays empty.
    if (check("stop") && text) summary = engine::JniHelper::jstring2string(m_env, text);
    if (text) m_env->DeleteLocalRef(text);
    m_env->DeleteLocalRef(cls);
    return summary;
}

} // namespace host
