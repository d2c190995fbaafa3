// The warp flash: opening animation, closing animation, removal.
#include "battle/TadpoleWarpEffectNode.h"

TadpoleWarpEffectNode* TadpoleWarpEffectNode::create() {
    TadpoleWarpEffectNode* flash = new TadpoleWarpEffectNode();
    if (!flash->init() || !flash->initWithFile("152_SpermEF_Warp.ap")) {
        delete flash;
        return nullptr;
    }
    flash->setIsUpdateEnable(true);
    flash->autorelease();
    return flash;
}

void TadpoleWarpEffectNode::onEnter() {
    PXSpriteNode::onEnter();
    setScale(0.5f);
}

void TadpoleWarpEffectNode::overFrameCount() {
    PXSpriteNode::overFrameCount();
    if (m_nSelectedAni == 0) {
        // Set directly: the frame goes on from 0 without restarting the elapsed time.
        m_nSelectedAni = 1;
        return;
    }
    engine::RefPtr<TadpoleWarpEffectNode> keep(this);
    const engine::NodeSelector selector = m_pfnSelector;
    engine::RefPtr<engine::Ref> target(m_pTarget);
    m_pTarget = nullptr;
    m_pfnSelector = nullptr;
    if (target && selector) (target.get()->*selector)(this);
    removeFromParentAndCleanup(true);
}
