// The exploration result pop-up.
#include "growth/PopupExploResult.h"

#include <algorithm>
#include <string>

#include "Manager/DRUSpriteNode.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "java/AdsManager.h"
#include "ui/BtnMgr.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

namespace {

// Animations of the cell file.
constexpr int kCellAppear = 0, kCellWait = 1, kItemSmall = 2, kEffect = 5, kCellDna = 6, kItemLarge = 7,
              kCellBroccoli = 19;
constexpr int kLargeItemDna = 57; // DNA finds from this amount show the large item

// Drops a node's end callback before the node gets another animation, so that the end of the new
// one does not run the old step again. Accepts null, because an animation file that could not be
// loaded leaves its member null.
void clearEnd(DRUSpriteNode* node) {
    if (!node) return;
    node->m_pTarget = nullptr;
    node->m_pfnSelector = nullptr;
}

// Leaves the end callback and m_nFrame alone: a caller that wants a callback sets it before this
// call, and one that needs the first frame sets m_nFrame itself.
void playOnce(DRUSpriteNode* node, int ani) {
    if (!node) return;
    node->setSelectedAni(ani);
    node->setLoop(false, -1, 0, -1);
}

void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

} // namespace

PopupExploResult::PopupExploResult() = default;

// AdsManager keeps a plain pointer to the pop-up while an interstitial is awaited. It is cleared
// here so that the callback cannot reach a destroyed object, and left alone when another target
// has registered since.
PopupExploResult::~PopupExploResult() {
    if (AdsManager::getInstance()->m_pAdsTarget == this) AdsManager::getInstance()->clearAdsCallback();
}

bool PopupExploResult::initPopupExploResult() {
    if (!initWithColor(engine::Color4B{0, 0, 0, 0})) return false;
    ResourceManager* resources = ResourceManager::getInstance();

    // Built here but not added as a child: initParent hands it to the parent, so the layer must
    // exist before that call.
    m_pDimLayer = engine::LayerColor::create(engine::Color4B{200, 0, 0, 64});
    m_pFlashLayer = engine::LayerColor::create(engine::Color4B{255, 255, 255, 0});
    addChild(m_pFlashLayer, 5);

    // Returns null when the file cannot be loaded. The steps that would wait for such an animation
    // to end either test for null and go on at once, or are left out.
    auto animation = [this](const char* file, float y) {
        DRUSpriteNode* node = DRUSpriteNode::spriteWithFile(file, false);
        if (!node) {
            engine::log("PopupExploResult: %s could not be loaded; that part of the show is left out", file);
            return node;
        }
        node->setPosition(568.0f, y);
        node->setVisible(false);
        addChild(node);
        return node;
    };
    m_pCellNode = animation(kCellFile, 320.0f);
    m_pItemNode = animation(kCellFile, 320.0f);

    m_pPanel = resources->createSpr("Source/Evolution/Evol_Popup.png");
    m_pPanel->setPosition(568.0f, 320.0f);
    addChild(m_pPanel);
    m_pGauge = resources->createSpr("Source/Exploration/cell_GageBar.png");
    // The anchor on the left edge keeps that edge in place while update widens the texture
    // rectangle, so the gauge fills to the right.
    m_pGauge->setAnchorPoint(engine::Point(0.0f, 0.5f));
    m_pGauge->setPosition(384.0f, 130.0f);
    // Read while the picture is still whole. appear cuts the rectangle to width 0, so the full
    // width could not be taken from the sprite later.
    m_fGaugeWidth = m_pGauge->getContentSize().width;
    addChild(m_pGauge);
    m_pAnalysisNode = animation(kAnalysisFile, 340.0f);

    m_pDnaLabel = engine::AtlasLabel::create("0", "Source/Exploration/Cell_number.png", 12, 16, '0');
    m_pBroLabel = engine::AtlasLabel::create("0", "Source/Exploration/Cell_number2.png", 12, 16, '0');
    const float labelX[2] = {494.0f, 510.0f};
    engine::AtlasLabel* labels[2] = {m_pDnaLabel, m_pBroLabel};
    for (int i = 0; i < 2; ++i) {
        if (!labels[i]) continue;
        labels[i]->setAnchorPoint(engine::Point(0.5f, 0.5f));
        labels[i]->setPosition(labelX[i], 203.0f);
        addChild(labels[i], 1);
    }
    m_pEffectNode = animation(kCellFile, 320.0f);
    // touchEnded accepts a tap in PHASE_WAIT alone, so this value also keeps taps out until the
    // pop-up has been opened.
    m_nPhase = PHASE_SHOWN;

    LanguageMgr* lang = LanguageMgr::getInstance();
    engine::ImageMenuItem* ok = engine::ImageMenuItem::create(lang->getResourceFileName("Source/Button_OptionOk"),
                                                              lang->getResourceFileName("Source/Button_OptionOk_L"),
                                                              this, &PopupExploResult::closeCallback);
    // Without its button picture the menu is created empty, so the other methods can use m_pOkMenu
    // without a null test.
    m_pOkMenu = ok ? engine::Menu::create(ok) : engine::Menu::create();
    m_pOkMenu->setPosition(568.0f, 150.0f);
    addChild(m_pOkMenu, 1);
    m_pOkMenu->setVisible(false);
    m_pOkMenu->setEnabled(false);
    m_bActivation = false;
    setVisible(false);
    return true;
}

