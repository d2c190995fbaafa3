// The exploration area selection screen.
#include "growth/ExplorationSelectScene.h"

#include "Manager/DRUSpriteNode.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "core/ScreenScene.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "core/WorldMapMgr.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "growth/ExplorationSelectLayer.h"
#include "java/AdsManager.h"
#include "java/And_BackBtnMgr.h"
#include "java/JniBridge.h"
#include "ui/BtnMgr.h"
#include "ui/PopupCustomer.h"
#include "ui/PopupOption.h"
#include "ui/PopupSystem.h"
#include "ui/PopupTribute.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "ui/TopMenuLayer.h"

namespace {

constexpr int kStoreWithoutGameServices = 21;
// The stored UUIDs are 36 characters; the claim sends what follows the first 24.
constexpr std::size_t kUuidHidden = 24;

std::string systemString(QM_SYSTEM_STRING_STATE id, int a = 0) {
    return LanguageMgr::getInstance()->getSystemString(id, a, 0, 0);
}

} // namespace

engine::Scene* ExplorationSelectScene::scene() {
    auto* layer = new ExplorationSelectScene();
    return ScreenScene::sceneWithLayer(layer, layer->init());
}

QMDBtn* ExplorationSelectScene::makeButton(const char* image, void (ExplorationSelectScene::*callback)(engine::Ref*)) {
    QMDBtn* button = QMDBtn::create();
    if (!button->initQMDBtn(image, false, 1.0f)) {
        engine::log("ExplorationSelectScene: no picture %s; its button stays inactive", image);
    }
    button->m_pTarget = this;
    button->m_pfnCallback = engine::selector(callback);
    button->setVisible(false);
    addChild(button, 1);
    return button;
}

bool ExplorationSelectScene::init() {
    engine::log("ExplorationSelectScene::init()");
    if (!engine::Layer::init()) return false;
    engine::Director::getInstance()->setDisplayStats(false);
    setTouchEnabled(true);
    // The map; it hands no tribute flights to the bar.
    m_pTopMenu = TopMenuLayer::create();
    m_pLayer = ExplorationSelectLayer::create();
    m_pLayer->initWorldMapLayer();
    addChild(m_pLayer, 0);
    m_pCloud = DRUSpriteNode::spriteWithFile("2052_cloud.ap", false);
    if (m_pCloud) {
        m_pCloud->setPosition(568.0f, 320.0f);
        m_pCloud->setLoop(false, -1, 0, -1);
        m_pCloud->m_pTarget = this;
        m_pCloud->m_pfnSelector = engine::selector(&ExplorationSelectScene::cloudAniEnd);
        m_pCloud->setScaleX(1236.0f / 1136.0f);
        m_pCloud->setScaleY(740.0f / 640.0f);
        addChild(m_pCloud, 1);
    }
    m_pTopMenu->initTopMenuLayer();
    m_pTopMenu->setVisible(false);
    addChild(m_pTopMenu, 1);
    if (GameInfoMgr::getInstance()->getStoreNum() != kStoreWithoutGameServices) {
        m_pAchieveBtn = makeButton("Source/Public_Achievement.png", &ExplorationSelectScene::achieveCallback);
        m_pRankBtn = makeButton("Source/Public_Ranking.png", &ExplorationSelectScene::rankingCallback);
    }
    m_pEvolBtn = makeButton("Source/Evolution-button.png", &ExplorationSelectScene::evolutionCallback);
    if (engine::Sprite* glow = ResourceManager::getInstance()->createSpr("Source/Public/Public_EvolEffect.png")) {
        glow->setBlendFunc(engine::BlendFunc{1, 1});
        glow->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, -180.0f)));
        m_pEvolBtn->addChild(glow);
    }
    m_pEvolAni = DRUSpriteNode::spriteWithFile("363_EvolButton.ap", false);
    if (m_pEvolAni) {
        m_pEvolAni->setLoop(true, -1, 0, -1);
        m_pEvolBtn->addChild(m_pEvolAni);
    }
    m_pOptionBtn = makeButton("Source/Public_Option.png", &ExplorationSelectScene::optionCallback);
    placeButtons();
    m_pPopup = PopupSystem::create();
    m_pPopup->initPopupSystem(false);
    addChild(m_pPopup, 5);
    // The exit question has a yes answer only; No just closes it.
    m_pExitPopup = PopupYesNo::create();
    m_pExitPopup->initPopupYesNo();
    m_pExitPopup->m_pYesTarget = this;
    m_pExitPopup->m_pfnYesCallback = engine::selector(&ExplorationSelectScene::exit);
    addChild(m_pExitPopup, 5);
    scheduleUpdate();
    engine::sys::srand(static_cast<unsigned int>(engine::sys::time()));
    SoundManager::getInstance()->releaseSoundEffect();
    SoundManager::getInstance()->playBGM("Sound/BGM/menu_background.mp3");
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                       engine::CallFunc::create(this, &ExplorationSelectScene::cloudAniStart)));
    if (GameInfoMgr::getInstance()->getNewContinent()) BtnMgr::getInstance()->vecBtnEnable(false);
    GameInfoMgr::getInstance()->tributeGoldQueue.clear();
    StartAdView();
    return true;
}

