// A sprite drawn through the hue program "HUE_SHADER_FRAG", which also whitens it by a white-alpha.
#pragma once

#include <string>

#include "Manager/HueProtocol.h"
#include "engine/scene/Sprite.h"

class PXHueSprite : public engine::Sprite, public HueProtocol {
public:
    static PXHueSprite* create(const std::string& file);
    static PXHueSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    // A part cut from a texture (null: a part that draws nothing).
    static PXHueSprite* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect);

    PXHueSprite() = default;

    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect) override;
    using engine::Sprite::initWithTexture;

    // 0 leaves the colours alone, 1 draws white at the texel's alpha. Additive parts ignore it.
    virtual float getWAlpha() const { return m_fWAlpha; }
    virtual void setWAlpha(float wAlpha) { m_fWAlpha = wAlpha; }
    void setHueAdjust(float hue) override { HueProtocol::setHueAdjust(hue); }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;
    // Draws only the sprite itself: a hue sprite's children are never drawn.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

protected:
    float m_fWAlpha = 0.0f; // white-alpha, 0..1
};
