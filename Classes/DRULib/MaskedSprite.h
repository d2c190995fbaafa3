// A sprite drawn through a mask: its texture's colour times the mask picture "CalendarMask.png"
// (its own program from "ccShader_PositionTextureColor.vert" and "Mask.frag", the sprite's texture
// on unit 0 as "u_texture", the mask on unit 1 as "u_mask"). Nothing in the game creates one.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

namespace engine {
class ShaderProgram;
class Texture2D;
} // namespace engine

class MaskedSprite : public engine::Sprite {
public:
    static constexpr const char* kMaskFile = "CalendarMask.png";
    static constexpr const char* kVertexFile = "ccShader_PositionTextureColor.vert";
    static constexpr const char* kFragmentFile = "Mask.frag";

    static MaskedSprite* spriteWithFile(const std::string& file);
    bool initWithFile(const std::string& file) override;
    using engine::Sprite::initWithFile;

    // Nothing when the sprite's picture, the mask or the program is missing.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

    engine::Texture2D* getMaskTexture() const { return m_pMaskTexture.get(); }
    engine::ShaderProgram* getMaskProgram() const { return m_pMaskProgram.get(); }

private:
    engine::RefPtr<engine::Texture2D> m_pMaskTexture;     // "CalendarMask.png", null when missing
    engine::RefPtr<engine::ShaderProgram> m_pMaskProgram; // the mask program, null when its files are missing
    int m_nTextureLocation = -1;                          // "u_texture"
    int m_nMaskLocation = -1;                             // "u_mask"
};
