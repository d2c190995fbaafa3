// The battle scene: set-up, the per-frame driver, the end of the battle, pause and resume, the
// pause pop-up's questions, touches and the tutorial hints.
#include "battle/IngameScene.h"

#include <string>
#include <vector>

#include "battle/AITestis.h"
#include "battle/ConnectTestis.h"
#include "battle/FingerLayer.h"
#include "battle/IngameGrpAtkRules.h"
#include "battle/IngameLayer.h"
#include "battle/IngameLayerHooks.h"
#include "battle/IngameLogicMgr.h"
#include "battle/IngameSceneHooks.h"
#include "battle/IngameSceneStandIns.h"
#include "battle/IngameStageMaker.h"
#include "battle/IngameTimeLayer.h"
#include "battle/TadpoleNode.h"
#include "battle/Testis.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ScreenScene.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "java/And_BackBtnMgr.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

namespace {

constexpr const char* kButtonFolder = "Source/Battle/";
// Indexed by the speed index, 0 to 2; gameSpdCallback relies on this order.
constexpr const char* kSpeedImages[3] = {"Battle_SpeedA.png", "Battle_SpeedB.png", "Battle_SpeedC.png"};
constexpr float kButtonInset = 47.0f;
constexpr float kButtonY = 598.0f;
// Above the finger (2) and the questions (3), level with the message pop-up (5), below the pause
// and result pop-ups (20).
constexpr int kHintZ = 5;
const engine::Point kHintPosition(568.0f, 445.0f);
// Interface texts: the hints of stages 0 to 2, the three questions, the broccoli message.
constexpr int kHintStage0 = 11;
constexpr int kHintStage1 = 12;
constexpr int kHintSwipe = 13;
constexpr int kHintStage2 = 14;
constexpr int kQuestionRetry = 39;
constexpr int kQuestionEvol = 40;
constexpr int kQuestionGiveup = 41;
constexpr int kEnoughBro = 23;

// Kept inside a function so that it exists at the first call, whatever the start-up order, and
// returned by reference so that setPopups can assign to it.
IngameScenePopups*& popupMaker() {
    static IngameScenePopups* popups = nullptr;
    return popups;
}

std::string systemString(int id, int a = 0) {
    return LanguageMgr::getInstance()->getSystemString(static_cast<QM_SYSTEM_STRING_STATE>(id), a, 0, 0);
}

std::string buttonImage(const char* name) { return std::string(kButtonFolder) + name; }

// Null is let through because a base's body or a hazard item may have no node to give.
void pauseNode(engine::Node* node, bool paused) {
    if (!node) return;
    if (paused) {
        node->pauseSchedulerAndActions();
    } else {
        node->resumeSchedulerAndActions();
    }
}

} // namespace

void IngameScene::setPopups(IngameScenePopups* popups) { popupMaker() = popups; }

IngameScenePopups* IngameScene::getPopups() { return popupMaker(); }

engine::Scene* IngameScene::scene() {
    auto* layer = new IngameScene();
    // init has finished before sceneWithLayer is entered, and its result is passed along so that a
    // failed set-up is known there.
    return ScreenScene::sceneWithLayer(layer, layer->init());
}

IngameScene::~IngameScene() {
    // A scene that never ran its exit must not leave its win test behind in the registry.
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    if (registry->isWinHook(this)) {
        registry->clearWinHook(this);
        registry->clear();
    }
}