void PopupExploResult::initParent() {
    engine::Node* parent = getParent();
    if (!parent) {
        engine::log("PopupExploResult: initParent before the pop-up was added; nothing added");
        return;
    }
    m_pDimLayer->setVisible(false);
    parent->addChild(m_pDimLayer, 1);
    WorldMapGetAreaItemLayer* items = WorldMapGetAreaItemLayer::create();
    // The member is set only after the build succeeds. With it null, closeCallback leaves out the
    // flight and still closes the pop-up.
    if (items && items->initWorldMapGetAreaItemLayer()) {
        m_pItemLayer = items;
        parent->addChild(items, 2);
    } else {
        engine::log("PopupExploResult: the flying items could not be built");
    }
}

void PopupExploResult::openPopupExploResult() {
    // Turns the registered buttons off while the find is shown; closeCallback turns them on again
    // when OK is pressed.
    BtnMgr::getInstance()->vecBtnEnable(false);
    SoundManager::getInstance()->playEffect("Sound/mob_attack.mp3", 0.0f, false);
    GameInfoMgr* game = GameInfoMgr::getInstance();
    m_nDna = game->getGetDna();
    m_nBroccoli = game->getGetBroccoli();
    // DNA wins when both amounts are set: 5 DNA and 2 broccoli give kind 0, while 0 DNA and 2
    // broccoli give kind 1. With neither, the kind stays as it was.
    if (m_nDna > 0 || m_nBroccoli > 0) m_nKind = m_nDna <= 0 ? 1 : 0;
    appear();
    m_bActivation = true;
    setVisible(true);
}

// 56 DNA gives the small item and 57 the large one. A broccoli find has no DNA and so gets the
// small one. itemNode plays the animation numbered one higher, so that number has to fit as well.
int PopupExploResult::checkItemAni() const { return m_nDna >= kLargeItemDna ? kItemLarge : kItemSmall; }

// Puts all parts back to their starting state, so the pop-up can be opened again after an earlier
// show. Two chains start here: the end of the cell's animation calls wait, and the end of the
// item's animation calls itemNode.
void PopupExploResult::appear() {
    SoundManager::getInstance()->playEffect("Sound/explo_appear_item.mp3", 0.0f, false);
    // The red layer does the dimming in this stage, so the pop-up's own black is fully clear.
    // research swaps the two and end swaps them back.
    setOpacity(0);
    show(m_pDimLayer, true);
    m_pFlashLayer->stopAllActions();
    m_pFlashLayer->setOpacity(0);
    m_pFlashLayer->runAction(engine::Sequence::create(engine::FadeIn::create(0.2f), engine::FadeOut::create(0.2f)));
    if (m_pCellNode) {
        m_pCellNode->m_pTarget = this;
        m_pCellNode->m_pfnSelector = engine::selector(&PopupExploResult::wait);
        playOnce(m_pCellNode, kCellAppear);
        m_pCellNode->setVisible(true);
    }
    if (m_pItemNode) {
        m_pItemNode->m_pTarget = this;
        m_pItemNode->m_pfnSelector = engine::selector(&PopupExploResult::itemNode);
        playOnce(m_pItemNode, checkItemAni());
        m_pItemNode->setVisible(true);
    }
    show(m_pPanel, false);
    m_pGauge->setTextureRect(engine::Rect(0.0f, 0.0f, 0.0f, m_pGauge->getContentSize().height));
    show(m_pGauge, false);
    show(m_pAnalysisNode, false);
    show(m_pDnaLabel, false);
    show(m_pBroLabel, false);
    show(m_pEffectNode, false);
    // Must come before the wait call at the end of the method, which moves the phase on to
    // PHASE_WAIT when there is no cell.
    m_nPhase = PHASE_APPEAR;
    m_pOkMenu->setVisible(false);
    m_pOkMenu->setEnabled(false);
    // A full timer means the gauge is at rest; research starts it by setting 0.
    m_fGaugeTime = kGaugeTime;
    // Damaged animations end at once: without the cell the tap could never come.
    if (!m_pCellNode) wait(nullptr);
}

