// The continent screen.
#include "campaign/ContinentScene.h"

#include <cmath>

#include "DRULib/DRULib.h"
#include "Manager/DRUSpriteNode.h"
#include "campaign/ContinentLayer.h"
#include "campaign/PopupStageInfo.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "core/SQLite3Manager.h"
#include "core/ScreenScene.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "core/WorldMapMgr.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/render/GLState.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"
#include "java/And_BackBtnMgr.h"
#include "java/BuildManager.h"
#include "ui/BtnMgr.h"
#include "ui/GameServices.h"
#include "ui/PopupOption.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "ui/TopMenuLayer.h"

namespace {

// Runs the continent screen: it builds the map, clouds, bar, buttons and pop-ups, advances them
// each frame and routes touches. init connects the map's callbacks; half a second later the clouds
// start and the map appears, and the end of the clouds shows the interface and opens taps. Touches
// are kept by id in m_mapTouch: one finger taps or drags, two pinch, and clampMap then limits the
// map's position. Scene changes are guarded by isLeaving, which combines the flags of the map, the
// stage pop-up and the bar.
constexpr int kStoreWithoutGameServices = 21;
constexpr int kReviewStage = 6;
constexpr int kCaveHintStage = 5;
constexpr int kTextCaveHint = 19;
constexpr int kTextCaveHint2 = 20;
constexpr int kTextCaveHint3 = 21;
constexpr int kTextStage3 = 15;
constexpr int kTextEnoughBro = 23;
constexpr int kTextReview = 26;
constexpr int kTextIdentity = 27;
constexpr float kDesignWidth = 1136.0f;
constexpr float kDesignHeight = 640.0f;

std::string systemString(int id, int a = 0, int b = 0, int c = 0) {
    return LanguageMgr::getInstance()->getSystemString(static_cast<QM_SYSTEM_STRING_STATE>(id), a, b, c);
}

void advance(DRUSpriteNode* node, float dt) {
    if (node) node->updateFrame(dt);
}

void playOnce(DRUSpriteNode* node, int ani) {
    if (!node) return;
    node->setSelectedAni(ani);
    node->setLoop(false, -1, 0, -1);
}

} // namespace

engine::Scene* ContinentScene::scene() {
    auto* layer = new ContinentScene();
    // init runs while the arguments are evaluated, so sceneWithLayer receives the layer together
    // with the result of its setup.
    return ScreenScene::sceneWithLayer(layer, layer->init());
}

bool ContinentScene::init() {
    // 1.
    if (!engine::Layer::init()) return false;
    engine::Director::getInstance()->setDisplayStats(false);
    setTouchEnabled(true);

    GameInfoMgr* game = GameInfoMgr::getInstance();
    WorldMapMgr* world = WorldMapMgr::getInstance();

    // 2. The map with the scene's callbacks, before its markers exist.
    ContinentLayer* map = ContinentLayer::create();
    connectMap(map);
    map->initContinentLayer();
    addChild(map);

    // 3. The clouds move and zoom with the map, under its markers.
    m_pCloud = DRUSpriteNode::spriteWithFile("2052_cloud.ap", false);
    if (m_pCloud) {
        m_pCloud->setPosition(568.0f, 320.0f);
        m_pCloud->setLoop(false, -1, 0, -1);
        // The clouds stand still until cloudAniStart, because update advances them only while
        // m_bCloudFlag is set.
        m_pCloud->m_pTarget = this;
        m_pCloud->m_pfnSelector = engine::selector(&ContinentScene::cloudAniEnd);
        // Stretches a picture of 1136 by 640 to 1236 by 740, which is 50 units beyond each edge of
        // the design area.
        m_pCloud->setScaleX(1236.0f / 1136.0f);
        m_pCloud->setScaleY(740.0f / 640.0f);
        m_pContinentLayer->addChild(m_pCloud, 0);
    }

    // 4-9.
    buildBarAndButtons();
    placeButtons();
    buildSystemPopup();

    // 10-12.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                       engine::CallFunc::create(this, &ContinentScene::cloudAniStart)));
    startFrameAndMusic();

    // 13.
    if (game->getNewStage() || game->getNewContinent()) {
        // ContinentLayer::areaEffectEnd enables the buttons again once the new stage has opened.
        // After a cleared continent the screen is left for the world map instead.
        BtnMgr::getInstance()->vecBtnEnable(false);
    } else if (game->getDoStage() == kCaveHintStage && world->getCurWorldState() == WORLD_STATE_TUTORIAL &&
               !game->getTutoExplo()) {
        exploTuto();
        // Marked as shown at once, so coming back to this screen at the same stage does not repeat
        // the hint.
        game->setTutoExplo(true);
    }

    // 14-15.
    And_BackBtnMgr::getInstance()->setChkFlag(false);
    // Covers entering the screen with the stage already reached; chkOpenReview makes the same test
    // when a marker's stars have finished. Either answer sets the flag that ends both.
    if (!UserInfoMgr::getInstance()->getReviewReward() && game->getDoStage() == kReviewStage) openPopupReview();
    return true;
}

