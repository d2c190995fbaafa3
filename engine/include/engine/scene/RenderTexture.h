// A render texture: an off-screen framebuffer that nodes are drawn into, shown by its own sprite.
#pragma once

#include <cstdint>

#include "engine/scene/Node.h"

namespace engine {

class Image;
class Sprite;
class Texture2D;

// Drawing between `begin` and `end` lands in the texture (a projection of its own pixels, one
// point a pixel), and the framebuffer, viewport and projection that were in force come back at
// `end`. The texture is shown by `getSprite()`, a child of this node, flipped so that it appears
// the way it was drawn. After a context change the framebuffer is made again, empty.
class RenderTexture : public Node {
public:
    // A new, autoreleased render texture of the given size in pixels; null for a size that is not
    // positive.
    static RenderTexture* create(int width, int height);

    ~RenderTexture() override;
    virtual bool initWithWidthAndHeight(int width, int height);

    // Starts drawing into the texture (keeping what it holds) / after clearing it to a colour.
    virtual void begin();
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void end();
    // Clears the texture to a colour, outside any begin/end.
    virtual void clear(float r, float g, float b, float a);
    // Draws a node (with its children) into the texture at the node's own placement; to be
    // called between begin and end.
    virtual void drawNode(Node* node);

    Sprite* getSprite() const { return m_sprite; }
    Texture2D* getTexture() const { return m_texture; }
    // The texture's pixels as a new autoreleased image, top row first; null without a context.
    Image* readPixels();

private:
    bool ensureFramebuffer();

    Texture2D* m_texture = nullptr;   // retained colour attachment
    Sprite* m_sprite = nullptr;       // child showing the texture
    std::uint32_t m_framebuffer = 0;  // GL framebuffer in context m_contextId
    std::uint32_t m_contextId = 0;    // context of m_framebuffer
    bool m_drawing = false;           // between begin and end
};

} // namespace engine