void ExplorationSelectScene::placeButtons() {
    const float originX = engine::Director::getInstance()->getVisibleOrigin().x;
    float evolution = 197.0f, achieve = 844.0f, ranking = 939.0f, option = 1034.0f;
    if (originX > 64.0f) {
        evolution = originX + 140.0f;
        achieve = 1136.0f - originX - 235.0f;
        ranking = 1136.0f - originX - 140.0f;
        option = 1136.0f - originX - 45.0f;
    }
    m_pEvolBtn->setPosition(evolution, 530.0f);
    if (m_pAchieveBtn) m_pAchieveBtn->setPosition(achieve, 530.0f);
    if (m_pRankBtn) m_pRankBtn->setPosition(ranking, 530.0f);
    m_pOptionBtn->setPosition(option, 530.0f);
}

void ExplorationSelectScene::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

void ExplorationSelectScene::cloudAniStart() {
    m_pLayer->startVisible();
    m_bCloudFlag = true;
    if (!m_pCloud) cloudAniEnd(nullptr);
}

void ExplorationSelectScene::cloudAniEnd(engine::Node*) {
    m_bCloudFlag = false;
    m_bCloudOpened = true;
    if (m_pCloud) {
        m_pCloud->m_pTarget = nullptr;
        m_pCloud->m_pfnSelector = nullptr;
        m_pCloud->setSelectedAni(1);
        m_pCloud->setLoop(false, -1, 0, -1);
    }
    m_pTopMenu->setVisible(true);
    for (QMDBtn* button : {m_pEvolBtn, m_pAchieveBtn, m_pRankBtn, m_pOptionBtn}) {
        if (button) button->setVisible(true);
    }
    if (GameInfoMgr::getInstance()->getNewContinent()) {
        openPopupTribute();
    } else {
        WorldMapMgr::getInstance()->setCurWorldState(WORLD_STATE_NONE);
    }
}

void ExplorationSelectScene::openPopupTribute() {
    if (!m_bTributeBuilt) {
        m_pTribute = PopupTribute::create();
        m_pTribute->initPopupTribute();
        m_pTribute->m_pTarget = this;
        m_pTribute->m_pfnCallback = engine::selector(&ExplorationSelectScene::appearTribute);
        addChild(m_pTribute, 5);
        m_bTributeBuilt = true;
    }
    m_pTribute->openPopupTribute();
}

void ExplorationSelectScene::appearTribute(engine::Ref*) { m_pLayer->appearTribute(); }

void ExplorationSelectScene::setTopMenuInfo() { m_pTopMenu->setAsset(); }

void ExplorationSelectScene::evolutionCallback(engine::Ref*) {
    EndAdView();
    SoundManager::getInstance()->playButtonEffect();
    GameInfoMgr::getInstance()->setSubMenuState(SUBMENU_STATE_EVOLUTION);
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_SUBMENU);
}

