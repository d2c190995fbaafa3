// The call convention of the game's requests to Java.
#include "java/JniBridge.h"

#include <vector>

#include "java/BuildManager.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/JniLocalRef.h"

using engine::JniHelper;
using engine::JniLocalRef;
using engine::JniMethodInfo;

namespace {

// Turns a C++ argument list into a single JNI call on the activity object or its class and reports
// whether it went through. The four public calls differ only in the flags and result pointer they
// hand to request, which fetches the activity, resolves the method, lets toValues convert the
// arguments and then branches on this enum. The converted strings and arrays stay owned by vectors
// local to request, so they outlive the Java call and are dropped on every return path.
enum class Returns { Void, Int, Text };

// The arguments as JNI values; texts become Java strings owned by `strings`, bytes Java byte arrays
// owned by `arrays`.
bool toValues(JNIEnv* env, std::initializer_list<JniBridge::Arg> args, std::vector<jvalue>& values,
              std::vector<JniLocalRef<jstring>>& strings, std::vector<JniLocalRef<jbyteArray>>& arrays) {
    // An argument adds at most one entry to each vector, so reserving the full count rules out a
    // reallocation while raw handles are being copied out of the reference wrappers.
    values.reserve(args.size());
    strings.reserve(args.size());
    arrays.reserve(args.size());
    for (const JniBridge::Arg& arg : args) {
        jvalue value{};
        if (arg.bytes) {
            const jsize length = static_cast<jsize>(arg.bytes->size());
            arrays.emplace_back(env, env->NewByteArray(length));
            // A failed allocation leaves a Java exception pending, which has to be cleared before
            // further JNI calls; returning false makes request give up before the method is
            // called.
            if (!arrays.back()) {
                JniHelper::clearException(env, "JniBridge argument");
                return false;
            }
            // An empty vector still reaches Java as a zero-length array, not as null; only the
            // copy is skipped.
            if (length > 0) {
                env->SetByteArrayRegion(arrays.back().get(), 0, length,
                                        reinterpret_cast<const jbyte*>(arg.bytes->data()));
            }
            value.l = arrays.back().get();
        } else if (arg.isText) {
            strings.emplace_back(env, JniHelper::newString(env, arg.text));
            if (!strings.back()) {
                JniHelper::clearException(env, "JniBridge argument");
                return false;
            }
            value.l = strings.back().get();
        } else {
            value.i = arg.number;
        }
        values.push_back(value);
    }
    return true;
}

// One request: the activity object (unless static), the method, the call. Returns whether the call
// was made and did not throw.
bool request(bool isStatic, const char* method, const char* signature, std::initializer_list<JniBridge::Arg> args,
             Returns returns, int* intResult, std::string* textResult) {
    const std::string classPath = BuildManager::getInstance()->m_strClassPath;
    JNIEnv* env = nullptr;
    JniLocalRef<jobject> activity;
    if (!isStatic) {
        JniMethodInfo getter;
        if (!JniHelper::getStaticMethodInfo(getter, classPath.c_str(), "getActivity", "()Ljava/lang/Object;")) {
            return false;
        }
        env = getter.env;
        JniLocalRef<jclass> getterClass(env, getter.classID);
        activity = JniLocalRef<jobject>(env, env->CallStaticObjectMethod(getter.classID, getter.methodID));
        // The exception is cleared before the null test, so a getActivity that threw leaves
        // nothing pending, and one that returned null drops the request too.
        if (JniHelper::clearException(env, "getActivity") || !activity) return false;
    }

    JniMethodInfo info;
    const bool found = isStatic ? JniHelper::getStaticMethodInfo(info, classPath.c_str(), method, signature)
                                : JniHelper::getMethodInfo(info, classPath.c_str(), method, signature);
    if (!found) return false;
    env = info.env;
    // The lookup hands back a class reference, and the wrapper takes it over so that the early
    // returns below release it as well.
    JniLocalRef<jclass> cls(env, info.classID);

    std::vector<jvalue> values;
    std::vector<JniLocalRef<jstring>> strings;
    std::vector<JniLocalRef<jbyteArray>> arrays;
    if (!toValues(env, args, values, strings, arrays)) return false;
    const jvalue* argv = values.empty() ? nullptr : values.data();

    switch (returns) {
    case Returns::Void:
        if (isStatic) {
            env->CallStaticVoidMethodA(cls.get(), info.methodID, argv);
        } else {
            env->CallVoidMethodA(activity.get(), info.methodID, argv);
        }
        break;
    // Int and Text calls go through the activity object, which a static request never fetches; the
    // only static entry point, callStaticVoid, pairs with Void.
    case Returns::Int: {
        const jint value = env->CallIntMethodA(activity.get(), info.methodID, argv);
        // Checked before the result is written, so the caller's variable keeps its old value when
        // Java threw.
        if (JniHelper::clearException(env, method)) return false;
        *intResult = static_cast<int>(value);
        return true;
    }
    case Returns::Text: {
        // The cast relies on the signature naming java.lang.String as the return type; the wrapper
        // owns the reference until the text has been copied out.
        JniLocalRef<jstring> value(env, static_cast<jstring>(env->CallObjectMethodA(activity.get(), info.methodID, argv)));
        if (JniHelper::clearException(env, method)) return false;
        *textResult = JniHelper::jstring2string(env, value.get());
        return true;
    }
    }
    // Reached only by the Void branch, since the other two return from inside the switch.
    return !JniHelper::clearException(env, method);
}

} // namespace

bool JniBridge::callVoid(const char* method, const char* signature, std::initializer_list<Arg> args) {
    return request(false, method, signature, args, Returns::Void, nullptr, nullptr);
}

bool JniBridge::callInt(const char* method, const char* signature, int& result, std::initializer_list<Arg> args) {
    return request(false, method, signature, args, Returns::Int, &result, nullptr);
}

bool JniBridge::callString(const char* method, const char* signature, std::string& result,
                           std::initializer_list<Arg> args) {
    return request(false, method, signature, args, Returns::Text, nullptr, &result);
}

bool JniBridge::callStaticVoid(const char* method, const char* signature, std::initializer_list<Arg> args) {
    return request(true, method, signature, args, Returns::Void, nullptr, nullptr);
}
