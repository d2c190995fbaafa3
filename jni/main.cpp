// The library's native entries: library load, and the engine's Java renderer and helper (surface
// created, one call per frame, touches, background and foreground, asset and data paths).
#include <jni.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/GameApplication.h"
#include "app/BotView.h"
#include "app/HostCensus.h"
#include "app/HostCloud.h"
#include "app/HostScreens.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/SystemSeam.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/TrueTypeFont.h"

namespace {

std::unique_ptr<GameApplication> g_application; // made by the first surface, lives for the process
std::unique_ptr<engine::GLContext> g_context;    // the platform's current context, adopted
float g_fixedFrameTime = 0.0f;                   // > 0: every frame advances this much (desktop host)
bool g_setClock = false;                         // the clock was set: it advances with the frames
std::atomic<std::int64_t> g_clockMicros{0};      // the set clock's time, microseconds since 1970

// A touch point the screen could give: finite and within a million pixels. Beyond that the game's
// own geometry (a drag's length, squared) overflows to infinity.
bool isPoint(float x, float y) {
    constexpr float kFar = 1.0e6f;
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kFar && std::fabs(y) <= kFar;
}

using TouchHandler = void (engine::Director::*)(int, const int[], const float[], const float[]);

// Touches may come from any Java thread (the device's UI thread, not the GL thread): the dispatcher
// is the game thread's, so each event is handed to the game thread's queue, in arrival order, with
// the Java callbacks, and dispatched at the start of the next frame.
void postTouches(TouchHandler handler, std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
    engine::Director::getInstance()->runOnGameThread(
        [handler, ids = std::move(ids), xs = std::move(xs), ys = std::move(ys)] {
            (engine::Director::getInstance()->*handler)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
        });
}

// One touch event from Java's single-touch form.
void touchOne(TouchHandler handler, jint id, jfloat x, jfloat y, const char* what) {
    if (id < 0 || !isPoint(x, y)) {
        engine::log("%s: touch %d at (%f, %f) ignored", what, static_cast<int>(id), static_cast<double>(x),
                    static_cast<double>(y));
        return;
    }
    postTouches(handler, {static_cast<int>(id)}, {x}, {y});
}

// A touch event from Java's arrays: touches with a bad id or point are left out, arrays of unequal
// length are read as far as all three go.
void touchMany(TouchHandler handler, JNIEnv* env, jintArray idArray, jfloatArray xArray, jfloatArray yArray,
               const char* what) {
    if (!idArray || !xArray || !yArray) {
        engine::log("%s: missing touch arrays", what);
        return;
    }
    jsize count = std::min({env->GetArrayLength(idArray), env->GetArrayLength(xArray), env->GetArrayLength(yArray)});
    count = std::min<jsize>(count, static_cast<jsize>(engine::TouchDispatcher::kMaxTouches));
    if (count <= 0) return;
    std::vector<jint> ids(static_cast<size_t>(count));
    std::vector<jfloat> xs(ids.size()), ys(ids.size());
    env->GetIntArrayRegion(idArray, 0, count, ids.data());
    env->GetFloatArrayRegion(xArray, 0, count, xs.data());
    env->GetFloatArrayRegion(yArray, 0, count, ys.data());
    if (engine::JniHelper::clearException(env, what)) return;
    std::vector<int> keptIds;
    std::vector<float> keptXs, keptYs;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] < 0 || !isPoint(xs[i], ys[i])) {
            engine::log("%s: touch %d ignored", what, static_cast<int>(ids[i]));
            continue;
        }
        keptIds.push_back(ids[i]);
        keptXs.push_back(xs[i]);
        keptYs.push_back(ys[i]);
    }
    if (keptIds.empty()) return;
    postTouches(handler, std::move(keptIds), std::move(keptXs), std::move(keptYs));
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_qm_engine_EngineHelper_nativeSetPaths(JNIEnv* env, jclass, jstring assets, jstring data) {
    const std::string assetsFolder = engine::JniHelper::jstring2string(env, assets);
    const std::string dataFolder = engine::JniHelper::jstring2string(env, data);
    if (!assetsFolder.empty()) engine::FileUtils::getInstance().setSearchRoots({assetsFolder});
    if (!dataFolder.empty()) engine::FileUtils::getInstance().setWritablePath(dataFolder);
    engine::log("nativeSetPaths: assets %s, data %s", assetsFolder.c_str(), dataFolder.c_str());
}