bool IngameScene::init() {
    if (!engine::Layer::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    director->setDisplayStats(false);
    setTouchEnabled(true);
    // The rules go in before the field is built, since the field needs the maker of stage objects
    // for its walls and hazard items.
    installBattleRules();
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // Before the field is built: hazard items take the speed of their creation.
    game->setIngameSpd(true, 0);

    IngameScenePopups* maker = popupMaker() ? popupMaker() : IngameSceneStandIns::getInstance();
    m_pOption = maker->createOptionPopup(this);
    // The node joins the scene when the pop-up is first opened. Until then no parent holds it, so
    // the member has to.
    m_pOptionNode = m_pOption ? m_pOption->getPopupNode() : nullptr;
    m_pResult = maker->createResultPopup(this);
    m_pResultNode = m_pResult ? m_pResult->getPopupNode() : nullptr;
    // Not added to the scene yet. fingerOnBases does that, and checkTutorial takes a missing
    // parent to mean that no hint has begun.
    m_pFinger = FingerLayer::create();

    m_pField = new IngameLayer();
    m_pField->autorelease();
    // The field gets the clock before it is set up, because hazard items are made with a pointer
    // to it. The scene owns the value and is the one that advances it, in update.
    m_pField->setBattleTime(&m_fBattleTime);
    m_pField->initIngameLayer();
    addChild(m_pField);

    m_pTimeLayer = IngameTimeLayer::create();
    if (m_pTimeLayer) {
        m_pTimeLayer->initIngameTimeLayer();
        addChild(m_pTimeLayer);
        m_pTimeLayer->setBattleTime(&m_fBattleTime);
    }

    // Both buttons keep the same distance from the visible edges of a field 1136 wide. With an
    // origin of 0 they stand at 47 and 1089, with an origin of 88 at 135 and 1001.
    const float originX = director->getVisibleOrigin().x;
    m_pSpeedBtn = QMDBtn::create();
    m_pSpeedBtn->initQMDBtn(buttonImage(kSpeedImages[0]).c_str(), false, 1.0f);
    m_pSpeedBtn->m_pTarget = this;
    m_pSpeedBtn->m_pfnCallback = engine::selector(&IngameScene::gameSpdCallback);
    m_pSpeedBtn->setPosition(originX + kButtonInset, kButtonY);
    addChild(m_pSpeedBtn);

    m_pPauseBtn = QMDBtn::create();
    m_pPauseBtn->initQMDBtn(buttonImage("Battle_ButtonOption.png").c_str(), false, 1.0f);
    m_pPauseBtn->m_pTarget = this;
    m_pPauseBtn->m_pfnCallback = engine::selector(&IngameScene::openOptionCallback);
    m_pPauseBtn->setPosition(1136.0f - originX - kButtonInset, kButtonY);
    addChild(m_pPauseBtn);

    m_pMessage = PopupSystem::create();
    m_pMessage->initPopupSystem(false);
    addChild(m_pMessage, 5);

    // Taken during set-up rather than on entering. On a retry the new scene therefore owns the
    // hook before the old one exits, and the old one then leaves the registry alone.
    IngameLogicMgr::getInstance()->setWinHook(this, &IngameScene::checkClear);
    scheduleUpdate();

    SoundManager* sound = SoundManager::getInstance();
    // The release comes before the preload, so that it cannot drop the crash effect just loaded.
    sound->releaseSoundEffect();
    engine::AudioEngine::getInstance().preloadEffect(kCrashEffect);
    sound->playBGM("Sound/BGM/game_background.mp3");

    const int stage = game->getCurStage();
    engine::log("IngameScene: stage %d, %zu bases", stage, IngameLogicMgr::getInstance()->getVecTestis().size());
    // Has to follow the field's set-up, since the hint points at the first two bases in the
    // registry. Stage 2 has its hint started from update instead.
    if (stage == 0 || stage == 1) tutorial1();
    // Clears a request left from before this battle, which would otherwise open the pause pop-up
    // in the first update.
    UserInfoMgr::getInstance()->setReview(false);
    return true;
}

void IngameScene::onExit() {
    // Drops a result or swipe hint that is still waiting out its delay, so neither is called on a
    // scene that has left.
    stopAllActions();
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    // A retry builds the next battle before this one leaves: its hook and lists stay.
    if (registry->isWinHook(this)) {
        registry->clearWinHook(this);
        registry->clear();
    }
    engine::AudioEngine::getInstance().unloadEffect(kCrashEffect);
    engine::Layer::onExit();
}

void IngameScene::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

bool IngameScene::isPopupActive() const {
    return (m_pResult && m_pResult->getActivation()) || (m_pOption && m_pOption->getActivation()) ||
           (m_pMessage && m_pMessage->getActivation()) || (m_pQuestion && m_pQuestion->getActivation());
}

void IngameScene::update(float dt) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    const int stage = game->getCurStage();

    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    // The back key closes what lies on top: a question first, then the message. With neither open
    // it asks for the pause pop-up, unless that is already open or the result is on its way out.
    if (back->getChkFlag()) {
        if (m_pQuestion && m_pQuestion->getActivation()) {
            m_pQuestion->closePopupYesNo();
        } else if (m_pMessage->getActivation()) {
            m_pMessage->closePopupSystem();
        } else if (!(m_pOption && m_pOption->getActivation()) && !(m_pResult && m_pResult->getIsLeaving())) {
            openOptionCallback(nullptr);
        }
        // Cleared even when the key had no effect, so an old press is not answered once a pop-up
        // has closed.
        back->setChkFlag(false);
    }
    UserInfoMgr* user = UserInfoMgr::getInstance();
    if (user->getReview()) {
        onPause();
        user->setReview(false);
    }
    if (stage == 2 && m_fBattleTime > kStage2HintTime && m_pFinger && !m_pFinger->m_bStage2Hint) {
        tutorial3();
        // Set even if tutorial3 found too few bases, so the hint is tried once and not on each
        // frame.
        m_pFinger->m_bStage2Hint = true;
    }
    // The field and the time display run before the clock moves on, so both work with the time at
    // the start of the frame.
    m_pField->update(dt);
    if (m_pTimeLayer) m_pTimeLayer->update(dt);
    if (stage >= 0 && stage <= 2) {
        if (m_pFinger) m_pFinger->update(dt);
        checkTutorial();
    }
    const bool held = (m_pOption && m_pOption->getActivation()) || (m_pResult && m_pResult->getActivation()) ||
                      m_pMessage->getActivation() || m_bWon;
    // After a win, update goes on until the result opens. Holding the clock keeps that delay out
    // of the time the result is given.
    if (!held) m_fBattleTime += IngameLogicMgr::getBattleTimeStep(dt);
}

