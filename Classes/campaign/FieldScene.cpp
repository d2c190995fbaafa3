// The field map screen.
#include "campaign/FieldScene.h"

#include <cmath>

#include "DRULib/DRULib.h"
#include "Manager/DRUSpriteNode.h"
#include "campaign/FieldLayer.h"
#include "campaign/PopupStageInfo.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/SQLite3Manager.h"
#include "core/ScreenScene.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"
#include "java/AdsManager.h"
#include "java/And_BackBtnMgr.h"
#include "java/BuildManager.h"
#include "java/JniBridge.h"
#include "ui/BtnMgr.h"
#include "ui/PopupOption.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "ui/TopMenuLayer.h"

namespace {

constexpr int kTextExitQuestion = 42;
constexpr int kTextReviewAgain = 28;
constexpr int kTextReviewThanks = 29;

std::string systemString(int id) {
    return LanguageMgr::getInstance()->getSystemString(static_cast<QM_SYSTEM_STRING_STATE>(id), 0, 0, 0);
}

// Skips a null node, so update can pass optional animations without testing them first.
void advance(DRUSpriteNode* node, float dt) {
    if (node) node->updateFrame(dt);
}

} // namespace

engine::Scene* FieldScene::scene() {
    auto* layer = new FieldScene();
    return ScreenScene::sceneWithLayer(layer, layer->init());
}

FieldScene::~FieldScene() {
    // Left with the exit question open: it is taken down quietly. Closing it the usual way would
    // switch on the buttons of the scene that replaced this one.
    if (m_pExitPopup && m_pExitPopup->getActivation()) {
        And_BackBtnMgr::getInstance()->setChkFlag(false);
        cleanUpExitPopup();
    }
}

// Builds the screen from back to front: the strip, the bar and buttons, then the pop-ups. The
// strip's markers do not exist yet when this returns, because startVisible creates them half a
// second later.
bool FieldScene::init() {
    if (!engine::Layer::init()) return false;
    engine::Director::getInstance()->setDisplayStats(false);
    setTouchEnabled(true);

    // The strip with the scene's callbacks, before its markers exist.
    m_pFieldLayer = FieldLayer::create();
    connectMap(m_pFieldLayer);
    m_pFieldLayer->initFieldLayer();
    addChild(m_pFieldLayer);

    buildBarAndButtons();
    // The cast is needed because makeButton takes a ContinentScene member. It holds because the
    // object it is called on is a FieldScene.
    m_pCaveBtn = makeButton("Source/Public_Serch.png", static_cast<void (ContinentScene::*)(engine::Ref*)>(
                                                           &FieldScene::dungeonCallback));
    // The spares are not added to a parent here, so the RefPtr members are what keeps them alive
    // for tapButtons.
    for (engine::RefPtr<QMDBtn>& spare : m_pSpareBtn) spare = QMDBtn::create();
    placeButtons();
    const float origin = engine::Director::getInstance()->getVisibleOrigin().x;
    // The cave button follows a visible origin beyond 64 points and otherwise has a fixed place:
    // an origin of 100 gives x 340, an origin of 0 gives 297.
    if (m_pCaveBtn) m_pCaveBtn->setPosition(origin > 64.0f ? origin + 240.0f : 297.0f, 530.0f);
    buildSystemPopup();

    m_pExitPopup = PopupYesNo::create();
    m_pExitPopup->initPopupYesNo();
    m_pExitPopup->m_pYesTarget = this;
    m_pExitPopup->m_pfnYesCallback = engine::selector(&FieldScene::exit);
    m_pExitPopup->m_pNoTarget = this;
    m_pExitPopup->m_pfnNoCallback = engine::selector(&FieldScene::noExit);
    addChild(m_pExitPopup, 5);

    m_pFieldLayer->startVisible();
    startFrameAndMusic();

    GameInfoMgr* game = GameInfoMgr::getInstance();
    // Keeps the buttons off while the opening of a new stage or continent is shown;
    // FieldLayer::areaEffectEnd switches them on again.
    if (game->getNewStage() || game->getNewContinent()) BtnMgr::getInstance()->vecBtnEnable(false);
    // Drops a back key press left over from before this screen, which the first update would
    // otherwise answer with the exit question.
    And_BackBtnMgr::getInstance()->setChkFlag(false);
    cloudAniEnd();
    return true;
}

void FieldScene::cloudAniEnd() { showInterface(570.0f); }

