// A hue sprite that can also blend a colour in through the program "DRU_BLEND_SHADER" (built from
// the shader files "Shader/BlendShader.vert" and "Shader/BlendShader.frag").
#pragma once

#include <string>

#include "Manager/PXHueSprite.h"

class DRUBlendSprite : public PXHueSprite {
public:
    static constexpr const char* kBlendProgramKey = "DRU_BLEND_SHADER";

    static DRUBlendSprite* create(const std::string& file);
    static DRUBlendSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    static DRUBlendSprite* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect);

    DRUBlendSprite() = default;

    // Changes nothing when the colour equals the stored one. With the flag the sprite draws
    // through the blend program with "u_blendRGBA" = (r, g, b, a); without, through the engine's
    // textured program.
    void setShaderRGBA(bool flag, float r, float g, float b, float a);
    bool getBlendFlag() const { return m_bBlend; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

private:
    int m_nBlendRGBALoc = -1;                      // "u_blendRGBA" in the blend program
    float m_fR = 0.0f, m_fG = 0.0f, m_fB = 0.0f;   // blend colour
    float m_fA = 0.0f;                             // blend strength
    bool m_bBlend = false;                         // draws through the blend program
};