// Must run before the map builds its markers, because buildMarkers copies the review callback into
// each of them and a later change would not reach them.
void ContinentScene::connectMap(ContinentLayer* map) {
    m_pContinentLayer = map;
    map->m_pStageTarget = this;
    map->m_pfnStageCallback = engine::selector(&ContinentScene::openPopupStageInfo);
    map->m_pClearTarget = this;
    map->m_pfnClearCallback = engine::selector(&ContinentScene::allClearEff);
    map->m_pReviewTarget = this;
    map->m_pfnReviewCallback = engine::selector(&ContinentScene::chkOpenReview);
    map->m_pStage3Target = this;
    map->m_pfnStage3Callback = engine::selector(&ContinentScene::stage3ClearSystemMsg);
}

void ContinentScene::buildBarAndButtons() {
    m_pTopMenu = TopMenuLayer::create();
    m_pTopMenu->initTopMenuLayer();
    // The bar and the buttons are built hidden, and showInterface reveals them when the clouds
    // have ended.
    m_pTopMenu->setVisible(false);
    addChild(m_pTopMenu, 1);

    // For this store number both button pointers stay null, which is why the loops over tapButtons
    // test every entry.
    if (GameInfoMgr::getInstance()->getStoreNum() != kStoreWithoutGameServices) {
        m_pAchieveBtn = makeButton("Source/Public_Achievement.png", &ContinentScene::achieveCallback);
        m_pRankingBtn = makeButton("Source/Public_Ranking.png", &ContinentScene::rankingCallback);
    }
    m_pEvolutionBtn = makeButton("Source/Evolution-button.png", &ContinentScene::evolutionCallback);
    if (m_pEvolutionBtn) {
        if (engine::Sprite* light = ResourceManager::getInstance()->createSpr("Source/Public/Public_EvolEffect.png")) {
            // Both blend factors are one, so the light's colours are added to what lies beneath
            // it.
            light->setBlendFunc(engine::BlendFunc{1, 1});
            // Half a turn every three seconds, repeated without end, makes a full turn in six.
            light->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, -180.0f)));
            m_pEvolutionBtn->addChild(light);
        }
        m_pEvolAni = DRUSpriteNode::spriteWithFile("363_EvolButton.ap", false);
        if (m_pEvolAni) {
            m_pEvolAni->setLoop(true, -1, 0, -1);
            m_pEvolutionBtn->addChild(m_pEvolAni);
        }
    }
    m_pOptionBtn = makeButton("Source/Public_Option.png", &ContinentScene::optionCallback);
}

void ContinentScene::placeButtons() {
    const float origin = engine::Director::getInstance()->getVisibleOrigin().x;
    // When more than 64 units are cut off at the side, the buttons follow the visible edge;
    // otherwise they keep fixed places. With an origin of 80 the evolution button goes to 220 and
    // the other three to 821, 916 and 1011.
    const bool wide = origin > 64.0f;
    if (m_pEvolutionBtn) m_pEvolutionBtn->setPosition(wide ? origin + 140.0f : 197.0f, 530.0f);
    if (m_pAchieveBtn) m_pAchieveBtn->setPosition(wide ? kDesignWidth - origin - 235.0f : 844.0f, 530.0f);
    if (m_pRankingBtn) m_pRankingBtn->setPosition(wide ? kDesignWidth - origin - 140.0f : 939.0f, 530.0f);
    if (m_pOptionBtn) m_pOptionBtn->setPosition(wide ? kDesignWidth - origin - 45.0f : 1034.0f, 530.0f);
}

void ContinentScene::buildSystemPopup() {
    // Built with the screen, unlike the option and stage pop-ups, which are made when first
    // opened.
    m_pSystemPopup = PopupSystem::create();
    m_pSystemPopup->initPopupSystem(false);
    addChild(m_pSystemPopup, 5);
}

