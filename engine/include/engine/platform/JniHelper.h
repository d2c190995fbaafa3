// The engine's bridge to the Java side: the process's JavaVM, each thread's JNIEnv, method lookups by
// class path, name and signature, and text conversion between Java strings and UTF-8.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace engine {

// A looked-up method. `classID` is a local reference of the calling thread that the caller releases
// (env->DeleteLocalRef(info.classID)) once the call is made.
struct JniMethodInfo {
    JNIEnv* env = nullptr;       // the calling thread's environment
    jclass classID = nullptr;    // the class the method was found on (local reference)
    jmethodID methodID = nullptr; // the method itself
};

// Static functions only: the Java side is one per process. Every lookup that fails and every Java
// call that throws leaves no pending exception behind: it is logged and cleared, and the caller skips
// the call. Nothing here throws a C++ exception.
class JniHelper {
public:
    // Class path of the engine's own Java helper (device language and country).
    static constexpr const char* kEngineHelperClass = "qm/engine/EngineHelper";

    // Kept from library load (JNI_OnLoad) for the life of the process.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment. A native thread that has none is attached on its first call
    // and detached again when it ends. Null (and a log line) when there is no VM or attaching fails.
    static JNIEnv* getEnv();

    // Looks a static or an instance method up on a class given by its slash-separated path. On
    // failure the pending exception is cleared, the failure logged, `info` left empty and false
    // returned.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);
    static bool getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature);

    // Java string -> UTF-8. Null gives "". Text outside the Basic Multilingual Plane comes out as
    // proper four-byte UTF-8 (not the JVM's modified form); a lone surrogate becomes U+FFFD.
    static std::string jstring2string(JNIEnv* env, jstring text);
    static std::string jstring2string(jstring text);
    // UTF-8 -> a new Java string (a local reference the caller owns). Bytes that are not valid UTF-8
    // become U+FFFD each, so any input is safe to hand over. Null when the JVM cannot allocate.
    static jstring newString(JNIEnv* env, std::string_view utf8);

    // When an exception is pending: logs it with `context` (its class and message), clears it and
    // returns true. Returns false otherwise.
    static bool clearException(JNIEnv* env, const char* context);

    // Calls a static "()Ljava/lang/String;" method; "" when it is missing, throws or returns null.
    static std::string callStaticStringMethod(const char* className, const char* methodName);
};

} // namespace engine
