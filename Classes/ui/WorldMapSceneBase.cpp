// A world map screen's shared pieces: set-up steps, cloud opening, buttons, pop-ups and touches.
#include "ui/WorldMapSceneBase.h"

#include "Manager/DRUSpriteNode.h"
#include "core/GameInfoMgr.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "core/WorldMapMgr.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Sprite.h"
#include "ui/BtnMgr.h"
#include "ui/GameServices.h"
#include "ui/PopupOption.h"
#include "ui/PopupSystem.h"
#include "ui/PopupTribute.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "ui/TopMenuLayer.h"
#include "ui/WorldMapLayerBase.h"

namespace {

// addMenuButtons compares the store number with this and, on a match, leaves m_pAchieveBtn and
// m_pRankBtn null. That is why the code using those two tests them first, while the evolution and
// option buttons are used untested.
constexpr int kStoreWithoutGameServices = 21;

} // namespace

// On a false return the resource bar has not been made, so the caller must stop there: addTopMenu
// and cloudAniEnd use m_pTopMenu without a test.
bool WorldMapSceneBase::beginInit() {
    engine::log("%s::init()", m_name);
    if (!engine::Layer::init()) return false;
    engine::Director::getInstance()->setDisplayStats(false);
    setTouchEnabled(true);
    m_pTopMenu = TopMenuLayer::create();
    return true;
}

void WorldMapSceneBase::addMap(WorldMapLayerBase* map) {
    m_pMap = map;
    addChild(m_pMap, 0);
}

void WorldMapSceneBase::addCloud() {
    m_pCloud = DRUSpriteNode::spriteWithFile("2052_cloud.ap", false);
    // A failed load is allowed. m_pCloud stays null and cloudAniStart ends the opening by itself.
    if (!m_pCloud) return;
    m_pCloud->setPosition(568.0f, 320.0f);
    m_pCloud->setLoop(false, -1, 0, -1);
    // The end of the cloud's animation comes back through this pair to cloudAniEnd, which reveals
    // the bar and the buttons.
    m_pCloud->m_pTarget = this;
    m_pCloud->m_pfnSelector = engine::selector(&WorldMapSceneBase::cloudAniEnd);
    // The stretch adds 100 units each way: a picture of 1136 x 640 would cover 1236 x 740.
    m_pCloud->setScaleX(1236.0f / 1136.0f);
    m_pCloud->setScaleY(740.0f / 640.0f);
    addChild(m_pCloud, 1);
}

void WorldMapSceneBase::addTopMenu() {
    m_pTopMenu->initTopMenuLayer();
    m_pTopMenu->setVisible(false);
    addChild(m_pTopMenu, 1);
}

// The button is hooked up, added and returned even when its picture fails, so callers may use the
// result without a test. The callback runs on this scene and must be one of its own members.
QMDBtn* WorldMapSceneBase::makeButton(const char* image, engine::ObjectSelector callback) {
    QMDBtn* button = QMDBtn::create();
    if (!button->initQMDBtn(image, false, 1.0f)) {
        engine::log("%s: no picture %s; its button stays inactive", m_name, image);
    }
    button->m_pTarget = this;
    button->m_pfnCallback = callback;
    button->setVisible(false);
    addChild(button, 1);
    return button;
}

void WorldMapSceneBase::addMenuButtons(engine::ObjectSelector evolution, engine::ObjectSelector option) {
    if (GameInfoMgr::getInstance()->getStoreNum() != kStoreWithoutGameServices) {
        m_pAchieveBtn = makeButton("Source/Public_Achievement.png", engine::selector(&WorldMapSceneBase::achieveCallback));
        m_pRankBtn = makeButton("Source/Public_Ranking.png", engine::selector(&WorldMapSceneBase::rankingCallback));
    }
    m_pEvolBtn = makeButton("Source/Evolution-button.png", evolution);
    if (engine::Sprite* glow = ResourceManager::getInstance()->createSpr("Source/Public/Public_EvolEffect.png")) {
        // Factors 1 and 1 are GL_ONE for source and destination: the glow's colour is added to
        // what lies beneath it.
        glow->setBlendFunc(engine::BlendFunc{1, 1});
        // Half a turn in 3 seconds, repeated without end, makes a full turn every 6 seconds.
        glow->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, -180.0f)));
        m_pEvolBtn->addChild(glow);
    }
    m_pEvolAni = DRUSpriteNode::spriteWithFile("363_EvolButton.ap", false);
    if (m_pEvolAni) {
        m_pEvolAni->setLoop(true, -1, 0, -1);
        m_pEvolBtn->addChild(m_pEvolAni);
    }
    m_pOptionBtn = makeButton("Source/Public_Option.png", option);
}

