// The world map screen.
#include "campaign/WorldMapScene.h"

#include "Manager/DRUSpriteNode.h"
#include "ui/PopupTribute.h"
#include "campaign/WorldMapLayer.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "core/ScreenScene.h"
#include "core/SoundManager.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"
#include "java/AdsManager.h"
#include "java/And_BackBtnMgr.h"
#include "java/IapManager.h"
#include "java/JniBridge.h"
#include "ui/NetworkLoading.h"
#include "ui/PopupOption.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "ui/TopMenuLayer.h"

namespace {

// Runs the world map screen: init builds the map, menus and pop-ups, and from then on update and
// the touch handlers drive them. Java's answers arrive as flags and codes in manager objects, and
// update polls them each frame in a fixed order: back key, language, animations, map, video
// request, restored purchase. Touches are refused while a new continent opens, and open pop-ups
// keep them from the map. Once the tribute tutorial's label exists, finished touches go to the
// tutorial alone.
constexpr int kTributeTutorialStage = 5;

std::string systemString(QM_SYSTEM_STRING_STATE id) { return LanguageMgr::getInstance()->getSystemString(id, 0, 0, 0); }

// Ties a store id to a row of GameInfoMgr's cashInfo; `dna` picks the currency credited. Rows do
// not follow the price: "broccoli99" is row 4 and "broccoli499" is row 0, so the pairs must be
// kept in step with cashInfo.
struct RestoredProduct {
    const char* id;
    int cashRow;
    bool dna;
};

// The store's product ids of restored purchases and the cash rows they credit.
constexpr RestoredProduct kRestoredProducts[] = {
    {"broccoli99", 4, false}, {"broccoli499", 0, false}, {"broccoli999", 1, false}, {"broccoli4999", 2, false},
    {"broccoli9999", 3, false}, {"dna099", 9, true},     {"dna499", 5, true},      {"dna999", 6, true},
    {"dna4999", 7, true},       {"dna9999", 8, true},
};

} // namespace

engine::Scene* WorldMapScene::scene() {
    auto* layer = new WorldMapScene();
    return ScreenScene::sceneWithLayer(layer, layer->init());
}

WorldMapScene::WorldMapScene() : WorldMapSceneBase("WorldMapScene") {}

WorldMapScene::~WorldMapScene() {
    // Left with the exit question open: it is taken down quietly. Closing it the usual way would
    // switch on the buttons of the scene that replaced this one.
    if (m_pExitPopup && m_pExitPopup->getActivation()) {
        cleanUpExitPopup();
    }
}

WorldMapLayer* WorldMapScene::getWorldMap() const { return static_cast<WorldMapLayer*>(m_pMap); }

bool WorldMapScene::init() {
    // A failed start leaves before the map or any pop-up of this class is made.
    if (!beginInit()) return false;
    WorldMapLayer* map = WorldMapLayer::create();
    map->initWorldMapLayer();
    map->m_pTarget = m_pTopMenu;
    map->m_pfnCallback = engine::selector(&TopMenuLayer::setTributeAsset);
    addMap(map);
    addCloud();
    addTopMenu();
    addMenuButtons(engine::selector(&WorldMapScene::evolutionCallback), engine::selector(&WorldMapScene::optionCallback));
    // Made before placeButtons, which uses it without a null test.
    m_pSpareBtn = QMDBtn::create();
    m_pSpareBtn->setVisible(false);
    addChild(m_pSpareBtn.get(), 1);
    placeButtons();
    addMessagePopup();
    addExitPopup(engine::selector(&WorldMapScene::exit), engine::selector(&WorldMapScene::noExit));
    m_pVideoPopup = PopupYesNo::create();
    m_pVideoPopup->initPopupYesNo();
    m_pVideoPopup->m_pYesTarget = this;
    m_pVideoPopup->m_pfnYesCallback = engine::selector(&WorldMapScene::RequestRewardedVideoAdShow);
    addChild(m_pVideoPopup, 5);
    finishInit();
    m_bIsLeaving = false;
    return true;
}

