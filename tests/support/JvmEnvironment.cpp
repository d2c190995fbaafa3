// Creates the test process's JVM once, binds exports by their JNI names and drives the stand-in.
#include "JvmEnvironment.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/platform/JniHelper.h"
#include "engine/platform/JniLocalRef.h"

namespace qmtest {
namespace {

using engine::JniHelper;
using engine::JniLocalRef;

constexpr const char* kStandInClass = "qm/host/StandIn";

// Ends the whole process, since without a JVM no later call in a test could work. The constructor
// may also run outside a test, where a GoogleTest failure would have no test to belong to.
[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "JVM test environment: %s\n", what);
    std::abort();
}

// Escapes a name by the JNI rules so that it can be part of a C symbol: "a_b" becomes "a_1b" and
// "Ljava/lang/String;" becomes "Ljava_lang_String_2". The flag matters for dots alone, which are
// separators in a class path and are escaped as a character code elsewhere.
std::string mangle(const std::string& text, bool isClassPath) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Unsigned, so that a byte above 0x7F is not sign-extended into the upper hex digits written
    // below.
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out.push_back(static_cast<char>(c));
        } else if (c == '/' || (c == '.' && isClassPath)) {
            out.push_back('_');
        } else if (c == '_') {
            out += "_1";
        } else if (c == ';') {
            out += "_2";
        } else if (c == '[') {
            out += "_3";
        } else {
            // Names here are ASCII; anything else is written as one UTF-16 unit per byte.
            out += "_0";
            // Four digits from the highest nibble down: '$' is 0x24, so it ends up as "_00024".
            for (int shift = 12; shift >= 0; shift -= 4) out.push_back(digits[(c >> shift) & 0xF]);
        }
    }
    return out;
}

// Both spellings of a class name give the same result, which lets callers use either one for
// lookups and for the keys in m_bound.
std::string slashed(std::string name) {
    for (char& c : name) {
        if (c == '.') c = '/';
    }
    return name;
}

std::string dotted(std::string name) {
    for (char& c : name) {
        if (c == '/') c = '.';
    }
    return name;
}

// Calls a static method of the stand-in; a Java exception fails the current test.
void expectNoException(JNIEnv* env, const char* what) {
    // The exception is cleared as well as reported, because most JNI calls are not allowed while
    // one is pending. The failure is non-fatal, so the caller still runs on to its return.
    if (JniHelper::clearException(env, what)) ADD_FAILURE() << "Java exception in " << what;
}

class JvmGlobalEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Jvm::get(); }
};

// Any suite that links this file (by using Jvm) starts the JVM before its first test.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new JvmGlobalEnvironment);

} // namespace

// The function-local static runs the constructor once, on the first call, even when several
// threads arrive together.
Jvm& Jvm::get() {
    static Jvm jvm;
    return jvm;
}