// Needs addMenuButtons first. The fixed places equal the formulas at an origin of 57 (57 + 140 =
// 197, 1136 - 57 - 45 = 1034). They hold up to and including 64; beyond it the buttons move inward
// with the visible edge. An origin of 100 gives 240, 801, 896 and 991.
void WorldMapSceneBase::placeMenuButtons() {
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

// Every screen needs this step and addExitPopup before its first popupOpen call, which reads both
// pop-ups without a null test.
void WorldMapSceneBase::addMessagePopup() {
    m_pPopup = PopupSystem::create();
    m_pPopup->initPopupSystem(false);
    addChild(m_pPopup, 5);
}

void WorldMapSceneBase::addExitPopup(engine::ObjectSelector yes, engine::ObjectSelector no) {
    m_pExitPopup = PopupYesNo::create();
    m_pExitPopup->initPopupYesNo();
    m_pExitPopup->m_pYesTarget = this;
    m_pExitPopup->m_pfnYesCallback = yes;
    // Without `no`, the pop-up's No target and callback stay as initPopupYesNo left them.
    if (no) {
        m_pExitPopup->m_pNoTarget = this;
        m_pExitPopup->m_pfnNoCallback = no;
    }
    addChild(m_pExitPopup, 5);
}

void WorldMapSceneBase::finishInit() {
    scheduleUpdate();
    engine::sys::srand(static_cast<unsigned int>(engine::sys::time()));
    SoundManager::getInstance()->releaseSoundEffect();
    SoundManager::getInstance()->playBGM("Sound/BGM/menu_background.mp3");
    // The opening runs later, from an action, so the map, the bar and the buttons must all exist
    // by the time the delay ends.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                       engine::CallFunc::create(this, &WorldMapSceneBase::cloudAniStart)));
    // cloudAniEnd reads the same flag again to choose the tribute pop-up. Nothing in this class
    // turns the buttons back on.
    if (GameInfoMgr::getInstance()->getNewContinent()) BtnMgr::getInstance()->vecBtnEnable(false);
    // Tribute amounts of an earlier visit were shown when it was left.
    GameInfoMgr::getInstance()->tributeGoldQueue.clear();
}

void WorldMapSceneBase::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

void WorldMapSceneBase::cloudAniStart() {
    m_pMap->startVisible();
    m_bCloudFlag = true;
    // This must follow the raising of the flag: cloudAniEnd lowers it, and in the other order it
    // would stay true.
    if (!m_pCloud) cloudAniEnd(nullptr);
}

void WorldMapSceneBase::cloudAniEnd(engine::Node*) {
    m_bCloudFlag = false;
    m_bCloudOpened = true;
    if (m_pCloud) {
        // Unhooked before animation 1 is selected, so that the cloud cannot call back here a
        // second time.
        m_pCloud->m_pTarget = nullptr;
        m_pCloud->m_pfnSelector = nullptr;
        m_pCloud->setSelectedAni(1);
        m_pCloud->setLoop(false, -1, 0, -1);
    }
    m_pTopMenu->setVisible(true);
    // The list is virtual, so a button that a screen adds to it is revealed here too. Entries may
    // be null.
    for (QMDBtn* button : screenButtons()) {
        if (button) button->setVisible(true);
    }
    // With a new continent the world state is left alone here; only the plain opening resets it.
    if (GameInfoMgr::getInstance()->getNewContinent()) {
        openPopupTribute();
    } else {
        WorldMapMgr::getInstance()->setCurWorldState(WORLD_STATE_NONE);
    }
}

void WorldMapSceneBase::openPopupTribute() {
    if (!m_bTributeBuilt) {
        m_pTribute = PopupTribute::create();
        m_pTribute->initPopupTribute();
        m_pTribute->m_pTarget = this;
        // appearTribute is virtual, so the selector reaches the concrete screen's own version.
        m_pTribute->m_pfnCallback = engine::selector(&WorldMapSceneBase::appearTribute);
        addChild(m_pTribute, 5);
        m_bTributeBuilt = true;
    }
    m_pTribute->openPopupTribute();
}

void WorldMapSceneBase::setTopMenuInfo() { m_pTopMenu->setAsset(); }

// The result lets a caller do its one-time wiring of the pop-up only on the call that built it.
bool WorldMapSceneBase::buildOptionPopup() {
    if (m_bOptionBuilt) return false;
    m_pOption = PopupOption::create();
    m_pOption->initPopupOption();
    addChild(m_pOption, 5);
    m_bOptionBuilt = true;
    return true;
}

void WorldMapSceneBase::achieveCallback(engine::Ref*) { GameServices::showAchievements(); }

void WorldMapSceneBase::rankingCallback(engine::Ref*) { GameServices::showRankings(); }

void WorldMapSceneBase::goToEvolution() {
    SoundManager::getInstance()->playButtonEffect();
    // SceneChange is told only to go to the submenu, so the page is chosen before it.
    GameInfoMgr::getInstance()->setSubMenuState(SUBMENU_STATE_EVOLUTION);
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_SUBMENU);
}

