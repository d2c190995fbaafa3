// A sprite: a node that shows a rectangle of a texture as one quad, tinted, flipped and blended.
#pragma once

#include <string>

#include "engine/render/GLRenderer.h"
#include "engine/render/GLState.h"
#include "engine/scene/Node.h"

namespace engine {

class ShaderProgram;
class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // New, initialised, autoreleased sprites. A file that gives no picture makes a sprite without
    // a texture (it draws nothing, a log line says why) rather than a null, so callers that place
    // it go on safely.
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    // Null when the frame is null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The frame of the sprite-frame cache under the name; null when there is none.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    // The rectangle is in the texture's pixels, origin at its top-left.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // The texture (retained); setting one keeps the rectangle unless the sprite had none, in which
    // case the whole texture is shown. The blend follows the texture's alpha unless set by hand.
    virtual void setTexture(Texture2D* texture);
    virtual Texture2D* getTexture() const { return m_texture; }
    // The part of the texture shown; the content size becomes the rectangle's size. A width or
    // height of 0 is allowed (gauges that grow from nothing) and draws nothing.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_rect; }

    // Frames: shows the frame's texture and rectangle.
    virtual void setDisplayFrame(SpriteFrame* frame);
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;

    virtual void setFlipX(bool flip);
    virtual bool isFlipX() const { return m_flipX; }
    virtual void setFlipY(bool flip);
    virtual bool isFlipY() const { return m_flipY; }

    void setColor(const Color3B& color) override;
    void setOpacity(std::uint8_t opacity) override;

    virtual void setBlendFunc(BlendFunc blend);
    virtual BlendFunc getBlendFunc() const { return m_blend; }
    // The program the sprite draws with (retained); the engine's textured program by default.
    virtual void setShaderProgram(ShaderProgram* program);
    virtual ShaderProgram* getShaderProgram() const { return m_program; }

    // The quad in the sprite's own space (positions in points, premultiplied colours, texture
    // coordinates), for nodes that draw it by hand.
    const Quad& getQuad() const { return m_quad; }
    // The quad carried into world space by a transform.
    Quad transformedQuad(const AffineTransform& nodeToWorld) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    void updateQuadPositions();
    void updateQuadTexCoords();
    void updateQuadColor();

    Texture2D* m_texture = nullptr;     // retained; null draws nothing
    ShaderProgram* m_program = nullptr; // retained
    Rect m_rect;                        // shown part of the texture, pixels, y down
    bool m_flipX = false;               // mirrored left to right
    bool m_flipY = false;               // mirrored top to bottom
    BlendFunc m_blend;                  // blend used to draw
    bool m_blendSetByHand = false;      // keep m_blend when the texture changes
    Quad m_quad;                        // local-space quad
};

} // namespace engine