void IngameScene::gameSpdCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // Steps through 0, 1, 2 and back to 0.
    const int index = game->getSpdIdx() > 1 ? 0 : game->getSpdIdx() + 1;
    game->setIngameSpd(true, index);
    m_pSpeedBtn->changeImg(buttonImage(kSpeedImages[index < 0 ? 0 : index]).c_str());
}

void IngameScene::onPause() { openOptionCallback(nullptr); }

void IngameScene::openOptionCallback(engine::Ref*) {
    // Without a pop-up the battle must not stop either, because the pop-up's close callback is
    // what starts it again.
    if (!m_pOption) return;
    SoundManager::getInstance()->playButtonEffect();
    // The slots and the scene entry are set up once; later openings reuse the same pop-up. Its
    // close slot leads to restartSchedule, the counterpart of the unscheduleUpdate below.
    if (!m_bOptionBuilt) {
        IngameOptionSlots slots;
        slots.target = this;
        slots.close = engine::selector(&IngameScene::restartSchedule);
        slots.retry = engine::selector(&IngameScene::openPopupRetry);
        slots.evol = engine::selector(&IngameScene::openPopupEvol);
        slots.giveup = engine::selector(&IngameScene::openPopupGiveup);
        slots.spare = engine::selector(&IngameScene::openPopupEnoughBro);
        m_pOption->initPopupIngameOption(slots);
        addChild(m_pOptionNode.get(), 20);
        m_bOptionBuilt = true;
    }
    m_pOption->openPopupIngameOption();
    unscheduleUpdate();
}

// Stopping the scene's own update does not reach the bases, units and hazard items, whose
// schedules and actions run by themselves, so each is paused or resumed here. The lines' nodes are
// not touched, just the units on them in both directions.
void IngameScene::setBattlePaused(bool paused) {
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    for (Testis* base : registry->getVecTestis()) {
        pauseNode(base, paused);
        // The body is a node of its own and has to be paused apart from its base.
        if (TestisView* view = base->getView()) pauseNode(view->getBodyNode(), paused);
    }
    for (ConnectTestis* line : registry->getVecConnectTestis()) {
        if (!line) continue;
        for (TadpoleNode* unit : line->getForwardUnits()) pauseNode(unit, paused);
        for (TadpoleNode* unit : line->getBackwardUnits()) pauseNode(unit, paused);
    }
    if (IngameStageObjects* objects = IngameLayer::getStageObjects()) {
        for (Estrogen* item : registry->getVecEstrigen()) pauseNode(objects->getEstrogenNode(item), paused);
    }
    for (TadpoleNode* unit : registry->getVecGrpTadpole()) pauseNode(unit, paused);
}

void IngameScene::unscheduleUpdate() {
    // The base class is named because this method replaces its namesake; a plain call would call
    // itself for ever.
    engine::Layer::unscheduleUpdate();
    setBattlePaused(true);
}

void IngameScene::restartSchedule(engine::Ref*) {
    scheduleUpdate();
    setBattlePaused(false);
}