JNIEXPORT void JNICALL Java_qm_engine_EngineHelper_nativeSetFallbackFonts(JNIEnv* env, jclass, jstring faces) {
    const std::string text = engine::JniHelper::jstring2string(env, faces);
    std::vector<engine::FontFace> list;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        engine::FontFace face;
        const size_t mark = entry.rfind('#');
        face.file = entry.substr(0, mark);
        if (mark != std::string::npos) {
            const std::string index = entry.substr(mark + 1);
            char* rest = nullptr;
            const long value = std::strtol(index.c_str(), &rest, 10);
            if (index.empty() || *rest != '\0' || value < 0 || value > 0xffff) {
                engine::log("nativeSetFallbackFonts: \"%s\" ignored", engine::printable(entry).c_str());
                continue;
            }
            face.face = static_cast<int>(value);
        }
        engine::log("nativeSetFallbackFonts: %s face %d", engine::printable(face.file).c_str(), face.face);
        list.push_back(face);
    }
    engine::TrueTypeFont::setFallbackFaces(list);
}

JNIEXPORT void JNICALL Java_qm_engine_EngineRenderer_nativeSetFixedFrameTime(JNIEnv*, jclass, jfloat seconds) {
    g_fixedFrameTime = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

JNIEXPORT void JNICALL Java_qm_engine_EngineRenderer_nativeSetRandomSeed(JNIEnv*, jclass, jlong seed) {
    engine::sys::setRandomSource(engine::sys::SeededRandom(static_cast<std::uint64_t>(seed)));
    engine::log("nativeSetRandomSeed: %lld", static_cast<long long>(seed));
}

JNIEXPORT void JNICALL Java_qm_engine_EngineRenderer_nativeSetClock(JNIEnv*, jclass, jlong seconds) {
    if (seconds < 0 || seconds > (std::int64_t{1} << 40)) {
        engine::log("nativeSetClock: %lld ignored", static_cast<long long>(seconds));
        return;
    }
    g_clockMicros.store(static_cast<std::int64_t>(seconds) * 1000000);
    g_setClock = true;
    engine::sys::setClock([] { return static_cast<std::time_t>(g_clockMicros.load() / 1000000); });
    // Local time is the time set, whatever the machine's zone.
    engine::sys::setUtcLocalTime(true);
}

// Desktop host only: the screens no scene state reaches. A known name is opened on the game thread at
// the start of the next frame, in order with the touches and Java callbacks posted before it.
JNIEXPORT jboolean JNICALL Java_qm_engine_EngineRenderer_nativeOpenScreen(JNIEnv* env, jclass, jstring name) {
    const std::string screen = engine::JniHelper::jstring2string(env, name);
    if (!HostScreens::has(screen)) {
        engine::log("nativeOpenScreen: no screen \"%s\" (screens: %s)", engine::printable(screen).c_str(),
                    HostScreens::names().c_str());
        return JNI_FALSE;
    }
    engine::Director::getInstance()->runOnGameThread([screen] { HostScreens::open(screen); });
    return JNI_TRUE;
}

JNIEXPORT jstring JNICALL Java_qm_engine_EngineRenderer_nativeScreenNames(JNIEnv* env, jclass) {
    return engine::JniHelper::newString(env, HostScreens::names());
}

// Desktop host only: a cloud save as the cloud service starts one, through the running map screen's
// option pop-up (its blob, "JNIGoogleSave", the progress check's message), on the game thread at the
// start of the next frame.
JNIEXPORT void JNICALL Java_qm_engine_EngineRenderer_nativeCloudSave(JNIEnv*, jclass) {
    engine::Director::getInstance()->runOnGameThread([] { HostCloud::save(); });
}

// Desktop host only: the screen as the campaign bot reads it (lines of text; see BotView.h). Called
// on the game thread between frames.
JNIEXPORT jstring JNICALL Java_qm_engine_EngineRenderer_nativeBotView(JNIEnv* env, jclass) {
    return engine::JniHelper::newString(env, BotView::describeGame());
}

// Desktop host only: the live textures by owner (one line of totals, or that line and one a
// texture). Called on the game thread between frames.
JNIEXPORT jstring JNICALL Java_qm_engine_EngineRenderer_nativeMemoryCensus(JNIEnv* env, jclass, jboolean details) {
    return engine::JniHelper::newString(env, details == JNI_TRUE ? HostCensus::details() : HostCensus::summary());
}

// Desktop host only: whether the frames from the next one are drawn. A frame not drawn is stepped
// as any other (actions, schedules, scene changes); only the visit of the scene for drawing is
// left out. Long headless runs (the bot's whole campaign) use it. Called on the game thread
// between frames.
JNIEXPORT void JNICALL Java_qm_engine_EngineRenderer_nativeSetDrawing(JNIEnv*, jclass, jboolean drawing) {
    if (!g_application) return; // the renderer is installed with the first surface
    engine::Director::getInstance()->setRenderer(drawing == JNI_TRUE ? &engine::GLRenderer::getInstance() : nullptr);
}

JNIEXPORT void JNICALL Java_qm_engine_EngineRenderer_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    if (width <= 0 || height <= 0) {
        engine::log("nativeInit: surface %dx%d ignored", static_cast<int>(width), static_cast<int>(height));
        return;
    }
    // The platform made its context current before calling: the engine draws with it.
    g_context = engine::GLContext::adoptCurrent();
    engine::GLRenderer::getInstance().setViewSize(width, height);
    engine::Director* director = engine::Director::getInstance();
    if (!g_application) {
        director->setFrameSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
        // Frames are drawn with GL from now on (nothing is drawn while no context is current).
        engine::GLRenderer::getInstance().attachToDirector();
#if !defined(__ANDROID__)
        // The desktop has no sound device of the game's: every call is written to the log instead
        // (and not kept: a campaign makes some hundred thousand of them).
        engine::AudioEngine::getInstance().setBackend(std::make_unique<engine::RecordingAudioBackend>(true, false));
#endif
        g_application = std::make_unique<GameApplication>();
        g_application->run();
    } else {
        // The surface came back after the context was lost: programs and textures are rebuilt, and
        // the renderer posts "event_come_to_foreground" for the game's own programs.
        engine::GLRenderer::getInstance().contextRecreated();
    }
}

