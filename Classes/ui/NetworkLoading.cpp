// The loading overlay.
#include "ui/NetworkLoading.h"

#include "Manager/DRUSpriteNode.h"
#include "ui/PopupSystem.h"
#include "core/ResourceManager.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"

namespace {

// Runs one long-lived overlay through a show and hide cycle: startLoading attaches it, starts the
// circle and schedules update, which advances the small animation, and endLoading undoes all of
// it. The started flag and the parent pointer follow the attachment, and onExit resets both when
// the scene goes away without endLoading. A message pop-up sits on top as a child, and its OK
// leads back into endLoading.
constexpr float kCentreX = 568.0f;
constexpr float kCentreY = 320.0f;

engine::Sprite* addPicture(engine::Node* parent, const char* file, float y) {
    engine::Sprite* sprite = ResourceManager::getInstance()->createSpr(file);
    if (!sprite) return nullptr;
    sprite->setPosition(kCentreX, y);
    parent->addChild(sprite);
    return sprite;
}

} // namespace

NetworkLoading* NetworkLoading::getInstance() {
    // Made once and never released: the overlay outlives every scene.
    static NetworkLoading* instance = new NetworkLoading();
    return instance;
}

bool NetworkLoading::initNetworkLoading() {
    if (m_bBuilt) return true;
    if (!initWithColor(engine::Color4B(0, 0, 0, 128))) return false;
    setTouchEnabled(false);
    addPicture(this, "Source/Loading_Shadow.png", kCentreY);
    // The animation may be missing, so each later use tests the pointer.
    m_pLoadingAni = DRUSpriteNode::spriteWithFile("358_Loading.ap", false);
    if (m_pLoadingAni) {
        m_pLoadingAni->setLoop(true, -1, 0, -1);
        m_pLoadingAni->setPosition(kCentreX, kCentreY);
        addChild(m_pLoadingAni);
    }
    m_pCircle = addPicture(this, "Source/Loading_Cicle.png", kCentreY);
    addPicture(this, "Source/Loading_Font.png", 210.0f);
    m_pPopup = PopupSystem::create();
    m_pPopup->initPopupSystem(true);
    m_pPopup->m_pCloseTarget = nullptr;
    m_pPopup->m_pfnCloseCallback = nullptr;
    addChild(m_pPopup);
    setVisible(false);
    m_bBuilt = true;
    return true;
}

void NetworkLoading::startLoading(engine::Node* parent) {
    if (!m_bBuilt) initNetworkLoading();
    // A node can have only one parent, so it must be detached before addChild below, even when the
    // new parent is the same one.
    if (getParent()) {
        removeFromParent();
        m_pParent = nullptr;
    }
    if (parent) m_pParent = parent;
    setTouchEnabled(true);
    if (m_pParent) {
        // The animation is rewound only on a fresh start; onExit clears the flag when the overlay
        // leaves a running scene, so a move rewinds it too.
        if (!m_bStarted && m_pLoadingAni) {
            m_pLoadingAni->setSelectedAni(0);
            m_pLoadingAni->m_nFrame = 0;
            m_pLoadingAni->setLoop(true, -1, 0, -1);
        }
        m_bStarted = true;
        m_pParent->addChild(this, kZOrder);
    }
    scheduleUpdate();
    if (m_pCircle) {
        // Without this a second start would stack another rotation on the circle and turn it
        // faster. One half turn takes 0.6 seconds, a full one 1.2.
        m_pCircle->stopAllActions();
        m_pCircle->setRotation(0.0f);
        m_pCircle->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.6f, 180.0f)));
    }
    setVisible(true);
}

void NetworkLoading::endLoading() {
    m_bStarted = false;
    if (getParent()) removeFromParent();
    m_pParent = nullptr;
    if (m_bMsgShown && m_pPopup) {
        // The close callback may be endLoadingCallback, so it is dropped before closing to keep
        // the pop-up from calling back into this method.
        m_pPopup->m_pCloseTarget = nullptr;
        m_pPopup->m_pfnCloseCallback = nullptr;
        m_pPopup->closePopupSystem();
        m_bMsgShown = false;
    }
    // A message callback that was never handed to the pop-up is discarded here without being run.
    m_pMsgTarget = nullptr;
    m_pfnMsgCallback = nullptr;
    setTouchEnabled(false);
    if (m_pCircle) m_pCircle->stopAllActions();
    unscheduleUpdate();
    setVisible(false);
    ResourceManager::getInstance()->safeMemory();
}

void NetworkLoading::endLoadingCallback(engine::Ref*) { endLoading(); }

void NetworkLoading::viewNetworkMsg(const char* text, bool withOk) {
    if (!m_pPopup) return;
    if (withOk) {
        m_pPopup->m_pCloseTarget = this;
        m_pPopup->m_pfnCloseCallback = engine::selector(&NetworkLoading::endLoadingCallback);
        // The pending callback moves to the pop-up and is cleared here, so a later message cannot
        // hand it over again.
        m_pPopup->m_pOnceTarget = m_pMsgTarget;
        m_pPopup->m_pfnOnceCallback = m_pfnMsgCallback;
        m_pMsgTarget = nullptr;
        m_pfnMsgCallback = nullptr;
    } else {
        // Without OK, closing the message must not end the loading, so a callback left by an
        // earlier message is taken off.
        m_pPopup->m_pCloseTarget = nullptr;
        m_pPopup->m_pfnCloseCallback = nullptr;
    }
    m_pPopup->setInfo(text, 0.5f);
    m_bMsgShown = true;
}

void NetworkLoading::update(float dt) {
    if (m_bStarted && m_pLoadingAni) m_pLoadingAni->updateFrame(dt);
}

void NetworkLoading::onExit() {
    // The base class goes first, then the state is reset; the parent pointer is not retained and
    // must not outlast the attachment.
    engine::LayerColor::onExit();
    m_pParent = nullptr;
    m_bStarted = false;
}

void NetworkLoading::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

// Claiming every touch, together with the swallowing registration above, keeps it from the
// delegates that come after this one.
bool NetworkLoading::onTouchBegan(engine::Touch*) { return true; }

void NetworkLoading::onTouchEnded(engine::Touch* touch) {
    // Touches matter only while the message is open and has a close picture; otherwise they end
    // here without effect.
    if (m_pPopup && m_pPopup->isVisible() && m_pPopup->getCloseSpr()) m_pPopup->touchEnded(touch->getLocation());
}