// Counts bases alone, so units still under way do not keep a camp in the battle. Two player bases
// and three neutral ones are a win, since neutral bases count for neither side.
int IngameScene::isClear() const {
    int players = 0, computers = 0;
    for (Testis* base : IngameLogicMgr::getInstance()->getVecTestis()) {
        const int camp = base->getTestisType();
        if (camp == TESTIS_TYPE_USER) {
            ++players;
        } else if (camp != TESTIS_TYPE_NEUTRAL && camp != TESTIS_TYPE_NONE) {
            ++computers;
        }
    }
    // Tested first: with no player base left the battle is lost, even if no computer base stands
    // either.
    if (players == 0) return kLost;
    return computers == 0 ? kWon : kRunning;
}

void IngameScene::checkClear(engine::Ref*) {
    // The first decision is final. Captures during the delay before the result call this again and
    // must not turn a win into a loss or queue a second result.
    if (m_bResultBuilt || m_nEndState != kRunning) return;
    m_nEndState = isClear();
    if (m_nEndState == kRunning) return;
    m_bWon = false;
    if (m_nEndState == kWon) {
        stageClear();
        m_bWon = true;
    }
    // The delay runs as an action of the scene, so it ends with the scene when onExit stops its
    // actions.
    runAction(engine::Sequence::create(engine::DelayTime::create(kResultDelay),
                                       engine::CallFunc::create(this, &IngameScene::openPopupStageResult)));
}

void IngameScene::stageClear() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    engine::log("GAMEINFO_MGR->getCurStage() = %d", game->getCurStage());
    engine::log("GAMEINFO_MGR->getDoStage() = %d", game->getDoStage());
    // Winning the furthest stage reached opens the next one: with both numbers at 5 the reached
    // stage becomes 6. Replaying stage 3 at that point leaves it at 5.
    if (game->getCurStage() == game->getDoStage()) {
        // The new reached stage is saved with the stage's record, in the result's one transaction: a
        // process stopped between two saves would otherwise open the next stage and keep this one
        // uncleared, with its time, stars and first-clear reward lost.
        game->setDoStage(game->getDoStage() + 1);
        game->setNewStage(false);
    }
    if (m_pResult) m_pResult->checkResultOK();
}

void IngameScene::openPopupStageResult() {
    if (!m_pResult) return;
    // A pause or one of its questions opened in the last seconds must not resume a decided battle.
    if (m_pOption) m_pOption->closeForResult();
    if (m_pQuestion && m_pQuestion->getActivation()) m_pQuestion->dismiss();
    if (!m_bResultBuilt) {
        m_pResult->initPopupIngameResult(this, engine::selector(&IngameScene::openPopupEnoughBro));
        addChild(m_pResultNode.get(), 20);
        m_bResultBuilt = true;
    }
    // Both values were settled earlier: the outcome in checkClear, and for a win the time as well,
    // because the clock has stood since then.
    m_pResult->openPopupIngameResult(m_bWon, m_fBattleTime);
    // Comes after closeForResult and dismiss, so the battle is left stopped whatever those did.
    unscheduleUpdate();
}

void IngameScene::askQuestion(int textId, engine::ObjectSelector yes) {
    if (!m_bQuestionBuilt) {
        m_pQuestion = PopupYesNo::create();
        m_pQuestion->initPopupYesNo();
        m_pQuestion->m_pNoTarget = this;
        // A no leads back to the pause pop-up, from which the question was asked.
        m_pQuestion->m_pfnNoCallback = engine::selector(&IngameScene::openOptionCallback);
        addChild(m_pQuestion.get(), 3);
        m_bQuestionBuilt = true;
    }
    m_pQuestion->m_pYesTarget = this;
    // One pop-up serves all three questions, so the yes callback is replaced each time, before the
    // text is set.
    m_pQuestion->m_pfnYesCallback = yes;
    m_pQuestion->setInfo(systemString(textId).c_str(), 0.5f);
}

// The pause pop-up's slots lead to these three methods. Each asks its question, and a yes goes
// through the matching answer method back to the pause pop-up, which carries it out.
void IngameScene::openPopupRetry(engine::Ref*) { askQuestion(kQuestionRetry, engine::selector(&IngameScene::answerRetry)); }

void IngameScene::openPopupEvol(engine::Ref*) { askQuestion(kQuestionEvol, engine::selector(&IngameScene::answerEvol)); }

void IngameScene::openPopupGiveup(engine::Ref*) {
    askQuestion(kQuestionGiveup, engine::selector(&IngameScene::answerGiveup));
}