std::vector<QMDBtn*> WorldMapSceneBase::screenButtons() const {
    return {m_pEvolBtn, m_pAchieveBtn, m_pRankBtn, m_pOptionBtn};
}

// The option and tribute pop-ups are null until first needed, hence their tests.
bool WorldMapSceneBase::popupOpen() const {
    return (m_pOption && m_pOption->getActivation()) || m_pPopup->getActivation() || m_pExitPopup->getActivation() ||
           (m_pTribute && m_pTribute->getActivation());
}

// The screen's own update has to call this, as nothing in this class does. Without it the cloud
// gets no frames from here, and its end is what completes the opening.
void WorldMapSceneBase::advanceAnimations(float dt) {
    if (m_bCloudFlag && m_pCloud) m_pCloud->updateFrame(dt);
    if (m_pEvolAni) m_pEvolAni->updateFrame(dt);
    if (m_pTutoGuide) m_pTutoGuide->updateFrame(dt);
    if (m_pTribute && m_pTribute->getActivation()) m_pTribute->update(dt);
}

// Names the four buttons directly instead of using screenButtons(), so a button added by an
// override needs its own touch start, though moves and ends reach it.
void WorldMapSceneBase::menuButtonsTouchBegan(const engine::Point& point) {
    m_pEvolBtn->touchBegan(point, 1, 1);
    if (m_pAchieveBtn && m_pAchieveBtn->isActive()) m_pAchieveBtn->touchBegan(point, 1, 1);
    if (m_pRankBtn && m_pRankBtn->isActive()) m_pRankBtn->touchBegan(point, 1, 1);
    m_pOptionBtn->touchBegan(point, 1, 1);
}

void WorldMapSceneBase::screenButtonsTouchMoved(const engine::Point& point) {
    for (QMDBtn* button : screenButtons()) {
        if (button) button->touchMoved(point, 1, 1);
    }
}

void WorldMapSceneBase::screenButtonsTouchEnded(const engine::Point& point) {
    for (QMDBtn* button : screenButtons()) {
        if (button) button->touchEnded(point, 1, 1);
    }
}

// False does not mean that no pop-up is open: popupOpen also counts the exit question and the
// tribute pop-up, whose touches the screen must pass on itself.
bool WorldMapSceneBase::popupTouchEnded(const engine::Point& point) {
    if (m_pOption && m_pOption->getActivation()) {
        m_pOption->touchEnded(point);
        return true;
    }
    if (m_pPopup->getActivation()) {
        m_pPopup->touchEnded(point);
        return true;
    }
    return false;
}
