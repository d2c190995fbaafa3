// The battle scene's plain pause and result pop-ups.
#include "battle/IngameSceneStandIns.h"

#include "battle/IngamePauseAnswers.h"
#include "core/GameInfoMgr.h"
#include "java/And_BackBtnMgr.h"
#include "ui/BtnMgr.h"
#include "engine/base/Log.h"

// Two pop-ups that are themselves engine nodes, handed out autoreleased, so whoever keeps one must
// retain it. The pause pop-up stores the scene's slots first, because closing calls back through
// them. While it is open, a back key seen in update or a touch end leads to closeCallback, which
// undoes the opening and then resumes the battle. The result pop-up only counts and logs its
// hand-offs.
IngamePauseStandIn* IngamePauseStandIn::create() {
    auto* popup = new IngamePauseStandIn();
    if (!popup->initWithColor(engine::Color4B(0, 0, 0, 96))) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void IngamePauseStandIn::initPopupIngameOption(const IngameOptionSlots& slots) {
    m_slots = slots;
    setVisible(false);
}

void IngamePauseStandIn::openPopupIngameOption() {
    // A repeated opening must not lock the speed and buttons again, since closeCallback releases
    // them once.
    if (m_bActivation) return;
    GameInfoMgr::getInstance()->setIngameSpd(false, 3);
    BtnMgr::getInstance()->vecBtnEnable(false);
    setVisible(true);
    m_bActivation = true;
    scheduleUpdate();
}

void IngamePauseStandIn::update(float) {
    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    if (!back->getChkFlag()) return;
    // Clears the flag before closing, so one key press is not read again by the next reader.
    back->setChkFlag(false);
    closeCallback();
}

void IngamePauseStandIn::touchEnded(const engine::Point&) {
    if (m_bActivation) closeCallback();
}

void IngamePauseStandIn::closeCallback() {
    if (!m_bActivation) return;
    unscheduleUpdate();
    setVisible(false);
    m_bActivation = false;
    GameInfoMgr::getInstance()->setIngameSpd(true, 3);
    BtnMgr::getInstance()->vecBtnEnable(true);
    // Comes last: the slot resumes the battle, and by then getActivation already answers false.
    // Without a target or slot the pop-up just closes.
    if (m_slots.target && m_slots.close) (m_slots.target->*m_slots.close)(this);
}

void IngamePauseStandIn::restart() {
    IngamePauseAnswers::restartStage();
}

void IngamePauseStandIn::evol() { IngamePauseAnswers::toEvolution(); }

void IngamePauseStandIn::giveup() {
    IngamePauseAnswers::giveUp();
    setVisible(false);
    m_bActivation = false;
}

void IngamePauseStandIn::closeForResult() {
    // Bypasses closeCallback, whose slot would set the battle moving again under the result.
    unscheduleUpdate();
    setVisible(false);
    m_bActivation = false;
}

IngameResultStandIn* IngameResultStandIn::create() {
    auto* popup = new IngameResultStandIn();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void IngameResultStandIn::initPopupIngameResult(engine::Ref*, engine::ObjectSelector) {}

void IngameResultStandIn::openPopupIngameResult(bool won, float battleTime) {
    // Counted ahead of the guard: two calls give a count of 2 but one log line.
    ++m_nOpenCount;
    if (m_bActivation) return;
    m_bActivation = true;
    engine::log("IngameScene: battle over, won %d, battle clock %.2f s, result recorded %d", won ? 1 : 0, battleTime,
                m_bResultOK ? 1 : 0);
}

IngameSceneStandIns* IngameSceneStandIns::getInstance() {
    static IngameSceneStandIns instance;
    return &instance;
}

IngameOptionPopup* IngameSceneStandIns::createOptionPopup(IngameScene*) { return IngamePauseStandIn::create(); }

IngameResultPopup* IngameSceneStandIns::createResultPopup(IngameScene*) { return IngameResultStandIn::create(); }