void IngameScene::answerRetry(engine::Ref*) {
    if (m_pOption) m_pOption->restart();
}

void IngameScene::answerEvol(engine::Ref*) {
    if (m_pOption) m_pOption->evol();
}

void IngameScene::answerGiveup(engine::Ref*) {
    if (m_pOption) m_pOption->giveup();
}

void IngameScene::openPopupEnoughBro(engine::Ref*) {
    m_pMessage->m_pCloseTarget = this;
    // Closing the message is what leads to the shop; there is no separate button callback here.
    m_pMessage->m_pfnCloseCallback = engine::selector(&IngameScene::chargeScene);
    const STAGE_CONSUME consume =
        DefaultData::getInstance()->readStageConsume(GameInfoMgr::getInstance()->getCurStage());
    // The first entry of the current stage's consume record is the number put into the text.
    m_pMessage->setInfo(systemString(kEnoughBro, consume[0]).c_str(), 0.5f);
}

void IngameScene::chargeScene(engine::Ref*) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->SceneChange(SCENE_STATE_SHOP);
    // Written after SceneChange so that the shop's way back is the continent screen and not the
    // battle.
    game->setPreSceneState(SCENE_STATE_CONTINENT);
}

// --- touches ------------------------------------------------------------------------------------

bool IngameScene::onTouchBegan(engine::Touch* touch) {
    // The touch is claimed even under a pop-up, so its end still arrives here and can be passed to
    // the pause pop-up.
    if (isPopupActive()) return true;
    const engine::Point point = touch->getLocation();
    // The pause button is asked first and the field gets what it refuses. The speed button is
    // asked when the touch ends.
    if (!m_pPauseBtn->touchBegan(point, 1, 1)) m_pField->touchBeganEvent(point);
    return true;
}

void IngameScene::onTouchMoved(engine::Touch* touch) {
    if (isPopupActive()) return;
    const engine::Point point = touch->getLocation();
    if (!m_pPauseBtn->touchMoved(point, 1, 1)) m_pField->touchMoveEvent(touch->getPreviousLocation(), point);
}

void IngameScene::onTouchEnded(engine::Touch* touch) {
    const engine::Point point = touch->getLocation();
    // Comes before the general test, which would swallow the touch: the pause pop-up gets its
    // touch ends from this scene.
    if (m_pOption && m_pOption->getActivation()) {
        m_pOption->touchEnded(point);
        return;
    }
    if (isPopupActive()) return;
    if (m_pPauseBtn->touchEnded(point, 1, 1)) return;
    if (m_pSpeedBtn->touchEnded(point, 1, 1)) return;
    m_pField->touchEndEvent(point);
}

// Passed on without a pop-up test, so a drag begun before a pop-up opened can still be called off
// on the field.
void IngameScene::onTouchCancelled(engine::Touch* touch) { m_pField->touchCancelEvent(touch->getLocation()); }

// --- tutorial -----------------------------------------------------------------------------------

bool IngameScene::tutorialBases(engine::Point& first, engine::Point& second) const {
    // The registry keeps bases in set-up order, so the stage data decides which two the finger
    // points at.
    const std::vector<Testis*> bases = IngameLogicMgr::getInstance()->getVecTestis();
    if (bases.size() < 2) return false;
    first = bases[0]->getPosition();
    second = bases[1]->getPosition();
    return true;
}

void IngameScene::showHint(int textId) {
    if (!m_pFinger) return;
    // Box and label are made at the first hint and then shown, hidden and given new text. Each is
    // tested by itself, so a missing picture does not cost the text.
    if (!m_pFinger->m_pHintBox) {
        m_pFinger->m_pHintBox = engine::Sprite::create("Source/Exploration/Serch_MessageBox.png");
        if (m_pFinger->m_pHintBox) {
            m_pFinger->m_pHintBox->setPosition(kHintPosition);
            m_pFinger->m_pHintBox->setScaleY(1.6f);
            addChild(m_pFinger->m_pHintBox, kHintZ);
        }
    }
    if (!m_pFinger->m_pHintLabel) {
        m_pFinger->m_pHintLabel = engine::TrueTypeLabel::create("", "Fonts/arial.ttf", 30.0f, engine::Size(800, 150),
                                                                engine::TextHAlignment::Center,
                                                                engine::TextVAlignment::Center);
        if (m_pFinger->m_pHintLabel) {
            m_pFinger->m_pHintLabel->setPosition(kHintPosition);
            addChild(m_pFinger->m_pHintLabel, kHintZ);
        }
    }
    if (m_pFinger->m_pHintBox) m_pFinger->m_pHintBox->setVisible(true);
    if (m_pFinger->m_pHintLabel) {
        m_pFinger->m_pHintLabel->setString(systemString(textId));
        m_pFinger->m_pHintLabel->setVisible(true);
    }
}

