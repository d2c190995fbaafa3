// The game's launch, background and foreground handling.
#include "GameApplication.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

// Sets up the display once at launch, then answers each move to the background with its mirror
// image on return: the frame loop, the music and the effects stop together and start together
// again, through the one director and the one audio engine.
GameApplication::GameApplication() = default;

GameApplication::~GameApplication() = default;

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
    director->setAnimationInterval(1.0 / 60.0);
    director->setDepthTest(false);
    // The display settings come first, so the empty first scene already starts under them.
    director->runWithScene(engine::Scene::create());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
    engine::AudioEngine::getInstance().pauseAllEffects();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance().resumeBackgroundMusic();
    engine::AudioEngine::getInstance().resumeAllEffects();
}
