// The blend animation node of the second animation cache.
#include "Manager/DRUBlendSpriteNode.h"

#include "Manager/DRUSpriteManager.h"
#include "Manager/FrameNode.h"
#include "Manager/NodeFactory.h"
#include "Manager/STSpriteData.h"

// Plays an animation held in DRUSpriteManager's cache with a hue and a blend colour of its own.
// setShaderRGBA only stores the colour; it reaches the picture when draw fetches the current
// frame's node and hands it on.
DRUBlendSpriteNode* DRUBlendSpriteNode::spriteWithFile(const std::string& name, bool fromZip) {
    return createInitialised<DRUBlendSpriteNode>([&](DRUBlendSpriteNode* node) { return node->initWithFile(name, fromZip); });
}

bool DRUBlendSpriteNode::initWithFile(const std::string& name, bool fromZip) {
    return initWithSpriteData(DRUSpriteManager::loadFile(name, fromZip), kFrameDelay);
}

void DRUBlendSpriteNode::setShaderRGBA(float r, float g, float b, float a) {
    m_bBlend = a > 0.0f;
    // The colour is scaled but the strength is not: (255, 51, 0, 0.5) is stored as (1, 0.2, 0,
    // 0.5).
    m_fR = r / 255.0f;
    m_fG = g / 255.0f;
    m_fB = b / 255.0f;
    m_fA = a;
}

void DRUBlendSpriteNode::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    if (!m_pSpriteData) return;
    const int count = getFrameCount();
    if (count <= 0) return;
    const int frame = m_nFrame < count ? m_nFrame : count - 1;
    FrameNode* node = m_pSpriteData->getFrameNode(m_nSelectedAni, frame, STSpriteData::kKeepAvatar);
    if (!node) return;
    // Set before every visit, since the frame comes from data shared by all nodes of the same file
    // name.
    node->setHue(m_fHue);
    node->setShaderRGBA(m_fR, m_fG, m_fB, m_fA, m_bBlend);
    node->visit(renderer, nodeToWorld);
}