void IngameScene::hideHint() {
    if (!m_pFinger) return;
    // The stage-2 hint's box and label exist only once its 8 s have passed.
    if (m_pFinger->m_pHintBox) m_pFinger->m_pHintBox->setVisible(false);
    if (m_pFinger->m_pHintLabel) m_pFinger->m_pHintLabel->setVisible(false);
}

bool IngameScene::fingerOnBases(bool firstOnly) {
    engine::Point first, second;
    if (!m_pFinger || !tutorialBases(first, second)) {
        engine::log("IngameScene: stage %d has fewer than two bases; no hint", GameInfoMgr::getInstance()->getCurStage());
        return false;
    }
    m_pFinger->initFingerLayer();
    if (!m_pFinger->getParent()) addChild(m_pFinger.get(), 2);
    // With firstOnly both ends are the same point, so the finger stays on the first base instead
    // of moving to the second.
    m_pFinger->startFinger(first, firstOnly ? first : second);
    return true;
}

void IngameScene::tutorial1() {
    if (!fingerOnBases(false)) return;
    showHint(GameInfoMgr::getInstance()->getCurStage() == 0 ? kHintStage0 : kHintStage1);
}

void IngameScene::tutorial2() {
    if (!m_pFinger) return;
    // Fixed points rather than bases: the finger shows a swipe 300 to the left and 300 down.
    m_pFinger->startFinger(engine::Point(718, 470), engine::Point(418, 170));
    showHint(kHintSwipe);
}

void IngameScene::tutorial3() {
    if (!fingerOnBases(true)) return;
    showHint(kHintStage2);
    // In stage 2 a true step means the finger waits on the first base. In stages 0 and 1 it means
    // that a first line has been seen.
    m_bHintStep = true;
}

void IngameScene::checkTutorial() {
    if (!m_pFinger || !m_pFinger->getParent()) return;
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    const int stage = GameInfoMgr::getInstance()->getCurStage();
    // Counts any line in the registry, whichever camp opened it, including a cut one that is still
    // listed.
    const bool anyLine = !registry->getVecConnectTestis().empty();
    if (stage == 0) {
        if (anyLine && !m_bHintStep) {
            m_pFinger->endFinger();
            hideHint();
            m_bHintStep = true;
        }
    } else if (stage == 1) {
        if (anyLine && !m_bHintStep) {
            m_pFinger->endFinger();
            hideHint();
            // The swipe hint comes after a delay, once the first line stands. The step set below
            // keeps this branch from queueing it again on the next frame.
            runAction(engine::Sequence::create(engine::DelayTime::create(kSwipeHintDelay),
                                               engine::CallFunc::create(this, &IngameScene::tutorial2)));
            m_bHintStep = true;
        } else if (!anyLine && m_bHintStep) {
            // An empty list after the first line means that the line is gone, which is what the
            // swipe hint asked for.
            m_pFinger->endFinger();
            hideHint();
        }
    } else if (stage == 2) {
        engine::Point first, second;
        if (!tutorialBases(first, second)) return;
        const std::vector<Testis*> bases = registry->getVecTestis();
        // Picking the first base moves the finger to the second. Clearing the step makes this
        // happen once and lets later frames reach the branch below.
        if (m_pField->getSourceTestis() == bases[0] && m_bHintStep) {
            m_pFinger->startFinger(second, second);
            m_bHintStep = false;
        } else if (!registry->getVecGrpTadpole().empty()) {
            // The first focused-attack unit in the registry shows that the attack was launched,
            // which ends the hint.
            m_pFinger->endFinger();
            hideHint();
        }
    }
}

// Fills only empty places, so a rule installed earlier is kept. The registry outlives the scene,
// and later battles find these rules already there.
void IngameScene::installBattleRules() {
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    if (!registry->getComAI()) registry->setComAI(AITestisRules::getInstance());
    if (!registry->getGrpAtk()) registry->setGrpAtk(IngameGrpAtkRules::getInstance());
    if (!IngameLayer::getStageObjects()) IngameLayer::setStageObjects(IngameStageMaker::getInstance());
}
