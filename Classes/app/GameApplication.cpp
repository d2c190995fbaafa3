// The game's launch, background and foreground handling.
#include "app/GameApplication.h"

#include "java/BuildManager.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "app/TitleScene.h"
#include "battle/IngamePopups.h"
#include "battle/IngameScene.h"
#include "core/UserInfoMgr.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"

// Launch configures the director first, then the build, language and scene-state singletons, and
// builds the title scene last, so the title's start-up work finds them ready. Leaving and
// returning to the screen mirror each other: animation, music, effects and the review flag are
// switched off in one and on in the other, so a step added to one needs its partner in the other.
GameApplication::GameApplication() = default;

GameApplication::~GameApplication() = default;

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
    // Short-lived: TitleScene::init switches the statistics off again.
    director->setDisplayStats(true);
    director->setAnimationInterval(1.0 / 60.0);
    director->setDepthTest(false);
    engine::sys::srand(static_cast<unsigned int>(engine::sys::time()));
    BuildManager::getInstance()->setMarketState();
    LanguageMgr::getInstance()->initLanguageMgr();
    GameInfoMgr::getInstance()->setSceneState(SCENE_STATE_WORLDMAP);
    // Battles get their real pause and result pop-ups.
    IngameScene::setPopups(IngamePopups::getInstance());
    // The argument is evaluated first, so TitleScene::init and its user-info start-up run before
    // the director is given a scene.
    director->runWithScene(TitleScene::scene());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
    engine::AudioEngine::getInstance().pauseAllEffects();
    UserInfoMgr::getInstance()->setReview(false);
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance().resumeBackgroundMusic();
    engine::AudioEngine::getInstance().resumeAllEffects();
    UserInfoMgr::getInstance()->setReview(true);
}
