// The shop screen.
#include "growth/ChargeScene.h"

#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "core/ScreenScene.h"
#include "core/UserInfoMgr.h"
#include "growth/ChargeLayer.h"
#include "java/And_BackBtnMgr.h"
#include "java/IapManager.h"
#include "ui/NetworkLoading.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float kMessageScale = 0.4f;

std::string systemText(QM_SYSTEM_STRING_STATE id) { return LanguageMgr::getInstance()->getSystemString(id, 0, 0, 0); }

} // namespace

engine::Scene* ChargeScene::scene() {
    auto* layer = new ChargeScene();
    return ScreenScene::sceneWithLayer(layer, layer->init(), "ChargeScene");
}

ChargeScene::ChargeScene() = default;

ChargeScene::~ChargeScene() {
    // The bar is a member: it leaves the layer before the layer lets go of its children.
    if (m_TopMenuLayer.getParent()) m_TopMenuLayer.removeFromParentAndCleanup(true);
}

bool ChargeScene::init() {
    // 1.
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);

    // 2.
    engine::Sprite* background = ResourceManager::getInstance()->createSpr("Source/Charge/Charge_Background.jpg");
    if (background) {
        background->setPosition(568.0f, 320.0f);
        addChild(background);
    }

    // 3.
    m_TopMenuLayer.initTopMenuLayer();
    addChild(&m_TopMenuLayer, 1);
    m_pChargeLayer = ChargeLayer::create();
    if (!m_pChargeLayer || !m_pChargeLayer->initChargeLayer()) return false;
    addChild(m_pChargeLayer.get());
    m_pPopupYesNo = PopupYesNo::create();
    if (!m_pPopupYesNo || !m_pPopupYesNo->initPopupYesNo()) return false;
    addChild(m_pPopupYesNo.get(), 5);
    m_pPopupSystem = PopupSystem::create();
    if (!m_pPopupSystem || !m_pPopupSystem->initPopupSystem(false)) return false;
    addChild(m_pPopupSystem.get(), 5);

    // 4.
    scheduleUpdate();

    // 5. A result that arrived before the shop was entered is not handled as one of this visit, but
    // a purchase started here and answered while the player was elsewhere is paid for: it is
    // credited now. A failure of it only ends its pending mark.
    IapManager* iap = IapManager::getInstance();
    const bool paidMeanwhile = iap->getSuccess() && iap->hasPendingPurchase();
    if (iap->getFail() && !paidMeanwhile) iap->clearPendingPurchase();
    iap->setSuccess(false);
    iap->setFail(false);
    iap->setIsPurchaseSync(false);

    // 6.
    engine::sys::srand(static_cast<unsigned int>(engine::sys::time()));
    m_bIsLeaving = false;

    // 7.
    if (!UserInfoMgr::getInstance()->getBroCharge()) m_pChargeLayer->chkState(CHARGE_STATE_DNA);

    if (paidMeanwhile) {
        engine::log("ChargeScene: product %d was paid for after the shop was left; credited now", iap->getCashIdx());
        exchangeEnd();
    }
    return true;
}

bool ChargeScene::popupOpen() const {
    return (m_pPopupYesNo && m_pPopupYesNo->getActivation()) || (m_pPopupSystem && m_pPopupSystem->getActivation());
}

void ChargeScene::backKey() {
    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    if (!back->getChkFlag()) return;
    // Once a change has started (here or by the bar's back button) the key waits for the next scene.
    if (m_bIsLeaving || m_TopMenuLayer.getIsLeaving()) return;
    if (m_pPopupYesNo->getActivation()) {
        m_pPopupYesNo->closePopupYesNo();
    } else if (m_pPopupSystem->getActivation()) {
        m_pPopupSystem->closePopupSystem();
    } else {
        GameInfoMgr* game = GameInfoMgr::getInstance();
        const SCENE_STATE previous = game->getPreSceneState();
        if (previous < SCENE_STATE_WORLDMAP || previous >= SCENE_STATE_PRE) {
            // Nothing to go back to: the press is taken and the shop stays usable.
            engine::log("ChargeScene: no previous scene to go back to (state %d); the back key is ignored",
                        static_cast<int>(previous));
        } else {
            // A purchase still under way stays pending: its answer is credited at the next visit.
            m_bIsLeaving = true;
            game->SceneChange(SCENE_STATE_PRE);
        }
    }
    back->setChkFlag(false);
}

void ChargeScene::update(float) {
    // 1.
    backKey();
    IapManager* iap = IapManager::getInstance();
    // 2. Failure first, so one frame holding both ends with the success message.
    if (iap->getFail()) {
        iap->setFail(false);
        exchangFail();
    }
    // 3.
    if (iap->getSuccess()) {
        iap->setSuccess(false);
        exchangeEnd();
    }
}