void WorldMapScene::placeButtons() {
    placeMenuButtons();
    // The limit itself counts as narrow: an origin x of 64 puts the spare button at 749, and 65
    // puts it at 806.
    const bool wide = engine::Director::getInstance()->getVisibleOrigin().x > 64.0f;
    m_pSpareBtn->setPosition(wide ? 806.0f : 749.0f, 530.0f);
}

std::vector<QMDBtn*> WorldMapScene::screenButtons() const {
    return {m_pEvolBtn, m_pAchieveBtn, m_pRankBtn, m_pOptionBtn, m_pSpareBtn.get()};
}

void WorldMapScene::appearTribute(engine::Ref*) {
    getWorldMap()->appearTribute();
    // The tutorial starts only while the newest stage is exactly this one; on later openings the
    // tribute comes up without it.
    if (GameInfoMgr::getInstance()->getDoStage() == kTributeTutorialStage) startTutorial();
}

void WorldMapScene::startTutorial() {
    // The label doubles as the mark that the tutorial has started, so a second call adds nothing.
    if (m_pTutoLabel) return;
    m_pTutoBox = ResourceManager::getInstance()->createSpr("Source/Exploration/Serch_MessageBox.png");
    if (m_pTutoBox) {
        m_pTutoBox->setPosition(568.0f, 110.0f);
        m_pTutoBox->setScaleY(1.6f);
        addChild(m_pTutoBox, 5);
    }
    m_pTutoLabel = engine::TrueTypeLabel::create(systemString(QM_SYSTEM_STRING_STATE_TUTORIAL_TRIBUTE_TIMES),
                                                 "Fonts/arial.ttf", 30.0f, engine::Size(800.0f, 150.0f),
                                                 engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    // Without a label there is no tutorial. onTouchEnded sends touches to tutorialTouch only when
    // the label exists, and tutorialTouch uses it without a test.
    if (!m_pTutoLabel) return;
    m_pTutoLabel->setPosition(568.0f, 110.0f);
    addChild(m_pTutoLabel, 5);
    m_pTutoGuide = DRUSpriteNode::spriteWithFile("368_TutoGuide.ap", false);
    if (m_pTutoGuide) {
        m_pTutoGuide->setLoop(true, -1, 0, -1);
        const engine::Point marker = WorldMapMgr::getInstance()->worldPt[WORLD_STATE_TUTORIAL];
        m_pTutoGuide->setPosition(marker.x, marker.y + 100.0f);
        // Hidden until the first tutorial touch, when tutorialTouch shows it together with the
        // collecting text.
        m_pTutoGuide->setVisible(false);
        addChild(m_pTutoGuide);
    }
}

// Steps the tutorial text, then passes the touch on to the map. The first touch is passed on too,
// so a first tap right on the marker already acts on it.
void WorldMapScene::tutorialTouch(const engine::Point& point) {
    if (!m_bTutoStep) {
        m_pTutoLabel->setString(systemString(QM_SYSTEM_STRING_STATE_TUTORIAL_TRIBUTE_COLLECT));
        if (m_pTutoGuide) m_pTutoGuide->setVisible(true);
        m_bTutoStep = true;
    } else if (WorldMapAreaLayer* tutorial = getWorldMap()->getArea(0); tutorial && tutorial->getWaiState() == WAI_STATE_WAIT) {
        m_pTutoLabel->setString(systemString(QM_SYSTEM_STRING_STATE_TUTORIAL_CAVES));
    }
    getWorldMap()->touchTutoEvent(point);
}

void WorldMapScene::evolutionCallback(engine::Ref*) {
    // From here on backKey ignores presses, so no pop-up opens over the scene change.
    m_bIsLeaving = true;
    goToEvolution();
}

void WorldMapScene::optionCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    // Must come before the pop-up is opened: m_pOption may still be null until then, which is why
    // backKey tests it.
    buildOptionPopup();
    m_pOption->openPopupOption();
}