bool FieldScene::tapsOpen() const { return !exitOpen(); }

std::vector<QMDBtn*> FieldScene::tapButtons() const {
    return {m_pAchieveBtn, m_pRankingBtn, m_pEvolutionBtn, m_pOptionBtn, m_pCaveBtn, m_pSpareBtn[0].get(), m_pSpareBtn[1].get()};
}

bool FieldScene::exitOpen() const { return m_pExitPopup && m_pExitPopup->getActivation(); }

void FieldScene::dungeonCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    leave(SCENE_STATE_WORLDMAP);
}

// ---- exit question --------------------------------------------------------------------------

void FieldScene::openExitPopup() {
    // A second call while the question is open must not attach its shop button and close mark
    // again.
    if (exitOpen()) return;
    m_pExitPopup->setInfo(systemString(kTextExitQuestion).c_str(), 0.4f);
    m_exitQuestion.attach(m_pExitPopup, this, engine::selector(&FieldScene::callShopCallback),
                          engine::selector(&FieldScene::closeCallback), 2);
}

void FieldScene::cleanUpExitPopup() {
    m_exitQuestion.cleanUp(m_pExitPopup);
}

void FieldScene::exit(engine::Ref*) {
    cleanUpExitPopup();
    And_BackBtnMgr::getInstance()->quitChk();
}

void FieldScene::noExit(engine::Ref*) { cleanUpExitPopup(); }

void FieldScene::closeCallback(engine::Ref*) { m_pExitPopup->closePopupYesNo(); }

void FieldScene::callShopCallback(engine::Ref*) { ExitQuestion::callShop(); }

void FieldScene::callHomeCallback(engine::Ref*) { JniBridge::callVoid("JniCallHome", "()V"); }

// ---- review ---------------------------------------------------------------------------------

void FieldScene::openPopupReview() { openReviewQuestion(engine::selector(&FieldScene::askIdentity)); }

void FieldScene::askIdentity(engine::Ref*) { openPopupIdentity(); }

// The start time and the pending flag are stored before the store page opens, since chkReview
// measures the absence from them once the player is back.
void FieldScene::goReview(engine::Ref*) {
    m_nReviewStartTime = static_cast<int>(engine::sys::time());
    m_bReviewPending = true;
    const std::string& url = BuildManager::getInstance()->m_strStoreUrl;
    engine::log("goReview %s", url.c_str());
    DRULib::getInstance()->openURL(url);
}

// Pays the review reward once, and only after at least kReviewWait seconds away. Leaving at second
// 1000 and returning at 1007 gives 7, so the question is asked again; returning at 1010 gives 10
// and is rewarded. A clock set back gives a negative time, which counts as too short.
void FieldScene::chkReview() {
    UserInfoMgr* user = UserInfoMgr::getInstance();
    if (user->getReviewReward()) return;
    const long long away = static_cast<long long>(engine::sys::time()) - m_nReviewStartTime;
    if (away < kReviewWait) {
        openPopupReview();
        // Set after the question is opened, so that this text replaces the usual one.
        m_pReviewPopup->setInfo(systemString(kTextReviewAgain).c_str(), 0.6f);
        return;
    }
    // Clears any close callback from an earlier use of the shared pop-up, so closing the thanks
    // does not run it.
    m_pSystemPopup->m_pCloseTarget = nullptr;
    m_pSystemPopup->m_pfnCloseCallback = nullptr;
    m_pSystemPopup->setInfo(systemString(kTextReviewThanks).c_str(), 0.5f);
    user->setReviewReward(true);
    SQLite3Manager::getInstance()->UpdateUserData();
    if (m_pTopMenu) m_pTopMenu->setAsset();
}

// ---- per frame ------------------------------------------------------------------------------

