// The evolution result pop-up.
#include "growth/PopupEvolutionResult.h"

#include <algorithm>

#include "Manager/DRUSpriteNode.h"
#include "core/GameInfoMgr.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "growth/EvolutionRules.h"
#include "java/JniBridge.h"
#include "ui/BtnMgr.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace {

// Plays the outcome of one evolution attempt as a chain of animation ends. Opening rewinds the
// nodes, hides the outcome and sets the end callbacks; evolutionResult then reveals the outcome,
// effectNodeVisibleFalse the class, and evolutionResultEnd allows the closing touch. update has to
// run each frame, since it advances the nodes that drive this chain, while the bar fills by
// elapsed time on its own. Success is read from GameInfoMgr at several steps, so getIsEvol() must
// not change while the pop-up is open.
constexpr const char* kEffectFile = "364_Evolution.ap";
constexpr const char* kClassFile = "367_Sperm.ap";
constexpr const char* kHeadEffectFile = "356_UpBar_EF.ap";
constexpr const char* kOutcomeFile = "357_Evolution_Result.ap";
constexpr float kBarY = 130.0f;

// Outcome animations of "357_Evolution_Result.ap".
constexpr int kFailLower = 1, kFailUpper = 2, kWinUpper = 3, kWinLower = 4, kWinLowerNext = 5, kFailLowerNext = 2;

// Target and selector are cleared together, so a node that reaches its end again calls nothing.
void clearEnd(DRUSpriteNode* node) {
    node->m_pTarget = nullptr;
    node->m_pfnSelector = nullptr;
}

void playOnce(DRUSpriteNode* node, int ani) {
    node->setSelectedAni(ani);
    node->setLoop(false, -1, 0, -1);
}

} // namespace

