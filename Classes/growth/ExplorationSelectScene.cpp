// The exploration area selection screen.
#include "growth/ExplorationSelectScene.h"

#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ScreenScene.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "growth/ExplorationSelectLayer.h"
#include "java/AdsManager.h"
#include "java/And_BackBtnMgr.h"
#include "java/JniBridge.h"
#include "ui/PopupCustomer.h"
#include "ui/PopupOption.h"
#include "ui/PopupSystem.h"
#include "ui/PopupTribute.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "ui/TopMenuLayer.h"

namespace {

// The stored UUIDs are 36 characters; the claim sends what follows the first 24.
constexpr std::size_t kUuidHidden = 24;

// Passes one number into the text and zeros for the other two, so a text that needs a second value
// cannot be fetched through this helper.
std::string systemString(QM_SYSTEM_STRING_STATE id, int a = 0) {
    return LanguageMgr::getInstance()->getSystemString(id, a, 0, 0);
}

} // namespace

// init has finished before sceneWithLayer is entered, so the helper receives the layer together
// with the result of building it.
engine::Scene* ExplorationSelectScene::scene() {
    auto* layer = new ExplorationSelectScene();
    return ScreenScene::sceneWithLayer(layer, layer->init());
}

ExplorationSelectScene::ExplorationSelectScene() : WorldMapSceneBase("ExplorationSelectScene") {}

// The cast holds because init hands addMap an ExplorationSelectLayer; a different map type there
// would break the tap and tribute calls that go through here.
ExplorationSelectLayer* ExplorationSelectScene::getLayer() const { return static_cast<ExplorationSelectLayer*>(m_pMap); }

bool ExplorationSelectScene::init() {
    // When beginInit fails nothing else is built, and the false result travels through scene() to
    // sceneWithLayer.
    if (!beginInit()) return false;
    // The map; it hands no tribute flights to the bar.
    ExplorationSelectLayer* map = ExplorationSelectLayer::create();
    // The map's picture and its area objects come from this call, not from create, so it runs
    // before the map is handed to addMap.
    map->initWorldMapLayer();
    addMap(map);
    addCloud();
    addTopMenu();
    addMenuButtons(engine::selector(&ExplorationSelectScene::evolutionCallback),
                   engine::selector(&ExplorationSelectScene::optionCallback));
    placeMenuButtons();
    addMessagePopup();
    // The exit question has a yes answer only; No just closes it.
    addExitPopup(engine::selector(&ExplorationSelectScene::exit), nullptr);
    finishInit();
    // The ad view started here is ended by evolutionCallback and by backKey before they leave the
    // screen; another way out of the screen has to consider it too.
    StartAdView();
    return true;
}

void ExplorationSelectScene::appearTribute(engine::Ref*) { getLayer()->appearTribute(); }

void ExplorationSelectScene::evolutionCallback(engine::Ref*) {
    EndAdView();
    goToEvolution();
}

