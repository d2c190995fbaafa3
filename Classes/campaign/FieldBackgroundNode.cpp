// One tile of the field map's strip.
#include "campaign/FieldBackgroundNode.h"

#include <cmath>

#include "core/ResourceManager.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {

const engine::Point kTileCentre(568.0f, 320.0f);

std::string tileFile(int index, const char* suffix) {
    return "Source/WorldMap/Stage" + std::to_string(index + 1) + suffix + ".jpg";
}

// The picture as a sprite, or null when the file gives no texture.
engine::Sprite* picture(const std::string& file) {
    engine::Sprite* sprite = ResourceManager::getInstance()->createSpr(file.c_str());
    return sprite && sprite->getTexture() ? sprite : nullptr;
}

} // namespace

FieldBackgroundNode* FieldBackgroundNode::create() {
    FieldBackgroundNode* node = new FieldBackgroundNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool FieldBackgroundNode::initFieldAreaLayer(int index) {
    m_nIndex = index;
    const std::string file = tileFile(index, "_lite");
    m_pLite = picture(file);
    if (!m_pLite) {
        engine::log("FieldBackgroundNode: no picture %s, tile %d draws nothing until it loads", file.c_str(), index);
        return false;
    }
    m_pLite->setPosition(kTileCentre);
    m_pLite->setScale(kLiteScale);
    addChild(m_pLite);
    return true;
}

bool FieldBackgroundNode::MapLoad() {
    const float x = convertToWorldSpace(engine::Point()).x;
    const bool near = x > -kLoadReach && x < kLoadReach;
    const bool far = x < -kLoadReach || x > kLoadReach;
    if (m_pFull && far) {
        // The picture is let go of entirely: a strip of 25 full tiles would not fit in memory.
        engine::RefPtr<engine::Texture2D> texture(m_pFull->getTexture());
        m_pFull->removeFromParent();
        m_pFull = nullptr;
        if (texture) engine::TextureCache::getInstance().removeTexture(texture.get());
        if (m_pLite) m_pLite->setVisible(true);
    } else if (!m_pFull && near && std::fabs(x - m_fLastX) <= kRestStep && !m_bFullMissing) {
        const std::string file = tileFile(m_nIndex, "");
        m_pFull = picture(file);
        if (m_pFull) {
            if (m_pLite) m_pLite->setVisible(false);
            m_pFull->setPosition(kTileCentre);
            addChild(m_pFull);
            return true;
        }
        // Asked for once: the tile keeps its small picture rather than looking the file up again
        // at every check.
        m_bFullMissing = true;
        engine::log("FieldBackgroundNode: no picture %s, tile %d keeps its small one", file.c_str(), m_nIndex);
    }
    m_fLastX = x;
    return false;
}