// Runs when the cell has finished appearing. The callback is cleared first, or the end of the
// waiting animation would call this method again. From here on a tap is accepted.
void PopupExploResult::wait(engine::Node*) {
    clearEnd(m_pCellNode);
    playOnce(m_pCellNode, kCellWait);
    m_nPhase = PHASE_WAIT;
}

// Follows the first item animation with the next in the file: 2 leads to 3, and 7 leads to 8. With
// the callback cleared, the chain stops there.
void PopupExploResult::itemNode(engine::Node*) {
    if (!m_pItemNode) return;
    const int next = m_pItemNode->m_nSelectedAni + 1;
    clearEnd(m_pItemNode);
    playOnce(m_pItemNode, next);
}

engine::Rect PopupExploResult::cellTapArea() {
    if (!m_pCellNode) return engine::Rect();
    const std::vector<engine::Rect> areas = m_pCellNode->getObjectAreas();
    engine::Rect area;
    if (!areas.empty()) {
        area = areas.front();
    } else {
        // A frame without an object rectangle takes the node's own box.
        area = m_pCellNode->getBox();
    }
    // The rectangle is relative to the node, so the node's position is added to compare it with a
    // touch. With the cell at (568, 320), an origin of (-50, -60) becomes (518, 260).
    area.origin.x += m_pCellNode->getPositionX();
    area.origin.y += m_pCellNode->getPositionY();
    return area;
}

void PopupExploResult::touchEnded(const engine::Point& point) {
    if (!m_bActivation || m_nPhase != PHASE_WAIT) return;
    const engine::Rect area = cellTapArea();
    // No rectangle at all (no cell, or a frame without parts): any tap goes on.
    if (area.size.width <= 0.0f || area.size.height <= 0.0f || area.containsPoint(point)) research();
}

// Shows the analysis. Its animation's end, not the gauge, leads on to researchEnd; the gauge runs
// beside it on its own timer and is for display alone.
void PopupExploResult::research() {
    // Leaving PHASE_WAIT first makes a second tap on the cell fall out in touchEnded.
    m_nPhase = PHASE_ANALYSE;
    show(m_pDimLayer, false);
    setOpacity(128);
    show(m_pCellNode, false);
    show(m_pItemNode, false);
    show(m_pPanel, true);
    show(m_pGauge, true);
    if (m_pAnalysisNode) {
        m_pAnalysisNode->m_pTarget = this;
        m_pAnalysisNode->m_pfnSelector = engine::selector(&PopupExploResult::researchEnd);
        m_pAnalysisNode->setSelectedAni(0);
        // The node is used again at each opening, so the frame is set back to start the analysis
        // from its beginning.
        m_pAnalysisNode->m_nFrame = 0;
        m_pAnalysisNode->setLoop(false, -1, 0, -1);
        m_pAnalysisNode->setVisible(true);
    }
    m_fGaugeTime = 0.0f;
    SoundManager::getInstance()->playEffect("Sound/evolution.mp3", 0.0f, false);
    // With no animation there is no end to wait for, so the result is shown at once and OK can
    // still be reached.
    if (!m_pAnalysisNode) researchEnd(nullptr);
}

void PopupExploResult::researchEnd(engine::Node*) {
    m_pFlashLayer->stopAllActions();
    // The flash starts fully white and covers the exchange of the analysis for the result. It then
    // fades for 0.2 s, and end follows.
    m_pFlashLayer->setOpacity(255);
    if (m_nKind == 0) {
        playOnce(m_pCellNode, kCellDna);
        if (m_pDnaLabel) m_pDnaLabel->setString(std::to_string(m_nDna));
        show(m_pDnaLabel, true);
        show(m_pBroLabel, false);
    } else {
        playOnce(m_pCellNode, kCellBroccoli);
        if (m_pBroLabel) m_pBroLabel->setString(std::to_string(m_nBroccoli));
        show(m_pBroLabel, true);
        show(m_pDnaLabel, false);
    }
    show(m_pCellNode, true);
    clearEnd(m_pAnalysisNode);
    show(m_pAnalysisNode, false);
    show(m_pPanel, false);
    show(m_pGauge, false);
    // OK needs both calls: it was hidden and disabled, and closeCallback does nothing while the
    // menu is disabled.
    m_pOkMenu->setVisible(true);
    m_pOkMenu->setEnabled(true);
    m_pFlashLayer->runAction(
        engine::Sequence::create(engine::FadeOut::create(0.2f), engine::CallFunc::create(this, &PopupExploResult::end)));
}