// The object returned here has no nodes yet; initPopupEvolutionResult must succeed before it is
// opened or updated. It is autoreleased, so the caller has to add it to a parent or retain it.
PopupEvolutionResult* PopupEvolutionResult::create() {
    auto* popup = new PopupEvolutionResult();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

DRUSpriteNode* PopupEvolutionResult::addNode(const char* file, int ani, float x, float y, int z) {
    DRUSpriteNode* node = DRUSpriteNode::spriteWithFile(file, false);
    // On a file that does not load nothing is added and null is returned; the caller checks its
    // seven nodes together afterwards.
    if (!node) return nullptr;
    playOnce(node, ani);
    node->setPosition(x, y);
    addChild(node, z);
    return node;
}

bool PopupEvolutionResult::initPopupEvolutionResult() {
    if (!initWithColor(engine::Color4B{0, 0, 0, 128})) return false;
    ResourceManager* resources = ResourceManager::getInstance();
    engine::Sprite* panel = resources->createSpr("Source/Evolution/Evol_Popup.png");
    panel->setPosition(568.0f, 320.0f);
    addChild(panel);

    m_pEffectNode = addNode(kEffectFile, 0, 565.0f, 350.0f, 2);
    m_pProgressNode = addNode(kEffectFile, 1, 557.0f, 373.0f, 2);
    m_pClassNode = addNode(kClassFile, 1, 568.0f, 225.0f, 1);
    m_pHeadEffect = addNode(kHeadEffectFile, 0, 0.0f, kBarY, 1);
    m_pFailNode = addNode(kOutcomeFile, 0, 568.0f, 320.0f, 1);
    m_pUpperNode = addNode(kOutcomeFile, 0, 568.0f, 340.0f, 2);
    m_pLowerNode = addNode(kOutcomeFile, 0, 568.0f, 490.0f, 2);
    if (!m_pEffectNode || !m_pProgressNode || !m_pClassNode || !m_pHeadEffect || !m_pFailNode || !m_pUpperNode ||
        !m_pLowerNode) {
        return false;
    }
    // addNode sets each animation to play once, so the two that must keep running are switched to
    // looping here.
    m_pClassNode->setLoop(true, -1, 0, -1);
    m_pHeadEffect->setLoop(true, -1, 0, -1);

    m_pBar = resources->createSpr("Source/Evolution/Up_ing_Evol.png");
    // With the anchor on the left edge, the bar grows to the right as its texture rectangle
    // widens.
    m_pBar->setAnchorPoint(engine::Point(0.0f, 0.5f));
    m_pBar->setPosition(388.0f, kBarY);
    m_pBar->setScaleX(0.97f);
    addChild(m_pBar, 1);
    // The full width is kept now because setTextureRect changes the sprite's content size: after
    // opening, the bar itself would report a width of 0.
    m_fBarWidth = m_pBar->getContentSize().width;
    m_pBarEnd = resources->createSpr("Source/Evolution/Up_Ing_Head.png");
    m_pBarEnd->setFlipX(true);
    m_pBarEnd->setAnchorPoint(engine::Point(1.0f, 0.5f));
    m_pBarEnd->setPosition(394.0f, kBarY);
    addChild(m_pBarEnd, 1);
    m_pBarHead = resources->createSpr("Source/Evolution/Up_Ing_Head.png");
    m_pBarHead->setAnchorPoint(engine::Point(0.0f, 0.5f));
    // This is the head's place for an empty bar, matching update's formula at share 0. For a
    // picture 400 wide it gives 408 - 40 = 368.
    m_pBarHead->setPosition(408.0f - 0.1f * m_fBarWidth, kBarY);
    addChild(m_pBarHead, 1);
    m_pHeadEffect->setPosition(m_pBarHead->getPosition());

    setVisible(false);
    return true;
}

void PopupEvolutionResult::openPopupEvolutionResult() {
    BtnMgr::getInstance()->vecBtnEnable(false);
    const float barHeight = m_pBar->getContentSize().height;
    m_pBar->setTextureRect(engine::Rect(0.0f, 0.0f, 0.0f, barHeight));

    // The callbacks are set at each opening because the end handlers clear them after use.
    m_pProgressNode->m_pTarget = this;
    m_pProgressNode->m_pfnSelector = engine::selector(&PopupEvolutionResult::evolutionResult);
    m_pProgressNode->setVisible(true);
    m_pProgressNode->m_nFrame = 0;
    m_pEffectNode->m_pTarget = this;
    m_pEffectNode->m_pfnSelector = engine::selector(&PopupEvolutionResult::effectNodeVisibleFalse);
    m_pEffectNode->setVisible(true);
    m_pEffectNode->m_nFrame = 0;
    m_pHeadEffect->setVisible(true);
    m_pClassNode->setVisible(false);
    m_pFailNode->setVisible(false);

    clearEnd(m_pUpperNode);
    clearEnd(m_pLowerNode);
    const bool success = GameInfoMgr::getInstance()->getIsEvol();
    playOnce(m_pUpperNode, success ? kWinUpper : kFailUpper);
    playOnce(m_pLowerNode, success ? kWinLower : kFailLower);
    // Only one of the two nodes carries the final callback, so evolutionResultEnd runs once: the
    // upper node on success, the lower on failure. Both were cleared above because the previous
    // attempt may have used the other one.
    DRUSpriteNode* last = success ? m_pUpperNode : m_pLowerNode;
    last->m_pTarget = this;
    last->m_pfnSelector = engine::selector(&PopupEvolutionResult::evolutionResultEnd);
    for (DRUSpriteNode* node : {m_pUpperNode, m_pLowerNode}) {
        node->setVisible(false);
        node->m_nFrame = 0;
    }

    SoundManager::getInstance()->playEffect("Sound/evolution.mp3", 0.0f, false);
    m_fElapsed = 0.0f;
    m_bTouchReady = false;
    m_bActivation = true;
    setVisible(true);
}

void PopupEvolutionResult::update(float dt) {
    for (DRUSpriteNode* node : {m_pEffectNode, m_pProgressNode, m_pClassNode, m_pHeadEffect, m_pUpperNode, m_pLowerNode}) {
        node->updateFrame(dt);
    }
    if (m_fElapsed < kFillTime) {
        m_fElapsed += dt;
        // Halfway, at 2.45 s, share is 0.5: a picture 400 wide shows its left 200 units and the
        // head stands at 0.4 * 400 + 408 = 568.
        const float share = m_fElapsed / kFillTime;
        m_pBar->setTextureRect(engine::Rect(0.0f, 0.0f, share * m_fBarWidth, m_pBar->getContentSize().height));
        m_pBarHead->setPosition((share - 0.1f) * m_fBarWidth + 408.0f, kBarY);
        m_pHeadEffect->setPosition(m_pBarHead->getPosition());
    }
}

void PopupEvolutionResult::evolutionResult(engine::Node*) {
    clearEnd(m_pProgressNode);
    m_pProgressNode->setVisible(false);
    GameInfoMgr* game = GameInfoMgr::getInstance();
    if (game->getIsEvol()) {
        m_pFailNode->setVisible(false);
        SoundManager::getInstance()->playEffect("Sound/evolutionsuccess.mp3", 0.0f, false);
        // The class number is offset by 100 for the report, so class 5 is sent as 105. A failed
        // call is only logged and does not hold up the outcome.
        const int code = static_cast<int>(game->getTadpoleType()) + 100;
        if (!JniBridge::callVoid("JNIAchievement", "(I)V", {code})) {
            engine::log("PopupEvolutionResult: JNIAchievement(%d) did not reach Java; the report is skipped", code);
        }
    } else {
        m_pFailNode->setVisible(true);
        SoundManager::getInstance()->playEffect("Sound/failure.mp3", 0.0f, false);
    }
    m_pUpperNode->setVisible(true);
    m_pLowerNode->setVisible(true);
}

void PopupEvolutionResult::effectNodeVisibleFalse(engine::Node*) {
    clearEnd(m_pEffectNode);
    m_pEffectNode->setVisible(false);
    const int type = EvolutionRules::currentType();
    // The class file is used in two blocks of twenty: from 1 for success and from 21 for failure.
    // Class 3 selects animation 3 or 23, and the limit of 19 keeps a higher class number at 20 or
    // 40.
    const int base = GameInfoMgr::getInstance()->getIsEvol() ? 1 : 21;
    m_pClassNode->setSelectedAni(base + std::min(type - 1, 19));
    m_pClassNode->setLoop(true, -1, 0, -1);
    m_pClassNode->setVisible(true);
    m_pHeadEffect->setVisible(false);
}

void PopupEvolutionResult::evolutionResultEnd(engine::Node*) {
    clearEnd(m_pUpperNode);
    m_pUpperNode->setVisible(false);
    clearEnd(m_pLowerNode);
    // The lower node moves on to its follow-up, from 4 to 5 on success or from 1 to 2 on failure.
    // Its callback is cleared first, so the end of the follow-up does not start this step again.
    playOnce(m_pLowerNode, m_pLowerNode->m_nSelectedAni == kWinLower ? kWinLowerNext : kFailLowerNext);
    m_bTouchReady = true;
}

void PopupEvolutionResult::close() {
    BtnMgr::getInstance()->vecBtnEnable(true);
    // The callback runs while the pop-up is still visible and getActivation() still returns true.
    // It must not destroy the pop-up, whose members are written right after it.
    if (m_pCloseTarget && m_pfnCloseCallback) (m_pCloseTarget->*m_pfnCloseCallback)(this);
    m_bActivation = false;
    setVisible(false);
}

void PopupEvolutionResult::touchEnded(const engine::Point&) {
    if (!m_bTouchReady) return;
    close();
}

void PopupEvolutionResult::closePopupEvolutionResult() { close(); }
