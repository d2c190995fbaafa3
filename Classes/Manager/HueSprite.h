// A sprite drawn through the hue-rotating program "JUST_HUE_FRAG": the battle's line pipe and the
// parts of animation files loaded with a hue type of 2 to 4.
#pragma once

#include <string>

#include "Manager/HueProtocol.h"
#include "engine/scene/Sprite.h"

class HueSprite : public engine::Sprite, public HueProtocol {
public:
    static HueSprite* create(const std::string& file);
    static HueSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    // A part cut from a texture (null: a part that draws nothing).
    static HueSprite* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect);

    HueSprite() = default;

    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect) override;
    using engine::Sprite::initWithTexture;

    void setHueAdjust(float hue) override { HueProtocol::setHueAdjust(hue); }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;
    // Draws only the sprite itself: a hue sprite's children are never drawn.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

protected:
    int m_nHueAdjustLoc = -1; // "hueAdjust" in the program's current build, refreshed after rebuilds
};