bool ChargeScene::creditProduct(int code) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    const int tab = code / 10;
    const int index = code % 10;
    const CASH_INFO* cash = game->cashInfo;
    if (code < 0) return false;
    switch (tab) {
    case CHARGE_STATE_BROCCOLI:
        if (index >= ChargeLayer::kCells) return false;
        game->changeBro(cash[index].nAmount);
        break;
    case CHARGE_STATE_DNA:
        if (index >= ChargeLayer::kCells) return false;
        game->changeDna(cash[5 + index].nAmount);
        break;
    case CHARGE_STATE_GOLD:
        if (index >= ChargeLayer::kGoldCells) return false;
        game->changeGold(cash[10 + index].nAmount);
        break;
    case CHARGE_STATE_ITEMPACK:
        // The pack is one product: the index does not matter.
        game->changeBro(cash[14].nAmount);
        game->changeDna(cash[15].nAmount);
        game->changeGold(cash[16].nAmount);
        break;
    default:
        return false;
    }
    game->updateGameData();
    return true;
}

void ChargeScene::exchangeEnd() {
    // 1.
    NetworkLoading::getInstance()->endLoading();
    // 2. The product that was bought, whatever tab is shown now; only while that purchase waits.
    IapManager* iap = IapManager::getInstance();
    if (!iap->hasPendingPurchase()) {
        engine::log("ChargeScene: a purchase result with no purchase of this shop pending; nothing is credited");
        return;
    }
    iap->clearPendingPurchase();
    const int code = iap->getCashIdx();
    if (!creditProduct(code)) {
        engine::log("ChargeScene: product %d is sold by no tab; nothing is credited", code);
        return;
    }
    engine::log("ChargeScene: product %d credited and saved", code);
    // 3.
    m_pPopupSystem->setInfo(systemText(QM_SYSTEM_STRING_STATE_PURCHASE_COMPLETED).c_str(), kMessageScale);
    m_TopMenuLayer.setAsset();
}

void ChargeScene::exchangFail(engine::Ref*) {
    // A success that waits in the same frame is handled right after and has the last word: the
    // purchase stays pending for it, so nothing paid for is lost.
    IapManager* iap = IapManager::getInstance();
    if (!iap->getSuccess()) iap->clearPendingPurchase();
    // The overlay a purchase put up ends with its failure too (the fail export also ends it).
    NetworkLoading* loading = NetworkLoading::getInstance();
    if (loading->getStarted()) loading->endLoading();
    engine::log("ChargeScene: the purchase of product %d failed", iap->getCashIdx());
    m_pPopupSystem->setInfo(systemText(QM_SYSTEM_STRING_STATE_PURCHASE_FAILED).c_str(), kMessageScale);
}

void ChargeScene::openPopupYesNo() {
    m_pPopupYesNo->m_pYesTarget = this;
    m_pPopupYesNo->m_pfnYesCallback = engine::selector(&ChargeScene::exchangeAsset);
    m_pPopupYesNo->setInfo(systemText(QM_SYSTEM_STRING_STATE_PURCHASE_QUESTION).c_str(), kMessageScale);
}

void ChargeScene::exchangeAsset(engine::Ref*) { buySelected(); }

void ChargeScene::buySelected() {
    IapManager* iap = IapManager::getInstance();
    iap->m_pTarget = this;
    iap->m_pfnCallback = engine::selector(&ChargeScene::exchangFail);
    iap->buyCandy(m_pChargeLayer->getChargeState() * 10 + m_pChargeLayer->getSelectIdx());
}

void ChargeScene::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

bool ChargeScene::onTouchBegan(engine::Touch* touch) {
    if (popupOpen()) return true;
    const engine::Point point = touch->getLocation();
    m_TopMenuLayer.touchBeganEvent(point);
    m_pChargeLayer->touchBegan(point);
    return true;
}

void ChargeScene::onTouchMoved(engine::Touch* touch) {
    if (popupOpen()) return;
    const engine::Point point = touch->getLocation();
    m_TopMenuLayer.touchMoveEvent(point);
    m_pChargeLayer->touchMoved(point);
}

void ChargeScene::onTouchEnded(engine::Touch* touch) {
    if (popupOpen()) return;
    const engine::Point point = touch->getLocation();
    m_TopMenuLayer.touchEndEvent(point);
    // The bar's back button may have started a scene change: no purchase after that.
    if (m_TopMenuLayer.getIsLeaving()) return;
    if (m_pChargeLayer->touchEnded(point)) buySelected();
}