void WorldMapScene::openExitPopup() {
    // A second attach while the question is open would set up its shop button and close mark
    // again.
    if (m_pExitPopup->getActivation()) return;
    m_pExitPopup->setInfo(systemString(QM_SYSTEM_STRING_STATE_EXIT_QUESTION).c_str(), 0.4f);
    m_exitQuestion.attach(m_pExitPopup, this, engine::selector(&WorldMapScene::callShopCallback),
                          engine::selector(&WorldMapScene::closeCallback), 1);
}

void WorldMapScene::cleanUpExitPopup() {
    m_exitQuestion.cleanUp(m_pExitPopup);
}

void WorldMapScene::exit(engine::Ref*) {
    cleanUpExitPopup();
    And_BackBtnMgr::getInstance()->quitChk();
}

void WorldMapScene::noExit(engine::Ref*) { cleanUpExitPopup(); }

void WorldMapScene::closeCallback(engine::Ref*) { m_pExitPopup->closePopupYesNo(); }

void WorldMapScene::callShopCallback(engine::Ref*) { ExitQuestion::callShop(); }

void WorldMapScene::callHomeCallback(engine::Ref*) { JniBridge::callVoid("JniCallHome", "()V"); }

void WorldMapScene::RequestRewardedVideoAdShow(engine::Ref*) {
    engine::log("RequestRewardedVideoAdShow 724");
    // The call takes no arguments and returns nothing. The outcome arrives later as AdsManager's
    // rewarded flag, which the map's update polls.
    JniBridge::callVoid("RequestRewardedVideoAdShowFunc", "()V");
    engine::log("RequestRewardedVideoAdShow 743");
}

// Compares the whole id, case included. For an unknown id both outputs keep the caller's values,
// so the return value has to be tested before they are used.
bool WorldMapScene::restoredProduct(const std::string& id, int& cashRow, bool& dna) {
    for (const RestoredProduct& product : kRestoredProducts) {
        if (id == product.id) {
            cashRow = product.cashRow;
            dna = product.dna;
            return true;
        }
    }
    return false;
}

void WorldMapScene::exchangeEnd() {
    IapManager* iap = IapManager::getInstance();
    const std::string id = iap->getRespCode();
    NetworkLoading::getInstance()->endLoading();
    engine::log("exchangeEnd product id = %s", id.c_str());
    // The store's answer is taken as it comes: no store key is given to check a receipt here.
    int row = 0;
    bool dna = false;
    GameInfoMgr* game = GameInfoMgr::getInstance();
    if (restoredProduct(id, row, dna)) {
        // For example, "dna499" gives row 5 with dna set, so the amount in cashInfo[5] goes to
        // changeDna.
        const int amount = game->cashInfo[row].nAmount;
        if (dna) {
            game->changeDna(amount);
        } else {
            game->changeBro(amount);
        }
        game->updateGameData();
    } else {
        engine::log("exchangeEnd: %s is not a product; nothing credited", id.c_str());
    }
    m_pPopup->setInfo(systemString(QM_SYSTEM_STRING_STATE_PURCHASE_COMPLETED).c_str(), 0.4f);
    m_pTopMenu->setAsset();
    // Done last: update calls this method whenever a code is present, so a code left in place
    // would be credited again on the next frame.
    iap->setRespCode("");
}

// Adds the video question to the pop-ups the base knows, so it too keeps touches from the buttons.
bool WorldMapScene::popupOpen() const { return WorldMapSceneBase::popupOpen() || m_pVideoPopup->getActivation(); }

void WorldMapScene::backKey() {
    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    if (!back->getChkFlag()) return;
    // Lowered before the checks, so a press made during the clouds or a scene change is used up
    // and does not act later.
    back->setChkFlag(false);
    if (m_bCloudFlag || m_bIsLeaving || m_pTopMenu->getIsLeaving()) return;
    // One press closes at most one pop-up, in this order. With a message over the options, the
    // first press closes the message, the second the options, and the third opens the exit
    // question.
    if (m_pExitPopup->getActivation()) {
        m_pExitPopup->closePopupYesNo();
    } else if (m_pVideoPopup->getActivation()) {
        m_pVideoPopup->closePopupYesNo();
    } else if (m_pPopup->getActivation()) {
        m_pPopup->closePopupSystem();
    } else if (m_pOption && m_pOption->getActivation()) {
        m_pOption->closePopupOption();
    } else if (m_pTribute && m_pTribute->getActivation()) {
        m_pTribute->closeCallback(nullptr);
    } else if (!getWorldMap()->getIsEntering()) {
        openExitPopup();
    }
}

