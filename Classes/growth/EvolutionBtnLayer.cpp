// A slot button of the evolution page.
#include "growth/EvolutionBtnLayer.h"

#include <string>

#include "Manager/DRUSpriteNode.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "growth/EvolutionRules.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Sprite.h"

namespace {

// Runs one slot button as a cycle of two looping rest states, idle and selected, joined by two
// one-shot transitions. A touch that hits flips the selected flag at once, starts a transition and
// registers a callback on the animation; that callback enters the matching rest state, which drops
// the registration and loops. The cost text comes from the table row of the current unit type and
// is read again at each of these changes. initEvolutionBtnLayer must have succeeded before a touch
// or state change, which use the animation and labels without a null check.
constexpr const char* kIcon = "Source/Evolution/Evol_EmptyFontB.png";
constexpr const char* kSelectedFont = "Source/Evolution/Evol_SlotFont.png";
constexpr const char* kIdleFont = "Source/Evolution/Evol_EmptyFont.png";
constexpr const char* kClickEffect = "Sound/click_broccoli.mp3";

} // namespace

EvolutionBtnLayer* EvolutionBtnLayer::create() {
    auto* slot = new EvolutionBtnLayer();
    if (!slot->init()) {
        delete slot;
        return nullptr;
    }
    slot->autorelease();
    return slot;
}

std::string EvolutionBtnLayer::costText() {
    const int type = EvolutionRules::currentType();
    // The digit fonts start at '0', so the text must never hold a minus sign; broccoliPerSlot
    // already turns a negative cost into 0.
    if (type >= EvolutionRules::kMaxType) return "0";
    return std::to_string(EvolutionRules::broccoliPerSlot(EvolutionRules::evolutionRow(type)));
}

// ANI_SELECTED is 2 on the left and 2 + 4 = 6 on the right.
int EvolutionBtnLayer::aniFor(Ani state) const { return m_eDir == EB_DIR_RIGHT ? state + 4 : state; }

bool EvolutionBtnLayer::initEvolutionBtnLayer(EB_DIR side) {
    // Must come before waitBroAni below, because play does nothing while the side is EB_DIR_NONE.
    m_eDir = side;
    m_pAni = DRUSpriteNode::spriteWithFile(kAnimationFile, false);
    if (!m_pAni) return false;
    m_pAni->setLoop(true, -1, 0, -1);
    addChild(m_pAni);

    m_pIcon = ResourceManager::getInstance()->createSpr(kIcon);
    // The icon is optional: without its picture the slot still works, so each later use checks for
    // null.
    if (m_pIcon) {
        m_pIcon->setVisible(false);
        addChild(m_pIcon);
    }
    m_pSelectedLabel = engine::AtlasLabel::create("", kSelectedFont, 24, 31, '0');
    m_pSelectedLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
    addChild(m_pSelectedLabel, 1);
    m_pIdleLabel = engine::AtlasLabel::create("", kIdleFont, 18, 23, '0');
    m_pIdleLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
    m_pIdleLabel->setVisible(false);
    addChild(m_pIdleLabel, 1);

    if (side == EB_DIR_LEFT) {
        if (m_pIcon) m_pIcon->setPosition(-5.0f, -20.0f);
        m_pSelectedLabel->setPosition(8.0f, -5.0f);
        m_pIdleLabel->setPosition(25.0f, -20.0f);
    } else if (side == EB_DIR_RIGHT) {
        if (m_pIcon) m_pIcon->setPosition(-20.0f, -20.0f);
        m_pSelectedLabel->setPosition(-7.0f, -5.0f);
        m_pIdleLabel->setPosition(10.0f, -20.0f);
    }
    waitBroAni();
    return true;
}

void EvolutionBtnLayer::play(Ani state, bool loop) {
    if (m_eDir == EB_DIR_NONE) return;
    m_pAni->setSelectedAni(aniFor(state));
    m_pAni->setLoop(loop, -1, 0, -1);
}

void EvolutionBtnLayer::waitBroAni() {
    // Drops the callback a touch registered, so none stays behind while the idle animation loops.
    m_pAni->m_pTarget = nullptr;
    m_pAni->m_pfnSelector = nullptr;
    m_pIdleLabel->setString(costText());
    if (m_pIcon) m_pIcon->setVisible(true);
    m_pIdleLabel->setVisible(true);
    m_pSelectedLabel->setVisible(false);
    play(ANI_IDLE, true);
    m_bSelected = false;
}

void EvolutionBtnLayer::selectedBroAni() {
    m_pAni->m_pTarget = nullptr;
    m_pAni->m_pfnSelector = nullptr;
    m_pSelectedLabel->setString(costText());
    if (m_pIcon) m_pIcon->setVisible(false);
    m_pIdleLabel->setVisible(false);
    m_pSelectedLabel->setVisible(true);
    play(ANI_SELECTED, true);
    m_bSelected = true;
}

void EvolutionBtnLayer::waitBroAniEnd(engine::Node*) { waitBroAni(); }

void EvolutionBtnLayer::selectedBroAniEnd(engine::Node*) { selectedBroAni(); }

void EvolutionBtnLayer::update(float dt) {
    if (m_pAni) m_pAni->updateFrame(dt);
}

bool EvolutionBtnLayer::touchEndEvent(const engine::Point& point) {
    if (EvolutionRules::currentType() > EvolutionRules::kMaxType - 1) return false;
    // Only the position is subtracted: with the slot at (100, 50), a touch at (110, 45) becomes
    // (10, -5).
    const engine::Point local(point.x - getPosition().x, point.y - getPosition().y);
    if (!m_pAni->rectForSprite(1.0f, 1.0f).containsPoint(local)) return false;
    const std::string cost = costText();
    // The flag, not the running animation, picks the branch. A second touch during a transition
    // therefore reverses it, and the new callback replaces the earlier one.
    if (m_bSelected) {
        m_pAni->m_pTarget = this;
        m_pAni->m_pfnSelector = engine::selector(&EvolutionBtnLayer::waitBroAniEnd);
        m_pIdleLabel->setString(cost);
        if (m_pIcon) m_pIcon->setVisible(true);
        m_pIdleLabel->setVisible(true);
        m_pSelectedLabel->setVisible(false);
        play(ANI_DESELECTING, false);
    } else {
        SoundManager::getInstance()->playButtonEffect();
        m_pAni->m_pTarget = this;
        m_pAni->m_pfnSelector = engine::selector(&EvolutionBtnLayer::selectedBroAniEnd);
        m_pSelectedLabel->setString(cost);
        if (m_pIcon) m_pIcon->setVisible(false);
        m_pIdleLabel->setVisible(false);
        m_pSelectedLabel->setVisible(true);
        play(ANI_SELECTING, false);
    }
    // Flipped here and not in the callback, so getSelected is already right when the caller sees
    // true.
    m_bSelected = !m_bSelected;
    SoundManager::getInstance()->playEffect(kClickEffect, 0.0f, false);
    return true;
}