void ExplorationSelectScene::optionCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    // The two extra buttons are added only on a true return, so opening the options again does not
    // stack further copies. m_pOption must be valid after either result, because it is opened
    // below.
    if (buildOptionPopup()) {
        // The customer button is never given a picture, so it never fires.
        m_pCustomerBtn = QMDBtn::create();
        m_pCustomerBtn->setPosition(426.0f, 265.0f);
        m_pCustomerBtn->m_pTarget = this;
        m_pCustomerBtn->m_pfnCallback = engine::selector(&ExplorationSelectScene::customerCallback);
        m_pOption->addChild(m_pCustomerBtn.get());
        m_pLogoutBtn = QMDBtn::create();
        // A missing picture is only logged: the button still gets its place, target and callback,
        // and the option pop-up opens as usual.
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

// Signing out makes the same quitChk request as the yes answer of the exit question.
void ExplorationSelectScene::logoutCallback(engine::Ref*) { And_BackBtnMgr::getInstance()->quitChk(); }

void ExplorationSelectScene::openExitPopup() {
    m_pExitPopup->setInfo(systemString(QM_SYSTEM_STRING_STATE_EXIT_QUESTION).c_str(), 0.4f);
}

void ExplorationSelectScene::exit(engine::Ref*) { And_BackBtnMgr::getInstance()->quitChk(); }

void ExplorationSelectScene::customerCallback(engine::Ref*) { openPopupCustomer(); }

void ExplorationSelectScene::openPopupCustomer() {
    // The pop-up is built on the first call and kept, so later calls only set its text again. Its
    // first answer has no callback, while the second one runs sendCustomer.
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
    // The length test keeps substr from throwing std::out_of_range on a UUID shorter than 24
    // characters. A 36-character UUID yields its last 12 characters, and one of exactly 24 yields
    // an empty string.
    return uuid.size() > kUuidHidden ? uuid.substr(kUuidHidden) : std::string();
}

void ExplorationSelectScene::sendCustomer(engine::Ref*) {
    engine::log("customerCallback 966");
    engine::log("customerCallback 969");
    const std::string request = customerRequest(UserInfoMgr::getInstance()->getUUID());
    engine::log("customerCallback 970");
    int gold = 0;
    // A failed call resets the amount, so whatever the bridge may have left in gold is not
    // credited and the claim ends in the failure message.
    if (!JniBridge::callInt("JniCustomer", "(Ljava/lang/String;)I", gold, {request})) gold = 0;
    engine::log("customerCallback 1129 nArg2=%d", gold);
    // Only a positive amount is a claim: a refusal, or a negative answer, credits nothing.
    if (gold > 0) {
        GameInfoMgr* game = GameInfoMgr::getInstance();
        // The order matters: the gold changes before updateGameData and before the success pop-up
        // refreshes the top bar, so both work with the new amount.
        game->changeGold(gold);
        game->updateGameData();
        openPopupCustomerSuccess(gold);
    } else {
        openPopupCustomerFail();
    }
}

void ExplorationSelectScene::openPopupCustomerSuccess(int gold) {
    // m_pPopup is shared by several messages, so the close callback is cleared first; otherwise
    // closing this message could run an action set for an earlier one.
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

void ExplorationSelectScene::backKey() {
    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    // update polls this every frame. Clearing the flag as soon as it is seen makes one press count
    // once, instead of closing one pop-up after another on the following frames.
    if (!back->getChkFlag()) return;
    back->setChkFlag(false);
    // One press closes one pop-up, tested in the order exit question, message, options. With the
    // exit question and the options both open, the first press closes the question and the second
    // the options.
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
    advanceAnimations(dt);
    m_pMap->update(dt);
}

bool ExplorationSelectScene::onTouchBegan(engine::Touch* touch) {
    // The two refusals differ: false declines the touch while a new continent is pending, whereas
    // true keeps it although the buttons do not see it. An open pop-up needs the second kind,
    // since it handles its taps in onTouchEnded.
    if (GameInfoMgr::getInstance()->getNewContinent()) return false;
    if (!m_bCloudOpened || popupOpen()) return true;
    const engine::Point point = touch->getLocation();
    m_pTopMenu->touchBeganEvent(point);
    menuButtonsTouchBegan(point);
    return true;
}

void ExplorationSelectScene::onTouchMoved(engine::Touch* touch) {
    if (GameInfoMgr::getInstance()->getNewContinent() || !m_bCloudOpened || popupOpen()) return;
    const engine::Point point = touch->getLocation();
    m_pTopMenu->touchMoveEvent(point);
    screenButtonsTouchMoved(point);
}

void ExplorationSelectScene::onTouchEnded(engine::Touch* touch) {
    if (GameInfoMgr::getInstance()->getNewContinent() || !m_bCloudOpened) return;
    const engine::Point point = touch->getLocation();
    // Unlike the other two handlers, this one does not stop on popupOpen(), because the pop-ups
    // take their taps on release. They get the point first, and a true return ends the handling.
    if (popupTouchEnded(point)) return;
    // An open exit question or tribute pop-up blocks what lies below it even when popupTouchEnded
    // did not use the tap. m_pTribute may be null, hence the extra test.
    if (m_pExitPopup->getActivation() || (m_pTribute && m_pTribute->getActivation())) return;
    m_pTopMenu->touchEndEvent(point);
    screenButtonsTouchEnded(point);
    // The map comes last because a marker hit changes the scene. Only the release point counts for
    // a marker, as the map's began and move handlers are empty.
    getLayer()->touchEndEvent(point);
}