void ContinentScene::startFrameAndMusic() {
    // From here on update drives the clouds, the map, the pop-up animation and the back button.
    scheduleUpdate();
    engine::sys::srand(static_cast<unsigned int>(engine::sys::time()));
    SoundManager::getInstance()->releaseSoundEffect();
    SoundManager::getInstance()->playBGM("Sound/BGM/menu_background.mp3");
}

std::vector<QMDBtn*> ContinentScene::tapButtons() const {
    return {m_pEvolutionBtn, m_pAchieveBtn, m_pRankingBtn, m_pOptionBtn};
}

QMDBtn* ContinentScene::makeButton(const char* image, void (ContinentScene::*callback)(engine::Ref*)) {
    QMDBtn* button = QMDBtn::create();
    // A picture that fails to load is only logged: the button is still connected, added and
    // returned.
    if (!button->initQMDBtn(image, false, 1.0f)) {
        engine::log("ContinentScene: no button picture %s", image);
    }
    button->m_pTarget = this;
    button->m_pfnCallback = engine::selector(callback);
    button->setVisible(false);
    addChild(button, 1);
    return button;
}

void ContinentScene::registerWithTouchDispatcher() {
    // Standard delegates receive touches as sets, which the two-finger handling relies on.
    engine::Director::getInstance()->getTouchDispatcher()->addStandardDelegate(this, 0);
}

bool ContinentScene::isLeaving() const {
    // The map, the stage pop-up and the bar can each start a scene change and keep a flag of their
    // own, so all three have to be asked. The pop-up may not exist yet; the map is there from init
    // onwards.
    return m_pContinentLayer->getLeaving() || (m_pStageInfo && m_pStageInfo->getLeaving()) ||
           (m_pTopMenu && m_pTopMenu->getIsLeaving());
}

void ContinentScene::leave(int state) {
    if (isLeaving()) return;
    // The flag goes up before the request, so a repeated call while the change is under way
    // returns at the guard above.
    m_pContinentLayer->setLeaving(true);
    GameInfoMgr::getInstance()->SceneChange(static_cast<SCENE_STATE>(state));
}

// ---- clouds ---------------------------------------------------------------------------------

void ContinentScene::cloudAniStart() {
    m_pContinentLayer->startVisible();
    // The flag has two uses in update: it lets the clouds advance, and it makes a back press have
    // no effect while they move.
    m_bCloudFlag = true;
}

void ContinentScene::cloudAniEnd(engine::Node*) {
    m_bCloudFlag = false;
    if (m_pCloud) {
        m_pCloud->m_pTarget = nullptr;
        m_pCloud->m_pfnSelector = nullptr;
        // Selecting animation 1 is also the signal tapsOpen waits for. The callback is cleared
        // first, so the interface is not built a second time.
        playOnce(m_pCloud, 1);
    }
    showInterface(540.0f);
}

// Creates a new frame and new labels on each call, so it is meant for one call per screen.
// counterFrameY moves only the frame; the numbers and the slash have fixed heights.
void ContinentScene::showInterface(float counterFrameY) {
    if (m_pTopMenu) m_pTopMenu->setVisible(true);
    for (QMDBtn* button : tapButtons()) {
        if (button) button->setVisible(true);
    }

    ResourceManager* resources = ResourceManager::getInstance();
    if (engine::Sprite* frame = resources->createSpr("Source/WorldMap/Public_CountFrame.png")) {
        frame->setPosition(548.0f, counterFrameY);
        addChild(frame);
    }
    DRULib* lib = DRULib::getInstance();
    WorldMapMgr* world = WorldMapMgr::getInstance();
    engine::AtlasLabel* stars = engine::AtlasLabel::create(lib->int2string(world->getStarCnt(-1)),
                                                           "Source/WorldMap/Public_CountStar.png", 20, 26, '0');
    stars->setAnchorPoint(engine::Point(0.5f, 0.5f));
    stars->setPosition(533.0f, 540.0f);
    addChild(stars, 1);
    // The digit strip starts at '0' and the slash comes just before that character in ASCII, so it
    // needs a font label.
    engine::TrueTypeLabel* slash = engine::TrueTypeLabel::create("/", "Fonts/arial.ttf", 28.0f, engine::Size(50.0f, 50.0f),
                                                                 engine::TextHAlignment::Center,
                                                                 engine::TextVAlignment::Center);
    slash->setPosition(568.0f, 542.0f);
    addChild(slash, 1);
    const int stageCount = world->getStageCount(world->getCurWorldState());
    engine::AtlasLabel* most =
        engine::AtlasLabel::create(lib->int2string(stageCount * 3), "Source/WorldMap/Public_CountStar.png", 20, 26, '0');
    most->setAnchorPoint(engine::Point(0.5f, 0.5f));
    most->setPosition(603.0f, 540.0f);
    addChild(most, 1);
}