void FieldScene::update(float dt) {
    if (m_pOption) m_pOption->connectProcess();

    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    // The key is polled through a flag. One press does one thing: it closes the exit question, or
    // else the top pop-up, or else opens the exit question.
    if (back->getChkFlag()) {
        // Once a scene change has started the key does nothing more.
        if (!isLeaving()) {
            if (exitOpen()) {
                m_pExitPopup->closePopupYesNo();
            } else if (!closeTopPopup()) {
                openExitPopup();
            }
        }
        // Cleared also when the scene is leaving, so that an ignored press is not acted on later.
        back->setChkFlag(false);
    }

    LanguageMgr* language = LanguageMgr::getInstance();
    if (language->getChangeLang()) {
        if (m_pTopMenu) m_pTopMenu->setTadpole();
        language->setChangeLang(false);
    }

    advance(m_pEvolAni, dt);
    advance(m_pClearBanner, dt);
    for (DRUSpriteNode* sparkle : m_pClearSparkle) advance(sparkle, dt);
    // The strip is advanced before the fling moves it, so its tile checks see the position left by
    // the previous frame.
    m_pFieldLayer->update(dt);
    if (m_pStageInfo) advance(m_pStageInfo->getFinger(), dt);

    // The fling is counted in frames, not in dt. A speed of 40 moves the strip by 40, 38, 36.1 and
    // so on, and stops after 72 frames and about 780 points. It waits while the strip is dragged,
    // because onTouchesMoved is still collecting the speed then.
    if (m_fFlingSpeed != 0.0f && !m_pFieldLayer->getIsDragState()) {
        m_pFieldLayer->setPositionX(m_pFieldLayer->getPositionX() + m_fFlingSpeed);
        m_fFlingSpeed *= kFlingDecay;
        if (std::fabs(m_fFlingSpeed) < kFlingStop) m_fFlingSpeed = 0.0f;
        clampStrip();
    }

    m_fTime += dt;
    UserInfoMgr* user = UserInfoMgr::getInstance();
    if (m_bReviewPending && user->getReview() && m_fTime > 1.0f) {
        // Reset before the check, so that one return from the store leads to one chkReview and not
        // one per frame.
        user->setReview(false);
        chkReview();
    }
}

// ---- touches --------------------------------------------------------------------------------

void FieldScene::clampStrip() {
    // Keeps x between the first and the last tile and puts y back to 0, which undoes the vertical
    // part of a drag. NaN would pass both comparisons below, so a value that is not finite is
    // replaced by the right end first.
    float x = m_pFieldLayer->getPositionX();
    if (!std::isfinite(x)) x = kStripRight;
    if (x < kStripLeft) x = kStripLeft;
    if (x > kStripRight) x = kStripRight;
    m_pFieldLayer->setPosition(x, 0.0f);
}

void FieldScene::onTouchesBegan(const engine::TouchSet& touches) {
    if (touchesLocked()) return;
    engine::Point last;
    for (engine::Touch* touch : touches) {
        last = touch->getLocation();
        // emplace leaves the entry of an id that is already in the map unchanged.
        m_mapTouch.emplace(touch->getId(), last);
    }
    touchBegan(last);
    // A finger put down stops a running fling.
    m_fFlingSpeed = 0.0f;
}

void FieldScene::onTouchesMoved(const engine::TouchSet& touches) {
    if (touchesLocked()) return;
    engine::Point current, previous;
    const bool tracked = trackMovedTouches(touches, current, previous);
    if (tracked) {
        // The flag is only set here, not cleared, so smaller steps after the first long one still
        // scroll.
        if (DRULib::getInstance()->pt2ptDistance(current, previous) > kDragStep) m_bDragging = true;
        if (m_bDragging && !optionOpen() && !stageInfoOpen()) {
            const engine::Point step = current - previous;
            m_pFieldLayer->setPosition(m_pFieldLayer->getPosition() + step);
            m_pFieldLayer->setIsDragState(true);
            // The fling takes the largest step of the drag with its sign, not the last one: steps
            // of 5, -30 and 12 leave -30.
            if (std::fabs(step.x) > std::fabs(m_fFlingSpeed)) m_fFlingSpeed = step.x;
        } else {
            // Short moves, and moves while the options or the stage pop-up are open, go to the
            // ordinary touch handling instead of scrolling.
            touchMoved(previous, current);
        }
    }
    clampStrip();
}

void FieldScene::onTouchesEnded(const engine::TouchSet& touches) {
    ContinentScene::onTouchesEnded(touches);
    // Read after the base class has handled the touches. With several fingers down the drag lasts
    // until the map is empty; only then can update run the fling and the strip go on loading
    // tiles.
    if (m_mapTouch.empty()) m_pFieldLayer->setIsDragState(false);
}

void FieldScene::onTouchesCancelled(const engine::TouchSet& touches) {
    ContinentScene::onTouchesCancelled(touches);
    // A cancelled touch has to end the drag as well, or the fling and the tile loading would stay
    // blocked.
    if (m_mapTouch.empty()) m_pFieldLayer->setIsDragState(false);
}