void WorldMapScene::update(float dt) {
    // 1.
    if (m_bOptionBuilt) m_pOption->connectProcess();
    // 2.
    backKey();
    // 3.
    LanguageMgr* lang = LanguageMgr::getInstance();
    // The flag is lowered once the top menu is refreshed, so one language change is handled once.
    if (lang->getChangeLang()) {
        m_pTopMenu->setTadpole();
        lang->setChangeLang(false);
    }
    // 4.
    advanceAnimations(dt);
    // 5.
    m_pMap->update(dt);
    // 6.
    AdsManager* ads = AdsManager::getInstance();
    if (ads->getGetItem()) {
        RequestRewardedVideoAdShow();
        // Without this the next frame would ask Java for another video; one raised flag gives one
        // request.
        ads->setGetItem(false);
    }
    // 7. One restored purchase a frame.
    IapManager* iap = IapManager::getInstance();
    if (!iap->getRespCode().empty()) {
        iap->setSuccess(false);
        engine::log("WorldMapScene: a restored purchase arrived");
        exchangeEnd();
    }
}

bool WorldMapScene::onTouchBegan(engine::Touch* touch) {
    // The touch is refused outright, unlike the cases below, which accept it even when nothing is
    // handed on.
    if (GameInfoMgr::getInstance()->getNewContinent()) return false;
    // Accepted but given to no button, since the screen is still behind the clouds.
    if (!m_bCloudOpened) return true;
    const engine::Point point = touch->getLocation();
    if (popupOpen()) {
        // The shop button belongs to the exit question and is there only while that is open, so
        // the pop-up is tested first.
        if (m_pExitPopup->getActivation()) m_exitQuestion.getShopBtn()->touchBegan(point, 1, 1);
        return true;
    }
    m_pTopMenu->touchBeganEvent(point);
    menuButtonsTouchBegan(point);
    m_pSpareBtn->touchBegan(point, 1, 1);
    return true;
}

void WorldMapScene::onTouchMoved(engine::Touch* touch) {
    // Tested again here, since a new continent's opening may begin while a finger is already down.
    if (GameInfoMgr::getInstance()->getNewContinent() || !m_bCloudOpened) return;
    const engine::Point point = touch->getLocation();
    if (popupOpen()) {
        if (m_pExitPopup->getActivation()) m_exitQuestion.getShopBtn()->touchMoved(point, 1, 1);
        return;
    }
    m_pTopMenu->touchMoveEvent(point);
    screenButtonsTouchMoved(point);
}

void WorldMapScene::onTouchEnded(engine::Touch* touch) {
    if (GameInfoMgr::getInstance()->getNewContinent()) return;
    const engine::Point point = touch->getLocation();
    // Comes before the cloud and pop-up tests, so during the tutorial a finished touch reaches
    // neither the menus nor the pop-ups.
    if (m_pTutoLabel) {
        tutorialTouch(point);
        return;
    }
    if (!m_bCloudOpened) return;
    // The base's pop-ups get the touch first; a true result means it is dealt with and goes no
    // further.
    if (popupTouchEnded(point)) return;
    if (m_pExitPopup->getActivation()) {
        m_exitQuestion.getShopBtn()->touchEnded(point, 1, 1);
        return;
    }
    // These two pop-ups block the screen beneath them, so the touch is dropped and not passed to
    // the map.
    if (m_pVideoPopup->getActivation() || (m_pTribute && m_pTribute->getActivation())) return;
    // The menu, the buttons and the map are all offered the same touch; none of them stops it for
    // the next. The map acts on the end of a touch only, which is why the began and moved handlers
    // leave it out.
    m_pTopMenu->touchEndEvent(point);
    screenButtonsTouchEnded(point);
    getWorldMap()->touchEndEvent(point);
}
