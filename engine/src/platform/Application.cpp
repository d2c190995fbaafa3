// The application object and its platform entries.
#include "engine/platform/Application.h"

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/JniHelper.h"

namespace engine {
namespace {
// Holds the single application object, which registers itself on construction, and forwards
// platform calls to its hooks, the director or Java.
Application* g_application = nullptr;
} // namespace

Application::Application() {
    ENGINE_ASSERT(g_application == nullptr, "only one application object may exist");
    g_application = this;
}

Application::~Application() {
    // Clears the pointer just when it is this object's own.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

int Application::run() {
    // Returns as soon as the launch hook does, without running frames: 0 for success, 1 for
    // failure.
    if (!applicationDidFinishLaunching()) {
        log("Application: launch failed");
        return 1;
    }
    return 0;
}

void Application::enterBackground() { applicationDidEnterBackground(); }

void Application::enterForeground() { applicationWillEnterForeground(); }

void Application::setAnimationInterval(double seconds) { Director::getInstance()->setAnimationInterval(seconds); }

std::string Application::getCurrentLanguageCode() {
    // The language comes from a static Java method called through JNI.
    return JniHelper::callStaticStringMethod(JniHelper::kEngineHelperClass, "getCurrentLanguage");
}

} // namespace engine
