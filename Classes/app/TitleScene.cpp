// The title scene.
#include "app/TitleScene.h"

#include "ui/BtnMgr.h"
#include "ui/PopupSystem.h"
#include "app/LoginScene.h"
#include "core/ResourceManager.h"
#include "app/SceneFactory.h"
#include "app/TitleLogoCILayer.h"
#include "core/UserInfoMgr.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

// Runs the start-up work in init, then leaves the timing to the white layer. The first update
// while the agreed flag is set starts that layer, whose callback is nextScene(), which builds the
// touch-to-start screen and fades to it.
engine::Scene* TitleScene::scene() {
    TitleScene* layer = new TitleScene();
    return SceneFactory::sceneWithLayer(layer, layer->init());
}

bool TitleScene::init() {
    if (!engine::Layer::init()) return false;
    engine::Director::getInstance()->setDisplayStats(false);
    setTouchEnabled(true);
    scheduleUpdate();
    engine::sys::srand(static_cast<unsigned int>(engine::sys::time()));
    m_nFrame = 0;
    // The layer comes back autoreleased and is not a child until the first update, so the RefPtr
    // member is what keeps it alive in between.
    m_pTitleLayer = TitleLogoCILayer::create();
    m_pMessagePopup = PopupSystem::create();
    // update() does nothing while this flag is false, so without it the white layer would never
    // appear and the title would not move on.
    UserInfoMgr::getInstance()->setAgreed(true);
    UserInfoMgr::getInstance()->initUserInfoMgr();
    return true;
}

void TitleScene::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

bool TitleScene::onTouchBegan(engine::Touch*) { return true; }

void TitleScene::update(float) {
    if (!UserInfoMgr::getInstance()->getAgreed()) return;
    // The counter goes from 0 to 1 at the end of this first pass, so the layer is started and
    // added once.
    if (m_nFrame == 0 && m_pTitleLayer) {
        m_pTitleLayer->initTitleLogoCILayer(this, engine::selector(&TitleScene::nextScene));
        addChild(m_pTitleLayer.get());
    }
    ++m_nFrame;
}

void TitleScene::nextScene(engine::Node*) {
    // Done before the next scene is built, so nothing that scene adds to the list is lost.
    BtnMgr::getInstance()->clearVec();
    engine::Scene* next = LoginScene::scene();
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0f, next));
    // The purge follows the building of the next scene, so that scene's picture is already loaded
    // and in use by then.
    ResourceManager::getInstance()->safeMemory();
}

void TitleScene::exit() { engine::Director::getInstance()->end(); }
