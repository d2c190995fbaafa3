// An interface animation node over the second animation cache whose parts blend a colour in (the
// blend program of DRUBlendSprite). Nothing in the game creates one.
#pragma once

#include <string>

#include "Manager/DRUSpriteNode.h"

class DRUBlendSpriteNode : public DRUSpriteNode {
public:
    // The node over DRUSpriteManager::loadFile(name, fromZip), 0.1 s a frame; null when the init fails.
    static DRUBlendSpriteNode* spriteWithFile(const std::string& name, bool fromZip);

    DRUBlendSpriteNode() = default;

    bool initWithFile(const std::string& name, bool fromZip) override;
    using DRUSpriteNode::initWithFile;

    // Blends while a > 0; r, g, b are 0-255 (stored as 0-1), a as given.
    void setShaderRGBA(float r, float g, float b, float a);
    bool getBlendFlag() const { return m_bBlend; }

    // The current frame (the last one when the frame is past the end) with the node's hue and blend
    // colour; nothing without a frame.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

private:
    bool m_bBlend = false;                        // blend the colour in
    float m_fR = 0.0f, m_fG = 0.0f, m_fB = 0.0f; // blend colour, 0-1
    float m_fA = 0.0f;                            // blend strength
};