// Becomes true when cloudAniEnd switches the clouds to animation 1. Only the passing on of single
// touches asks this; dragging and pinching the map do not.
bool ContinentScene::tapsOpen() const { return m_pCloud && m_pCloud->m_nSelectedAni == 1; }

// ---- buttons --------------------------------------------------------------------------------

void ContinentScene::evolutionCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    // Checked before the submenu state is written, so a late tap does not alter the state while
    // another change is under way.
    if (isLeaving()) return;
    GameInfoMgr::getInstance()->setSubMenuState(static_cast<SUBMENU_STATE>(2));
    leave(SCENE_STATE_SUBMENU);
}

void ContinentScene::optionCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    // Made on first use and kept, so later taps reopen the same pop-up.
    if (!m_pOption) {
        m_pOption = PopupOption::create();
        m_pOption->initPopupOption();
        addChild(m_pOption, 5);
    }
    m_pOption->openPopupOption();
}

void ContinentScene::achieveCallback(engine::Ref*) { GameServices::showAchievements(); }

void ContinentScene::rankingCallback(engine::Ref*) { GameServices::showRankings(); }

// ---- the map's callbacks --------------------------------------------------------------------

void ContinentScene::openPopupStageInfo(engine::Ref* node) {
    // The map passes itself as the sender, and its selected stage is read from it. A sender of
    // another type is ignored.
    ContinentLayer* map = dynamic_cast<ContinentLayer*>(node);
    if (!map || isLeaving()) return;
    // One pop-up serves all stages; only the stage index handed to it below changes between
    // openings.
    if (!m_pStageInfo) {
        m_pStageInfo = PopupStageInfo::create();
        m_pStageInfo->initPopupStageInfo();
        m_pStageInfo->m_pTarget = this;
        m_pStageInfo->m_pfnCallback = engine::selector(&ContinentScene::openPopupEnoughBro);
        addChild(m_pStageInfo, 5);
    }
    m_pStageInfo->openPopupStageInfo(map->getSelectStage());
}

void ContinentScene::chkOpenReview() {
    if (!UserInfoMgr::getInstance()->getReviewReward() && GameInfoMgr::getInstance()->getDoStage() == kReviewStage) {
        openPopupReview();
    }
}

void ContinentScene::openPopupReview() { openReviewQuestion(engine::selector(&ContinentScene::denyReview)); }

void ContinentScene::openReviewQuestion(engine::ObjectSelector no) {
    // The answers are connected only when the pop-up is built. Later calls reuse it, and the `no`
    // they pass has no effect.
    if (!m_pReviewPopup) {
        m_pReviewPopup = PopupYesNo::create();
        m_pReviewPopup->initPopupYesNo();
        m_pReviewPopup->m_pYesTarget = this;
        m_pReviewPopup->m_pfnYesCallback = engine::selector(&ContinentScene::goReview);
        m_pReviewPopup->m_pNoTarget = this;
        m_pReviewPopup->m_pfnNoCallback = no;
        addChild(m_pReviewPopup, 3);
    }
    m_pReviewPopup->setInfo(systemString(kTextReview).c_str(), 0.6f);
}

void ContinentScene::goReview(engine::Ref*) {
    // Set and passed to the database before the store page opens, since that can take the player
    // out of the game. Once set, the question is not asked again.
    UserInfoMgr::getInstance()->setReviewReward(true);
    SQLite3Manager::getInstance()->UpdateUserData();
    const std::string& url = BuildManager::getInstance()->m_strStoreUrl;
    engine::log("goReview %s", url.c_str());
    DRULib::getInstance()->openURL(url);
}

void ContinentScene::denyReview(engine::Ref*) {
    // A refusal sets the same flag as an acceptance, so the player is asked only once.
    UserInfoMgr::getInstance()->setReviewReward(true);
    SQLite3Manager::getInstance()->UpdateUserData();
}

