// Sprite frames: texture plus rectangle, holding the texture alive.
#include "engine/scene/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

// Pairs a texture with the rectangle of it to show, and keeps the texture retained for as long as
// the frame lives. Both factories return null when there is no texture; the one taking a file asks
// the texture cache first.
SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    frame->setTexture(texture);
    frame->m_rect = rect;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) {
        log("SpriteFrame: no texture for \"%s\"", file.c_str());
        return nullptr;
    }
    return createWithTexture(texture, rect);
}

SpriteFrame::~SpriteFrame() {
    // Balances the retain made in setTexture.
    if (m_texture) m_texture->release();
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == m_texture) return;
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
}

} // namespace engine
