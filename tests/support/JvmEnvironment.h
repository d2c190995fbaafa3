// The JVM test environment: one real JVM per test process with the stand-in Java classes on its
// class path, the library's exports bound by their JNI names, and control of the stand-in's script.
#pragma once

#include <jni.h>

#include <chrono>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qmtest {

class Jvm {
public:
    // The process's JVM, created on first use (and registered as a GoogleTest environment, so a
    // suite that uses it creates it before its first test). Aborts the process if no JVM starts.
    static Jvm& get();

    JavaVM* vm() const { return m_vm; }
    // The calling thread's environment (attached through the engine's JNI helper when needed).
    JNIEnv* env() const;

    // Binds every native method that the class (slash-separated path) declares to the function of
    // the same JNI name in this executable (short name first, then the long name with the argument
    // signature). Returns the methods that have no such function; they stay unbound, and a Java
    // call of one throws UnsatisfiedLinkError (the stand-in records "unbound export: ...").
    std::vector<std::string> bindNatives(const std::string& className);
    // Binds one native method of the class to a given function (for test doubles of the export
    // handlers, under a C name of their own). False when the class or method does not exist.
    bool bindNative(const std::string& className, const std::string& method, const std::string& signature,
                    void* function);
    // bindNatives for every class of the stand-in that declares the library's exports (the activity,
    // its edition classes, the cloud class, the engine's renderer and helper). Returns the exports
    // left unbound as "class/path.method", so a test can require the ones it needs.
    std::vector<std::string> bindGameExports();
    // True when the method was bound by bindNatives or bindNative.
    bool isBound(const std::string& className, const std::string& method) const;

    // The stand-in's script: back to the defaults with an empty record, one setting, read back.
    void reset();
    void set(const std::string& key, const std::string& value);
    std::string setting(const std::string& key);
    // The stand-in's call record, oldest first, e.g. "JNISendCashBuy(5)".
    std::vector<std::string> calls();
    void clearCalls();
    bool quitRequested();

    // Calls the static method `method` of `className` (dotted or slash path) from a new Java thread
    // after `delay`. Arguments are text converted to the parameter types (int, float, boolean,
    // String, byte[] as hexadecimal). False when there is no such method or an argument is unfit.
    bool invokeLater(const std::string& className, const std::string& method, std::chrono::milliseconds delay,
                     const std::vector<std::string>& args = {});
    // Waits until every callback the stand-in started on its Java threads has returned.
    bool awaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The JNI name of a native method (the symbol the JVM would look for).
    static std::string jniShortName(const std::string& className, const std::string& method);
    static std::string jniLongName(const std::string& className, const std::string& method,
                                   const std::string& signature);

private:
    Jvm();
    jclass standIn(JNIEnv* env) const;

    JavaVM* m_vm = nullptr;                               // the process's JVM, never destroyed
    std::set<std::pair<std::string, std::string>> m_bound; // (class path, method) pairs bound so far
};

} // namespace qmtest