// Runs after the white has faded. It brings the red dim back and plays the burst over the result,
// which effectEnd hides again.
void PopupExploResult::end() {
    show(m_pDimLayer, true);
    setOpacity(0);
    m_nPhase = PHASE_SHOWN;
    if (m_pEffectNode) {
        m_pEffectNode->m_pTarget = this;
        m_pEffectNode->m_pfnSelector = engine::selector(&PopupExploResult::effectEnd);
        playOnce(m_pEffectNode, kEffect);
        m_pEffectNode->m_nFrame = 0;
        m_pEffectNode->setVisible(true);
    }
    SoundManager::getInstance()->playEffect("Sound/evolutionsuccess.mp3", 0.0f, false);
}

void PopupExploResult::effectEnd(engine::Node*) {
    clearEnd(m_pEffectNode);
    show(m_pEffectNode, false);
}

void PopupExploResult::closeCallback(engine::Ref*) {
    // The enabled flag also serves as a lock: the first press clears it, so another press cannot
    // queue a second close or count twice towards the interstitial.
    if (!m_pOkMenu->isEnabled()) return;
    m_pOkMenu->setEnabled(false);
    SoundManager::getInstance()->playButtonEffect();
    BtnMgr::getInstance()->vecBtnEnable(true);
    // The items start 15 below the menu: with OK at (568, 150), from (568, 135).
    const engine::Point from(m_pOkMenu->getPositionX(), m_pOkMenu->getPositionY() - 15.0f);
    if (m_pItemLayer) {
        if (m_nKind == 1) m_pItemLayer->getItemStart(WAI_STATE_BRO, from);
        else if (m_nKind == 0) m_pItemLayer->getItemStart(WAI_STATE_DNA, from);
    }
    // Leaves the flying items 0.8 s before addWallview closes the pop-up or asks for an
    // interstitial.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.8f),
                                       engine::CallFunc::create(this, &PopupExploResult::addWallview)));
    // The amounts are cleared so that the same find is not shown at the next opening. The pop-up
    // still has its own copies in m_nDna and m_nBroccoli.
    GameInfoMgr::getInstance()->setGetDna(0);
    GameInfoMgr::getInstance()->setGetBroccoli(0);
}

void PopupExploResult::addWallview() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setAdViewCount2(game->getAdViewCount2() + 1);
    // Counting from 0, the first two closes give 1 and 2, and the third gives 3 and asks for an
    // interstitial, after which the count restarts. In store 21 the count goes on rising with no
    // request.
    if (game->getAdViewCount2() > 2 && game->getStoreNum() != 21) {
        AdsManager* ads = AdsManager::getInstance();
        // Target and callback are set before startAds, so they are in place whenever the
        // interstitial ends. On success the pop-up stays open until that callback starts the
        // countdown.
        ads->m_pAdsTarget = this;
        ads->m_pfnAdsCallback = engine::selector(&PopupExploResult::reserveClosePopup);
        game->setAdViewCount2(0);
        if (ads->startAds()) return;
        // No interstitial could be asked for, so no end will come: close now.
        engine::log("PopupExploResult: the interstitial could not be started; closing at once");
        ads->clearAdsCallback();
    }
    finishClose();
}

// Starts a countdown instead of closing inside the ad callback; the fifteenth update after this
// closes the pop-up.
void PopupExploResult::reserveClosePopup(engine::Ref*) { m_nCloseCount = kCloseFrames; }

void PopupExploResult::closePopupExploResult() { finishClose(); }

void PopupExploResult::finishClose() {
    m_pOkMenu->setEnabled(false);
    // The owner is called while the pop-up still counts as open. Members are used after the call
    // returns, so the callback must not destroy the pop-up.
    if (m_pCloseTarget && m_pfnCloseCallback) (m_pCloseTarget->*m_pfnCloseCallback)(this);
    show(m_pDimLayer, false);
    m_bActivation = false;
    setVisible(false);
}

void PopupExploResult::update(float dt) {
    // The count is lowered only while above 0, so finishClose runs once, on the step from 1 to 0,
    // and a resting 0 does nothing.
    if (m_nCloseCount > 0 && --m_nCloseCount == 0) finishClose();
    for (DRUSpriteNode* node : {m_pCellNode, m_pItemNode, m_pAnalysisNode, m_pEffectNode}) {
        if (node) node->updateFrame(dt);
    }
    if (m_fGaugeTime < kGaugeTime) {
        m_fGaugeTime += dt;
        // At 0.95 s the ratio is 0.5 and half the picture shows. The last step usually passes 1.9
        // s, and the limit of 1 keeps the rectangle within the picture.
        const float ratio = std::min(m_fGaugeTime / kGaugeTime, 1.0f);
        m_pGauge->setTextureRect(engine::Rect(0.0f, 0.0f, ratio * m_fGaugeWidth, m_pGauge->getContentSize().height));
    }
}