Jvm::Jvm() {
    // Checked before anything is created, as a process cannot hold a second JVM.
    if (JniHelper::getJavaVM()) die("a JVM exists already");
    std::string classPath = std::string("-Djava.class.path=") + QM_TEST_CLASS_PATH;
    // -Xcheck:jni makes the JVM report misuse of JNI (pending exceptions, wrong types) by our code.
    std::vector<std::string> options = {classPath, "-Xcheck:jni", "-Xmx256m", "-XX:+UseSerialGC",
                                        "-XX:TieredStopAtLevel=1", "-Djava.awt.headless=true"};
    // These entries hold raw pointers into the strings of `options`, so that vector must stay
    // alive and unchanged until JNI_CreateJavaVM has returned.
    std::vector<JavaVMOption> jvmOptions(options.size());
    for (size_t i = 0; i < options.size(); ++i) {
        jvmOptions[i].optionString = options[i].data();
        jvmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(jvmOptions.size());
    args.options = jvmOptions.data();
    // A misspelt or unsupported option makes the creation fail instead of being skipped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&m_vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) die("JNI_CreateJavaVM failed");

    // As the device would on library load: JNI_OnLoad when the executable has one.
    using OnLoad = jint (*)(JavaVM*, void*);
    // Searches the symbols already loaded in the process; the result is null, and the step is
    // skipped, when no JNI_OnLoad is exported.
    if (auto onLoad = reinterpret_cast<OnLoad>(dlsym(RTLD_DEFAULT, "JNI_OnLoad"))) {
        onLoad(m_vm, nullptr);
    }
    // Done here too, so the helper knows the JVM even in an executable without JNI_OnLoad; env()
    // depends on it.
    JniHelper::setJavaVM(m_vm);

    // Looked up once at startup so that a wrong class path stops the run here with a clear
    // message, not later on a null class.
    JniLocalRef<jclass> standInClass(env, env->FindClass(kStandInClass));
    if (!standInClass) {
        env->ExceptionDescribe();
        die("the stand-in classes are not on the class path " QM_TEST_CLASS_PATH);
    }
}

JNIEnv* Jvm::env() const {
    return JniHelper::getEnv();
}

// Gives a new local reference on each call. Callers wrap it in JniLocalRef, because a natively
// attached thread has no return to Java that would free it.
jclass Jvm::standIn(JNIEnv* env) const {
    return env->FindClass(kStandInClass);
}

std::string Jvm::jniShortName(const std::string& className, const std::string& method) {
    return "Java_" + mangle(slashed(className), true) + "_" + mangle(method, false);
}

// Only the parameter part of the signature counts, not the return type: "(ILjava/lang/String;)V"
// has its ')' at 20, so 19 characters are taken and the suffix is "__ILjava_lang_String_2".
// Without parameters the name just ends in "__".
std::string Jvm::jniLongName(const std::string& className, const std::string& method, const std::string& signature) {
    const size_t close = signature.find(')');
    const std::string params = signature.substr(1, close == std::string::npos ? 0 : close - 1);
    return jniShortName(className, method) + "__" + mangle(params, false);
}

std::vector<std::string> Jvm::bindNatives(const std::string& className) {
    JNIEnv* e = env();
    std::vector<std::string> unbound;
    JniLocalRef<jclass> si(e, standIn(e));
    jmethodID list = e->GetStaticMethodID(si.get(), "nativeMethods", "(Ljava/lang/String;)[Ljava/lang/String;");
    JniLocalRef<jstring> name(e, JniHelper::newString(e, dotted(className)));
    JniLocalRef<jobjectArray> methods(e, static_cast<jobjectArray>(e->CallStaticObjectMethod(si.get(), list, name.get())));
    // The list returned here is empty, just as when everything was bound; the recorded failure is
    // what tells the two apart.
    if (JniHelper::clearException(e, "nativeMethods") || !methods) {
        ADD_FAILURE() << "no class " << className;
        return unbound;
    }
    const jsize count = e->GetArrayLength(methods.get());
    for (jsize i = 0; i < count; ++i) {
        JniLocalRef<jstring> entry(e, static_cast<jstring>(e->GetObjectArrayElement(methods.get(), i)));
        const std::string text = JniHelper::jstring2string(e, entry.get());
        // An entry "f|(I)V" splits into the method "f" and the signature "(I)V".
        const size_t bar = text.find('|');
        const std::string method = text.substr(0, bar);
        const std::string signature = text.substr(bar + 1);
        void* function = dlsym(RTLD_DEFAULT, jniShortName(className, method).c_str());
        // Overloaded native methods are exported under the long name, which the short lookup
        // misses.
        if (!function) function = dlsym(RTLD_DEFAULT, jniLongName(className, method, signature).c_str());
        // A method also counts as unbound when its symbol exists but the registration is refused.
        if (!function || !bindNative(className, method, signature, function)) unbound.push_back(method);
    }
    return unbound;
}

std::vector<std::string> Jvm::bindGameExports() {
    static const char* const classes[] = {"qv/Fernhollow/Quillmarch", "qv/QuillmarchEx/Quillmarch",
                                          "com/qv/Fernhollow/Quillmarch", "qv/Quillmarch/Quillmarch",
                                          "qm/engine/EngineRenderer", "qm/engine/EngineHelper"};
    std::vector<std::string> unbound;
    for (const char* cls : classes) {
        // The class is put in front because different classes may declare methods of the same
        // name.
        for (const std::string& method : bindNatives(cls)) unbound.push_back(std::string(cls) + "." + method);
    }
    return unbound;
}

// Registering a method again replaces its earlier function, so a test double can take over an
// export that bindNatives has already bound.
bool Jvm::bindNative(const std::string& className, const std::string& method, const std::string& signature,
                     void* function) {
    JNIEnv* e = env();
    JniLocalRef<jclass> cls(e, e->FindClass(slashed(className).c_str()));
    if (!cls) {
        // A failed FindClass leaves a Java exception pending, which would spoil the next JNI call.
        JniHelper::clearException(e, "FindClass");
        return false;
    }
    // JNINativeMethod has non-const char pointers, hence the casts; the strings belong to the
    // caller and outlive the call.
    JNINativeMethod entry{const_cast<char*>(method.c_str()), const_cast<char*>(signature.c_str()), function};
    if (e->RegisterNatives(cls.get(), &entry, 1) != JNI_OK) {
        JniHelper::clearException(e, "RegisterNatives");
        return false;
    }
    // Recorded only after a successful registration. The key has no signature, so overloads share
    // one entry and isBound is true once one of them is bound.
    m_bound.emplace(slashed(className), method);
    return true;
}

bool Jvm::isBound(const std::string& className, const std::string& method) const {
    return m_bound.count({slashed(className), method}) > 0;
}

void Jvm::reset() {
    JNIEnv* e = env();
    JniLocalRef<jclass> si(e, standIn(e));
    e->CallStaticVoidMethod(si.get(), e->GetStaticMethodID(si.get(), "reset", "()V"));
    expectNoException(e, "StandIn.reset");
}

void Jvm::set(const std::string& key, const std::string& value) {
    JNIEnv* e = env();
    JniLocalRef<jclass> si(e, standIn(e));
    JniLocalRef<jstring> k(e, JniHelper::newString(e, key));
    JniLocalRef<jstring> v(e, JniHelper::newString(e, value));
    e->CallStaticVoidMethod(si.get(), e->GetStaticMethodID(si.get(), "set", "(Ljava/lang/String;Ljava/lang/String;)V"),
                            k.get(), v.get());
    expectNoException(e, "StandIn.set");
}

std::string Jvm::setting(const std::string& key) {
    JNIEnv* e = env();
    JniLocalRef<jclass> si(e, standIn(e));
    JniLocalRef<jstring> k(e, JniHelper::newString(e, key));
    JniLocalRef<jstring> v(e, static_cast<jstring>(e->CallStaticObjectMethod(
                                  si.get(), e->GetStaticMethodID(si.get(), "get", "(Ljava/lang/String;)Ljava/lang/String;"),
                                  k.get())));
    // Checked before the result is converted, since the conversion needs JNI calls of its own.
    expectNoException(e, "StandIn.get");
    return JniHelper::jstring2string(e, v.get());
}

std::vector<std::string> Jvm::calls() {
    JNIEnv* e = env();
    JniLocalRef<jclass> si(e, standIn(e));
    JniLocalRef<jobjectArray> all(e, static_cast<jobjectArray>(e->CallStaticObjectMethod(
                                         si.get(), e->GetStaticMethodID(si.get(), "calls", "()[Ljava/lang/String;"))));
    expectNoException(e, "StandIn.calls");
    std::vector<std::string> out;
    // Null after a Java exception; GetArrayLength must not be given a null array.
    if (!all) return out;
    const jsize count = e->GetArrayLength(all.get());
    for (jsize i = 0; i < count; ++i) {
        // Released on each pass, so a long record does not pile up local references.
        JniLocalRef<jstring> entry(e, static_cast<jstring>(e->GetObjectArrayElement(all.get(), i)));
        out.push_back(JniHelper::jstring2string(e, entry.get()));
    }
    return out;
}

void Jvm::clearCalls() {
    JNIEnv* e = env();
    JniLocalRef<jclass> si(e, standIn(e));
    e->CallStaticVoidMethod(si.get(), e->GetStaticMethodID(si.get(), "clearCalls", "()V"));
    expectNoException(e, "StandIn.clearCalls");
}

bool Jvm::quitRequested() {
    JNIEnv* e = env();
    JniLocalRef<jclass> si(e, standIn(e));
    const jboolean quit = e->CallStaticBooleanMethod(si.get(), e->GetStaticMethodID(si.get(), "quitRequested", "()Z"));
    expectNoException(e, "StandIn.quitRequested");
    return quit == JNI_TRUE;
}

bool Jvm::invokeLater(const std::string& className, const std::string& method, std::chrono::milliseconds delay,
                      const std::vector<std::string>& args) {
    JNIEnv* e = env();
    JniLocalRef<jclass> si(e, standIn(e));
    JniLocalRef<jclass> stringClass(e, e->FindClass("java/lang/String"));
    // The elements start as null and are filled one by one below; without arguments the Java side
    // gets an empty array, not null.
    JniLocalRef<jobjectArray> array(e, e->NewObjectArray(static_cast<jsize>(args.size()), stringClass.get(), nullptr));
    for (size_t i = 0; i < args.size(); ++i) {
        JniLocalRef<jstring> arg(e, JniHelper::newString(e, args[i]));
        e->SetObjectArrayElement(array.get(), static_cast<jsize>(i), arg.get());
    }
    JniLocalRef<jstring> cls(e, JniHelper::newString(e, dotted(className)));
    JniLocalRef<jstring> name(e, JniHelper::newString(e, method));
    // The arguments go through C varargs, which do no conversion to the Java types, so the delay
    // is cast to the jint that "I" in the signature stands for. It has to fit in 32 bits of
    // milliseconds, about 24 days.
    const jboolean started = e->CallStaticBooleanMethod(
        si.get(),
        e->GetStaticMethodID(si.get(), "invokeLater", "(Ljava/lang/String;Ljava/lang/String;I[Ljava/lang/String;)Z"),
        cls.get(), name.get(), static_cast<jint>(delay.count()), array.get());
    expectNoException(e, "StandIn.invokeLater");
    return started == JNI_TRUE;
}

bool Jvm::awaitIdle(std::chrono::milliseconds timeout) {
    JNIEnv* e = env();
    JniLocalRef<jclass> si(e, standIn(e));
    // Blocks the calling thread inside Java. The cast to jlong matches the "J" of the signature,
    // as a varargs call reads its arguments by that type.
    const jboolean idle = e->CallStaticBooleanMethod(si.get(), e->GetStaticMethodID(si.get(), "awaitIdle", "(J)Z"),
                                                     static_cast<jlong>(timeout.count()));
    expectNoException(e, "StandIn.awaitIdle");
    return idle == JNI_TRUE;
}

} // namespace qmtest
