// The application object the game derives its own from: the platform calls its launch, background
// and foreground hooks. One exists per process.
#pragma once

#include <string>

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application object, or null.
    static Application* getInstance();

    // Sets up the first scene; false aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app went to the background (the game stops the animation and pauses the sound).
    virtual void applicationDidEnterBackground() {}
    // The app is coming back to the foreground.
    virtual void applicationWillEnterForeground() {}

    // Launches: calls applicationDidFinishLaunching and returns 0 on success, 1 on failure. The
    // frames then come from the platform's render callback (Director::mainLoop).
    int run();
    // Platform entries for the background and foreground moves.
    void enterBackground();
    void enterForeground();

    // The director's frame interval.
    void setAnimationInterval(double seconds);

    // The device's language as its ISO 639 code ("en", "zh", ...), asked of the engine's Java helper
    // ("getCurrentLanguage"); "" when the Java side cannot answer.
    static std::string getCurrentLanguageCode();
};

} // namespace engine
