// The touch-to-start screen.
#include "app/LoginScene.h"

#include "ui/PopupSystem.h"

#include "java/AdsManager.h"
#include "java/And_BackBtnMgr.h"
#include "core/GameInfoMgr.h"
#include "java/IapManager.h"
#include "java/JniBridge.h"
#include "core/LanguageMgr.h"
#include "Manager/DRUSpriteNode.h"
#include "ui/PopupYesNo.h"
#include "core/ResourceManager.h"
#include "app/SceneFactory.h"
#include "core/SoundManager.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// Waits for one tap and sends the player on to the tutorial battle or the world map. Two
// conditions steer the input: m_bTouchReady, which the first tap clears, and whether the exit
// question is active. A tap needs the first set and the second off, and the back key opens the
// question under the same conditions. update() polls the back-key and purchase flags each frame,
// while the question's buttons come back through the selector callbacks.
constexpr int kExitQuestionText = 42;

} // namespace

engine::Scene* LoginScene::scene() {
    LoginScene* layer = new LoginScene();
    return SceneFactory::sceneWithLayer(layer, layer->init());
}

LoginScene::~LoginScene() {
    // Left with the question open: it is taken down quietly. Closing it the usual way would switch
    // on the buttons of the scene that replaced this one.
    if (m_pExitPopup && m_pExitPopup->getActivation()) {
        // Drops a pending back press, so it does not carry over to the scene that follows.
        And_BackBtnMgr::getInstance()->setChkFlag(false);
        cleanUpExitPopup();
    }
}

bool LoginScene::init() {
    engine::log("LoginScene::init() 63");
    if (!engine::Layer::init()) return false;
    m_pMessagePopup = PopupSystem::create();
    engine::Director::getInstance()->setDisplayStats(false);
    setTouchEnabled(true);
    engine::log("LoginScene::init() 73");
    if (engine::Sprite* picture = ResourceManager::getInstance()->createSpr("Source/MainPage.jpg")) {
        picture->setPosition(568.0f, 320.0f);
        addChild(picture);
    }
    engine::log("LoginScene::init() 79");
    engine::log("LoginScene::init() 91");
    scheduleUpdate();
    engine::sys::srand(static_cast<unsigned int>(engine::sys::time()));
    SoundManager::getInstance()->releaseSoundEffect();
    SoundManager::getInstance()->playBGM("Sound/BGM/menu_background.mp3");
    // touchTheScreen() makes the prompt under the same test, so there is at most one.
    if (!m_pTouchPrompt) createTouchPrompt();
    m_bTouchReady = true;

    m_pExitPopup = PopupYesNo::create();
    m_pExitPopup->initPopupYesNo();
    m_pExitPopup->m_pYesTarget = this;
    m_pExitPopup->m_pfnYesCallback = engine::selector(&LoginScene::exit);
    m_pExitPopup->m_pNoTarget = this;
    m_pExitPopup->m_pfnNoCallback = engine::selector(&LoginScene::noExit);
    // The z order of 5 keeps the question above the picture and the prompt, which are added
    // without one.
    addChild(m_pExitPopup, 5);
    engine::log("LoginScene::init() 117");
    return true;
}

void LoginScene::createTouchPrompt() {
    m_pTouchPrompt = DRUSpriteNode::spriteWithFile("366_Main_Touch.ap", false);
    // The screen works without the animation: onTouchEnded() and update() both test the pointer
    // before using it.
    if (!m_pTouchPrompt) return;
    m_pTouchPrompt->setLoop(true, -1, 0, -1);
    m_pTouchPrompt->setPosition(568.0f, 100.0f);
    addChild(m_pTouchPrompt);
}

void LoginScene::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

// Claiming the touch is what brings its end to onTouchEnded(), where the tap is acted on.
bool LoginScene::onTouchBegan(engine::Touch*) { return true; }

void LoginScene::onTouchEnded(engine::Touch*) {
    if (m_pExitPopup->getActivation() || !m_bTouchReady) return;
    // Cleared before anything else, so a second tap while the scene is changing cannot start
    // another change, and the back key can no longer open the question.
    m_bTouchReady = false;
    if (m_pTouchPrompt) m_pTouchPrompt->setVisible(false);
    SoundManager::getInstance()->playButtonEffect();
    userCheck();
}

void LoginScene::userCheck() {
    if (GameInfoMgr::getInstance()->getDoStage() != 0) {
        nextScene();
        return;
    }
    startTutorial();
}

// The stage, world state, tadpole type and stage info must be in place before SceneChange, because
// the battle scene is built for them.
void LoginScene::startTutorial() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->startStage(0, false);
    WorldMapMgr::getInstance()->setCurWorldState(WORLD_STATE_TUTORIAL);
    game->setTadpoleType(TADPOLE_TYPE_MIN);
    game->setStageInfo(0);
    game->SceneChange(SCENE_STATE_INGAME);
}

void LoginScene::nextScene() {
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_WORLDMAP);
    // Set before the Java request, so the flag already stands whenever an answer arrives. The
    // signature "()V" means no arguments and no result.
    IapManager::getInstance()->setIsPurchaseSync(true);
    JniBridge::callVoid("requestPurchasesAsyncFunc", "()V");
}

void LoginScene::update(float dt) {
    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    if (back->getChkFlag()) {
        if (m_pExitPopup->getActivation()) {
            m_pExitPopup->closePopupYesNo();
        } else if (m_bTouchReady) {
            openExitPopup();
        }
        // The press is used up even when neither branch acted. After the first tap, for example, a
        // back press is dropped rather than kept for the next scene.
        back->setChkFlag(false);
    }
    if (m_pTouchPrompt) m_pTouchPrompt->updateFrame(dt);
    IapManager* iap = IapManager::getInstance();
    if (iap->getFail()) iap->setFail(false);
    if (iap->getSuccess()) iap->setSuccess(false);
}

void LoginScene::openExitPopup() {
    if (m_pExitPopup->getActivation()) return;
    // The text is set before attach() puts the question up with its shop button and close mark.
    m_pExitPopup->setInfo(
        LanguageMgr::getInstance()->getSystemString(static_cast<QM_SYSTEM_STRING_STATE>(kExitQuestionText), 0, 0, 0).c_str(),
        0.4f);
    m_exitQuestion.attach(m_pExitPopup, this, engine::selector(&LoginScene::callShopCallback),
                          engine::selector(&LoginScene::closeCallback), 2);
}

// The shared way out for Yes, No and the destructor, so whatever attach() adds needs to be undone
// through here.
void LoginScene::cleanUpExitPopup() {
    m_exitQuestion.cleanUp(m_pExitPopup);
}

void LoginScene::exit(engine::Ref*) {
    cleanUpExitPopup();
    And_BackBtnMgr::getInstance()->quitChk();
}

void LoginScene::noExit(engine::Ref*) { cleanUpExitPopup(); }

// Makes the same call as the back key does in update() while the question is open.
void LoginScene::closeCallback(engine::Ref*) { m_pExitPopup->closePopupYesNo(); }

void LoginScene::callShopCallback(engine::Ref*) { ExitQuestion::callShop(); }

void LoginScene::touchTheScreen() {
    if (!m_pTouchPrompt) createTouchPrompt();
    m_bTouchReady = true;
}