void ExplorationSelectScene::optionCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    if (!m_bOptionBuilt) {
        m_pOption = PopupOption::create();
        m_pOption->initPopupOption();
        addChild(m_pOption, 5);
        m_bOptionBuilt = true;
        // The customer button is never given a picture, so it never fires.
        m_pCustomerBtn = QMDBtn::create();
        m_pCustomerBtn->setPosition(426.0f, 265.0f);
        m_pCustomerBtn->m_pTarget = this;
        m_pCustomerBtn->m_pfnCallback = engine::selector(&ExplorationSelectScene::customerCallback);
        m_pOption->addChild(m_pCustomerBtn.get());
        m_pLogoutBtn = QMDBtn::create();
        if (!m_pLogoutBtn->initQMDBtn("Source/Button_Signout.png", false, 1.0f)) {
            engine::log("ExplorationSelectScene: no picture Source/Button_Signout.png; sign-out stays inactive");
        }
        m_pLogoutBtn->setPosition(710.0f, 265.0f);
        m_pLogoutBtn->m_pTarget = this;
        m_pLogoutBtn->m_pfnCallback = engine::selector(&ExplorationSelectScene::logoutCallback);
        m_pOption->addChild(m_pLogoutBtn.get());
    }
    StartAdView();
    m_pOption->openPopupOption();
}

void ExplorationSelectScene::logoutCallback(engine::Ref*) { And_BackBtnMgr::getInstance()->quitChk(); }

void ExplorationSelectScene::achieveCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    JniBridge::callVoid("JNIAchievement", "(I)V", {static_cast<int>(GameInfoMgr::getInstance()->getTadpoleType())});
    JniBridge::callVoid("JNIViewAchievement", "()V");
}

void ExplorationSelectScene::rankingCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    JniBridge::callVoid("JNIRanking", "(I)V", {WorldMapMgr::getInstance()->getAllStarCnt()});
    JniBridge::callVoid("JNIViewRanking", "()V");
}

void ExplorationSelectScene::openExitPopup() {
    m_pExitPopup->setInfo(systemString(QM_SYSTEM_STRING_STATE_EXIT_QUESTION).c_str(), 0.4f);
}

void ExplorationSelectScene::exit(engine::Ref*) { And_BackBtnMgr::getInstance()->quitChk(); }

void ExplorationSelectScene::customerCallback(engine::Ref*) { openPopupCustomer(); }

void ExplorationSelectScene::openPopupCustomer() {
    if (!m_bCustomerBuilt) {
        m_pCustomer = PopupCustomer::create();
        m_pCustomer->initPopupCustomer();
        m_pCustomer->m_pFirstTarget = nullptr;
        m_pCustomer->m_pfnFirstCallback = nullptr;
        m_pCustomer->m_pSecondTarget = this;
        m_pCustomer->m_pfnSecondCallback = engine::selector(&ExplorationSelectScene::sendCustomer);
        addChild(m_pCustomer, 6);
        m_bCustomerBuilt = true;
    }
    m_pCustomer->setInfo(systemString(QM_SYSTEM_STRING_STATE_CUSTOMER_INSTRUCTIONS).c_str(), 0.5f);
}

std::string ExplorationSelectScene::customerRequest(const std::string& uuid) {
    return uuid.size() > kUuidHidden ? uuid.substr(kUuidHidden) : std::string();
}

void ExplorationSelectScene::sendCustomer(engine::Ref*) {
    engine::log("customerCallback 966");
    engine::log("customerCallback 969");
    const std::string request = customerRequest(UserInfoMgr::getInstance()->getUUID());
    engine::log("customerCallback 970");
    int gold = 0;
    if (!JniBridge::callInt("JniCustomer", "(Ljava/lang/String;)I", gold, {request})) gold = 0;
    engine::log("customerCallback 1129 nArg2=%d", gold);
    // Only a positive amount is a claim: a refusal, or a negative answer, credits nothing.
    if (gold > 0) {
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->changeGold(gold);
        game->updateGameData();
        openPopupCustomerSuccess(gold);
    } else {
        openPopupCustomerFail();
    }
}