JNIEXPORT void JNICALL Java_qm_engine_EngineRenderer_nativeRender(JNIEnv*, jclass) {
    if (!g_application) return;
    engine::Director* director = engine::Director::getInstance();
    if (g_fixedFrameTime > 0.0f) {
        if (director->isAnimating()) director->stepFrame(g_fixedFrameTime);
    } else {
        director->mainLoop();
    }
    // A set clock moves on by the frame's time once the frame is done.
    const float step = g_fixedFrameTime > 0.0f ? g_fixedFrameTime : director->getDeltaTime();
    if (g_setClock) g_clockMicros.fetch_add(static_cast<std::int64_t>(std::llround(static_cast<double>(step) * 1e6)));
}

JNIEXPORT void JNICALL Java_qm_engine_EngineRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touchOne(&engine::Director::handleTouchesBegin, id, x, y, "nativeTouchesBegin");
}

JNIEXPORT void JNICALL Java_qm_engine_EngineRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touchOne(&engine::Director::handleTouchesEnd, id, x, y, "nativeTouchesEnd");
}

JNIEXPORT void JNICALL Java_qm_engine_EngineRenderer_nativeTouchesMove(JNIEnv* env, jclass, jintArray ids,
                                                                       jfloatArray xs, jfloatArray ys) {
    touchMany(&engine::Director::handleTouchesMove, env, ids, xs, ys, "nativeTouchesMove");
}

JNIEXPORT void JNICALL Java_qm_engine_EngineRenderer_nativeTouchesCancel(JNIEnv* env, jclass, jintArray ids,
                                                                         jfloatArray xs, jfloatArray ys) {
    touchMany(&engine::Director::handleTouchesCancel, env, ids, xs, ys, "nativeTouchesCancel");
}

JNIEXPORT void JNICALL Java_qm_engine_EngineRenderer_nativeOnPause(JNIEnv*, jclass) {
    if (g_application) g_application->enterBackground();
}

JNIEXPORT void JNICALL Java_qm_engine_EngineRenderer_nativeOnResume(JNIEnv*, jclass) {
    if (g_application) g_application->enterForeground();
}

} // extern "C"
