// Costs of the Java bridge on a real JVM (a request as the game makes it, string conversion both
// ways) and of drawing one placeholder image.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/JniLocalRef.h"
#include "images/ImageWriter.h"

namespace {

using engine::JniHelper;
using engine::JniLocalRef;
using engine::JniMethodInfo;

JNIEnv* jvm() {
    static JNIEnv* env = [] {
        std::string classPath = std::string("-Djava.class.path=") + QM_STANDIN_JAR;
        std::string collector = "-XX:+UseSerialGC";
        JavaVMOption options[] = {{classPath.data(), nullptr}, {collector.data(), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        JavaVM* vm = nullptr;
        JNIEnv* e = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) std::abort();
        JniHelper::setJavaVM(vm);
        return e;
    }();
    return env;
}

// The game's request: getActivity, then the method looked up and called on the activity.
void BM_ActivityRequest(benchmark::State& state) {
    jvm();
    for (auto _ : state) {
        JniMethodInfo get;
        if (!JniHelper::getStaticMethodInfo(get, "qv/Fernhollow/Quillmarch", "getActivity", "()Ljava/lang/Object;")) {
            state.SkipWithError("no activity class");
            return;
        }
        JniLocalRef<jclass> getClass(get.env, get.classID);
        JniLocalRef<jobject> activity(get.env, get.env->CallStaticObjectMethod(getClass.get(), get.methodID));
        JniMethodInfo info;
        JniHelper::getMethodInfo(info, "qv/Fernhollow/Quillmarch", "JniEndAdView", "()V");
        JniLocalRef<jclass> cls(info.env, info.classID);
        info.env->CallVoidMethod(activity.get(), info.methodID);
        JniHelper::clearException(info.env, "JniEndAdView");
        // The stand-in records each call; keep its record from growing through the run.
        if ((state.iterations() & 1023) == 0) {
            JNIEnv* env = info.env;
            JniLocalRef<jclass> standIn(env, env->FindClass("qm/host/StandIn"));
            env->CallStaticVoidMethod(standIn.get(), env->GetStaticMethodID(standIn.get(), "clearCalls", "()V"));
        }
    }
}
BENCHMARK(BM_ActivityRequest);

// A failed lookup: what every request costs when the Java side lacks the method.
void BM_MissingMethodLookup(benchmark::State& state) {
    jvm();
    engine::LogSink previous = engine::setLogSink([](std::string_view) {}); // one line per lookup otherwise
    for (auto _ : state) {
        JniMethodInfo info;
        benchmark::DoNotOptimize(JniHelper::getMethodInfo(info, "qv/Fernhollow/Quillmarch", "noSuchMethod", "()V"));
    }
    engine::setLogSink(std::move(previous));
}
BENCHMARK(BM_MissingMethodLookup);

void BM_StringRoundTrip(benchmark::State& state) {
    JNIEnv* env = jvm();
    std::string text;
    for (int i = 0; i < state.range(0); ++i) text += (i % 3 == 0) ? "\xe4\xb8\xad" : "ab";
    for (auto _ : state) {
        JniLocalRef<jstring> js(env, JniHelper::newString(env, text));
        benchmark::DoNotOptimize(JniHelper::jstring2string(env, js.get()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_StringRoundTrip)->Arg(16)->Arg(512);

void BM_PlaceholderImage(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const imagewriter::ImageSpec spec{"Source/Button_OptionOk-eng.png", side, side / 2, imagewriter::Shape::Round,
                                      {58, 123, 213, 255}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(imagewriter::renderPlaceholder(spec, "Button_OptionOk-eng", QM_LABEL_FONT));
    }
}
BENCHMARK(BM_PlaceholderImage)->Arg(128)->Arg(512);

} // namespace