// Box and label are created once and then reused with a new text, so `z` counts only for the call
// that creates them. Without the box picture the label is shown alone.
void ContinentScene::showTutorial(int text, int z) {
    if (!m_pTutoBox) {
        m_pTutoBox = ResourceManager::getInstance()->createSpr("Source/Exploration/Serch_MessageBox.png");
        if (m_pTutoBox) {
            m_pTutoBox->setPosition(568.0f, 445.0f);
            m_pTutoBox->setScaleY(1.6f);
            addChild(m_pTutoBox, z);
        }
    }
    if (!m_pTutoLabel) {
        m_pTutoLabel = engine::TrueTypeLabel::create(" ", "Fonts/arial.ttf", 30.0f, engine::Size(800.0f, 150.0f),
                                                     engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        m_pTutoLabel->setPosition(568.0f, 445.0f);
        addChild(m_pTutoLabel, z);
    }
    m_pTutoLabel->setString(systemString(text));
}

void ContinentScene::exploTuto() { showTutorial(kTextCaveHint, 3); }

void ContinentScene::stage3ClearSystemMsg() { showTutorial(kTextStage3, 5); }

void ContinentScene::caveTutorialStep() {
    // Runs on every ended touch, so it first makes sure that a hint is on screen and that it
    // belongs to the cave stage of the tutorial continent.
    if (!m_pTutoLabel || GameInfoMgr::getInstance()->getDoStage() != kCaveHintStage ||
        WorldMapMgr::getInstance()->getCurWorldState() != WORLD_STATE_TUTORIAL) {
        return;
    }
    // The first ended touch replaces the opening text with the second one; the next shows the
    // third and fades box and label out over two seconds.
    if (!m_bTutoStep) {
        m_pTutoLabel->setString(systemString(kTextCaveHint2));
        m_bTutoStep = true;
        return;
    }
    m_pTutoLabel->setString(systemString(kTextCaveHint3));
    if (m_pTutoBox) m_pTutoBox->runAction(engine::FadeTo::create(2.0f, 0));
    m_pTutoLabel->runAction(engine::FadeTo::create(2.0f, 0));
}

// ---- continent clear ------------------------------------------------------------------------

void ContinentScene::allClearEff() {
    if (m_pClearBanner) return; // one banner per visit
    m_pClearBanner = DRUSpriteNode::spriteWithFile("2064_stage_clear.ap", false);
    if (!m_pClearBanner) return;
    // The banner runs through animations 0, 1 and 2. Each end handler names the following handler
    // before it starts the next animation, and update supplies the frames.
    m_pClearBanner->m_pTarget = this;
    m_pClearBanner->m_pfnSelector = engine::selector(&ContinentScene::allClearEff1);
    playOnce(m_pClearBanner, 0);
    m_pClearBanner->setPosition(568.0f, 320.0f);
    addChild(m_pClearBanner, 5);
    const engine::Point places[3] = {{298.0f, 360.0f}, {590.0f, 360.0f}, {825.0f, 360.0f}};
    for (int i = 0; i < 3; ++i) {
        m_pClearSparkle[i] = DRUSpriteNode::spriteWithFile("2064_stage_clear.ap", false);
        // A sparkle that could not be made stays null, which advance skips.
        if (!m_pClearSparkle[i]) continue;
        playOnce(m_pClearSparkle[i], 3);
        m_pClearSparkle[i]->setPosition(places[i]);
        addChild(m_pClearSparkle[i], 5);
    }
}

void ContinentScene::allClearEff1(engine::Node*) {
    m_pClearBanner->m_pfnSelector = engine::selector(&ContinentScene::allClearEff2);
    playOnce(m_pClearBanner, 1);
}

void ContinentScene::allClearEff2(engine::Node*) {
    m_pClearBanner->m_pfnSelector = engine::selector(&ContinentScene::allClearEffEnd);
    playOnce(m_pClearBanner, 2);
}

void ContinentScene::allClearEffEnd(engine::Node*) {
    // The banner is only detached and hidden. Its pointer stays set, which keeps allClearEff from
    // starting a second one.
    m_pClearBanner->m_pTarget = nullptr;
    m_pClearBanner->m_pfnSelector = nullptr;
    m_pClearBanner->setVisible(false);
    // The map knows only the changes it started itself; the stage pop-up and the bar have their own.
    if (!isLeaving()) m_pContinentLayer->exploNodeEff();
}

// ---- never reached --------------------------------------------------------------------------

void ContinentScene::openPopupEnoughBro(engine::Ref*) {
    m_pSystemPopup->m_pCloseTarget = this;
    m_pSystemPopup->m_pfnCloseCallback = engine::selector(&ContinentScene::chargeScene);
    const int stage = m_pContinentLayer->getSelectStage();
    const int cost = DefaultData::getInstance()->readStageConsume(stage)[0];
    m_pSystemPopup->setInfo(systemString(kTextEnoughBro, cost).c_str(), 0.5f);
}

void ContinentScene::chargeScene(engine::Ref*) { leave(SCENE_STATE_SHOP); }

void ContinentScene::openPopupIdentity() {
    if (!m_pIdentityPopup) {
        m_pIdentityPopup = PopupYesNo::create();
        m_pIdentityPopup->initPopupYesNo();
        m_pIdentityPopup->m_pYesTarget = nullptr; // a yes answers nothing
        m_pIdentityPopup->m_pfnYesCallback = engine::selector(&ContinentScene::denyReview);
        m_pIdentityPopup->m_pNoTarget = this;
        m_pIdentityPopup->m_pfnNoCallback = engine::selector(&ContinentScene::openReviewFromIdentity);
        addChild(m_pIdentityPopup, 3);
    }
    m_pIdentityPopup->setInfo(systemString(kTextIdentity).c_str(), 0.5f);
}

void ContinentScene::openReviewFromIdentity(engine::Ref*) { openPopupReview(); }

void ContinentScene::nextSubMenuScene() { leave(SCENE_STATE_SUBMENU); }

void ContinentScene::setTopMenuInfo() {
    if (m_pTopMenu) m_pTopMenu->setAsset();
}

// ---- per frame ------------------------------------------------------------------------------

bool ContinentScene::closeTopPopup() {
    // One back press closes one pop-up, the first active one in this order. False tells update
    // that none was open, so the press may leave the screen.
    if (m_pIdentityPopup && m_pIdentityPopup->getActivation()) {
        m_pIdentityPopup->closePopupYesNo();
    } else if (m_pReviewPopup && m_pReviewPopup->getActivation()) {
        m_pReviewPopup->closePopupYesNo();
    } else if (systemOpen()) {
        m_pSystemPopup->closePopupSystem();
    } else if (stageInfoOpen()) {
        m_pStageInfo->closePopupStageClose();
    } else if (optionOpen()) {
        m_pOption->closePopupOption();
    } else {
        return false;
    }
    return true;
}

void ContinentScene::update(float dt) {
    if (m_pOption) m_pOption->connectProcess();

    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    // A back press arrives as a flag polled once per frame. It is reset even when clouds or a
    // scene change make it count for nothing, so it cannot take effect later.
    if (back->getChkFlag()) {
        if (!m_bCloudFlag && !isLeaving()) {
            if (!closeTopPopup()) {
                // Raised again so that further back presses are ignored while the screen is being
                // left.
                m_bCloudFlag = true;
                leave(SCENE_STATE_WORLDMAP);
            }
        }
        back->setChkFlag(false);
    }

    LanguageMgr* language = LanguageMgr::getInstance();
    if (language->getChangeLang()) {
        if (m_pTopMenu) m_pTopMenu->setTadpole();
        language->setChangeLang(false);
    }

    // Once the flag drops, the clouds stay on the frame they have reached.
    if (m_bCloudFlag) advance(m_pCloud, dt);
    advance(m_pEvolAni, dt);
    advance(m_pClearBanner, dt);
    for (DRUSpriteNode* sparkle : m_pClearSparkle) advance(sparkle, dt);
    m_pContinentLayer->update(dt);
    if (m_pStageInfo) advance(m_pStageInfo->getFinger(), dt);
}

// ---- touches --------------------------------------------------------------------------------

bool ContinentScene::touchesLocked() {
    // While a new stage or continent is being presented, all touch handlers return at once. For a
    // new stage, areaEffectEnd ends this.
    const GameInfoMgr* game = GameInfoMgr::getInstance();
    return game->getNewStage() || game->getNewContinent();
}

// This pop-up and the stage pop-up are made on demand, so a null pointer simply means closed.
bool ContinentScene::optionOpen() const { return m_pOption && m_pOption->getActivation(); }
bool ContinentScene::stageInfoOpen() const { return m_pStageInfo && m_pStageInfo->getActivation(); }
bool ContinentScene::systemOpen() const { return m_pSystemPopup && m_pSystemPopup->getActivation(); }

void ContinentScene::onTouchesBegan(const engine::TouchSet& touches) {
    if (touchesLocked()) return;
    engine::Point last;
    for (engine::Touch* touch : touches) {
        last = touch->getLocation();
        m_mapTouch.emplace(touch->getId(), last);
        // Tested inside the loop, so the pinch starts whether the two fingers land in one event or
        // in two. A third finger does not start it again.
        if (m_mapTouch.size() == 2) pinchStart();
    }
    if (m_mapTouch.size() == 1) {
        touchBegan(last);
    } else {
        // Stays set until every finger is up, so the last finger of a pinch is not taken for a
        // tap.
        m_bSeveralTouches = true;
    }
}

void ContinentScene::pinchStart() {
    auto first = m_mapTouch.begin();
    auto second = std::next(first);
    DRULib* lib = DRULib::getInstance();
    // Recorded before the size check below, so zooming still has a starting distance when the
    // anchor cannot be moved.
    m_fPinchDistance = lib->pt2ptDistance(first->second, second->second);
    m_ptPinchCentre = lib->pt2ptCenterPt(first->second, second->second);
    engine::Node* map = m_pContinentLayer;
    const float w = map->getContentSize().width * map->getScaleX();
    const float h = map->getContentSize().height * map->getScaleY();
    // A map without a picture has zero size, and dividing by it would spoil the anchor.
    if (!(std::isfinite(w) && std::isfinite(h) && w > 0.0f && h > 0.0f)) {
        engine::log("ContinentScene: the map has no size (%g x %g), the pinch keeps its anchor", w, h);
        return;
    }
    const engine::Point anchor = map->getAnchorPoint();
    const engine::Point position = map->getPosition();
    // Moves the anchor under the pinch centre without shifting the picture, so zooming grows
    // around the fingers. With a width of 1000, anchor 0.5, position 568 and centre 668, the
    // anchor becomes 0.6 and the position 668; the left edge is at 68 before and after.
    map->setAnchorPoint(engine::Point(anchor.x - (position.x - m_ptPinchCentre.x) / w,
                                      anchor.y - (position.y - m_ptPinchCentre.y) / h));
    map->setPosition(m_ptPinchCentre);
}

void ContinentScene::setContinetnLayerScale(float distance) {
    float scale = m_pContinentLayer->getScaleX() + (distance - m_fPinchDistance) * kPinchRate;
    // A result that is not a finite number leaves the scale as it is.
    if (!std::isfinite(scale)) scale = m_pContinentLayer->getScaleX();
    if (scale > kMaxScale) {
        scale = kMaxScale;
    } else if (scale < kMinScale) {
        scale = kMinScale;
    }
    m_pContinentLayer->setScale(scale);
    // Updated even when the scale was limited, so each step counts only the latest change. Fingers
    // that spread on past the largest scale and then close begin shrinking the map at once.
    m_fPinchDistance = distance;
}

bool ContinentScene::trackMovedTouches(const engine::TouchSet& touches, engine::Point& current, engine::Point& previous) {
    bool tracked = false;
    for (engine::Touch* touch : touches) {
        auto it = m_mapTouch.find(touch->getId());
        // Skips a finger whose start was not recorded, for example one put down while touches were
        // locked.
        if (it == m_mapTouch.end()) continue;
        current = touch->getLocation();
        previous = touch->getPreviousLocation();
        // Keeps the stored point current, because the pinch distance is measured between the
        // stored points and not between the touches of one event.
        it->second = current;
        tracked = true;
    }
    return tracked;
}

void ContinentScene::onTouchesMoved(const engine::TouchSet& touches) {
    if (touchesLocked()) return;
    engine::Point current, previous;
    const bool tracked = trackMovedTouches(touches, current, previous);
    if (m_mapTouch.size() == 2) {
        auto first = m_mapTouch.begin();
        setContinetnLayerScale(DRULib::getInstance()->pt2ptDistance(first->second, std::next(first)->second));
    } else if (m_mapTouch.size() == 1 && tracked) {
        // Compares one step between two events, not the whole way moved. Once a step is long
        // enough the gesture remains a drag until all fingers are up, and slower steps then pan as
        // well.
        if (DRULib::getInstance()->pt2ptDistance(current, previous) > kDragStep) m_bDragging = true;
        // With the option or stage pop-up open, the map stays put and the movement is passed on
        // instead.
        if (m_bDragging && !optionOpen() && !stageInfoOpen()) {
            m_pContinentLayer->setPosition(m_pContinentLayer->getPosition() + (current - previous));
        } else {
            touchMoved(previous, current);
        }
    }
    // Needed after both zooming and panning, since either can pull an edge of the map into view.
    clampMap();
}

void ContinentScene::clampMap() {
    engine::Node* map = m_pContinentLayer;
    const float sx = map->getScaleX();
    const float sy = map->getScaleY();
    const float w = map->getContentSize().width * sx;
    const float h = map->getContentSize().height * sy;
    const float origin = engine::Director::getInstance()->getVisibleOrigin().x;
    // The margin belongs to the map, so it grows and shrinks with its scale.
    const float mx = kEdgeMargin * sx;
    const float my = kEdgeMargin * sy;
    engine::Point anchor = map->getAnchorPoint();
    engine::Point position = map->getPosition();

    // The edges follow from position, size and anchor: a width of 1400 with anchor 0.5 at 750
    // spans 50 to 1450. An edge past its limit becomes the anchor and is placed exactly on that
    // limit. Later zooming then works from this edge until a new pinch sets the anchor.
    if (position.x - w * anchor.x > origin + mx) {
        anchor.x = 0.0f;
        position.x = origin + mx;
    } else if (position.x + w * (1.0f - anchor.x) < kDesignWidth - origin + mx) {
        anchor.x = 1.0f;
        position.x = kDesignWidth - origin + mx;
    }
    // The same rule for the bottom and top edges; the side origin plays no part here.
    if (position.y - h * anchor.y > my) {
        anchor.y = 0.0f;
        position.y = my;
    } else if (position.y + h * (1.0f - anchor.y) < kDesignHeight + my) {
        anchor.y = 1.0f;
        position.y = kDesignHeight + my;
    }
    map->setAnchorPoint(anchor);
    map->setPosition(position);
}

void ContinentScene::onTouchesEnded(const engine::TouchSet& touches) {
    if (touchesLocked()) return;
    // Only a real end moves the cave hint on; a cancelled touch skips this step.
    caveTutorialStep();
    endTouches(touches);
}

void ContinentScene::onTouchesCancelled(const engine::TouchSet& touches) {
    if (touchesLocked()) return;
    endTouches(touches);
}

void ContinentScene::endTouches(const engine::TouchSet& touches) {
    engine::Point last;
    bool tracked = false;
    for (engine::Touch* touch : touches) {
        // Erasing also tells whether the finger was known: an unknown one returns zero and cannot
        // cause a tap.
        if (m_mapTouch.erase(touch->getId()) == 0) continue;
        last = touch->getLocation();
        tracked = true;
    }
    // Decided before the flags are reset. When two fingers lift one after the other, the second
    // leaves the list empty, but m_bSeveralTouches is still set and no tap results.
    if (tracked && !m_bSeveralTouches && !m_bDragging) touchEnded(last);
    if (m_mapTouch.empty()) resetGesture();
}

void ContinentScene::resetGesture() {
    m_fPinchDistance = 0.0f;
    m_bSeveralTouches = false;
    m_bDragging = false;
}

void ContinentScene::touchBegan(const engine::Point& point) {
    if (!tapsOpen()) return;
    if (optionOpen()) {
        m_pOption->touchBegan(point);
        return;
    }
    // The stage and system pop-ups are given only the end of a touch, so its start is swallowed
    // here and does not reach the bar or the buttons.
    if (stageInfoOpen() || systemOpen()) return;
    if (m_pTopMenu) m_pTopMenu->touchBeganEvent(point);
    for (QMDBtn* button : tapButtons()) {
        if (button) button->touchBegan(point, 1.0f, 1.0f);
    }
}

// Follows the same routing as touchBegan, so the receiver that saw the start also sees the
// movement, as long as no pop-up opens or closes in between.
void ContinentScene::touchMoved(const engine::Point&, const engine::Point& current) {
    if (!tapsOpen()) return;
    if (optionOpen()) {
        m_pOption->touchMoved(current);
        return;
    }
    if (stageInfoOpen() || systemOpen()) return;
    if (m_pTopMenu) m_pTopMenu->touchMoveEvent(current);
    for (QMDBtn* button : tapButtons()) {
        if (button) button->touchMoved(current, 1.0f, 1.0f);
    }
}

void ContinentScene::touchEnded(const engine::Point& point) {
    if (!tapsOpen()) return;
    // Exactly one receiver group gets the end point: an open pop-up in this order, or else the
    // bar, the map and the buttons together.
    if (optionOpen()) {
        m_pOption->touchEnded(point);
    } else if (stageInfoOpen()) {
        m_pStageInfo->touchEnded(point);
    } else if (systemOpen()) {
        m_pSystemPopup->touchEnded(point);
    } else {
        // Keep the scene alive through a scene change a marker, the cave or a button starts.
        engine::RefPtr<ContinentScene> keepAlive(this);
        // Asked again before the bar and before the map, because the receiver just before may have
        // started a scene change with this same tap. The buttons are told in any case, and
        // evolutionCallback makes its own check.
        if (m_pTopMenu && !isLeaving()) m_pTopMenu->touchEndEvent(point);
        if (!isLeaving()) m_pContinentLayer->touchEndEvent(point);
        for (QMDBtn* button : tapButtons()) {
            if (button) button->touchEnded(point, 1.0f, 1.0f);
        }
    }
}