void ExplorationSelectScene::openPopupCustomerSuccess(int gold) {
    m_pPopup->m_pCloseTarget = nullptr;
    m_pPopup->m_pfnCloseCallback = nullptr;
    m_pPopup->setInfo(systemString(QM_SYSTEM_STRING_STATE_CUSTOMER_CLAIM_DONE, gold).c_str(), 0.5f);
    m_pTopMenu->setAsset();
}

void ExplorationSelectScene::openPopupCustomerFail() {
    m_pPopup->m_pCloseTarget = nullptr;
    m_pPopup->m_pfnCloseCallback = nullptr;
    m_pPopup->setInfo(systemString(QM_SYSTEM_STRING_STATE_CUSTOMER_CLAIM_NONE).c_str(), 0.5f);
}

bool ExplorationSelectScene::popupOpen() const {
    return (m_pOption && m_pOption->getActivation()) || m_pPopup->getActivation() || m_pExitPopup->getActivation() ||
           (m_pTribute && m_pTribute->getActivation());
}

void ExplorationSelectScene::backKey() {
    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    if (!back->getChkFlag()) return;
    back->setChkFlag(false);
    if (m_pExitPopup->getActivation()) {
        m_pExitPopup->closePopupYesNo();
    } else if (m_pPopup->getActivation()) {
        m_pPopup->closePopupSystem();
    } else if (m_pOption && m_pOption->getActivation()) {
        m_pOption->closePopupOption();
    } else {
        // With nothing open the quit request goes to Java at once, and the question opens too.
        EndAdView();
        back->quitChk();
        openExitPopup();
    }
}

void ExplorationSelectScene::update(float dt) {
    backKey();
    if (m_bCloudFlag && m_pCloud) m_pCloud->updateFrame(dt);
    if (m_pEvolAni) m_pEvolAni->updateFrame(dt);
    if (m_pTutoGuide) m_pTutoGuide->updateFrame(dt);
    if (m_pTribute && m_pTribute->getActivation()) m_pTribute->update(dt);
    m_pLayer->update(dt);
}

bool ExplorationSelectScene::onTouchBegan(engine::Touch* touch) {
    if (GameInfoMgr::getInstance()->getNewContinent()) return false;
    if (!m_bCloudOpened || popupOpen()) return true;
    const engine::Point point = touch->getLocation();
    m_pTopMenu->touchBeganEvent(point);
    m_pEvolBtn->touchBegan(point, 1, 1);
    if (m_pAchieveBtn && m_pAchieveBtn->isActive()) m_pAchieveBtn->touchBegan(point, 1, 1);
    if (m_pRankBtn && m_pRankBtn->isActive()) m_pRankBtn->touchBegan(point, 1, 1);
    m_pOptionBtn->touchBegan(point, 1, 1);
    return true;
}

void ExplorationSelectScene::onTouchMoved(engine::Touch* touch) {
    if (GameInfoMgr::getInstance()->getNewContinent() || !m_bCloudOpened || popupOpen()) return;
    const engine::Point point = touch->getLocation();
    m_pTopMenu->touchMoveEvent(point);
    for (QMDBtn* button : {m_pEvolBtn, m_pAchieveBtn, m_pRankBtn, m_pOptionBtn}) {
        if (button) button->touchMoved(point, 1, 1);
    }
}

void ExplorationSelectScene::onTouchEnded(engine::Touch* touch) {
    if (GameInfoMgr::getInstance()->getNewContinent() || !m_bCloudOpened) return;
    const engine::Point point = touch->getLocation();
    if (m_pOption && m_pOption->getActivation()) {
        m_pOption->touchEnded(point);
        return;
    }
    if (m_pPopup->getActivation()) {
        m_pPopup->touchEnded(point);
        return;
    }
    if (m_pExitPopup->getActivation() || (m_pTribute && m_pTribute->getActivation())) return;
    m_pTopMenu->touchEndEvent(point);
    for (QMDBtn* button : {m_pEvolBtn, m_pAchieveBtn, m_pRankBtn, m_pOptionBtn}) {
        if (button) button->touchEnded(point, 1, 1);
    }
    m_pLayer->touchEndEvent(point);
}
