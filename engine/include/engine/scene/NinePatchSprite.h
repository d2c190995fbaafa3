// A nine-patch sprite: a picture cut into 3 x 3 parts whose corners keep their size when it stretches.
#pragma once

#include <string>

#include "engine/render/GLRenderer.h"
#include "engine/render/GLState.h"
#include "engine/scene/Node.h"

namespace engine {

class ShaderProgram;
class Texture2D;

class NinePatchSprite : public Node {
public:
    // New, autoreleased nine-patch sprites of a whole file, or of a rectangle of it. Cap insets are
    // the centre part in the picture's pixels (origin at its top-left); an empty rectangle puts
    // the centre at the middle third. A file that gives no picture draws nothing (logged).
    static NinePatchSprite* create(const std::string& file);
    static NinePatchSprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static NinePatchSprite* createWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets);

    ~NinePatchSprite() override;

    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets);

    // The size it is drawn at (its content size); starts as the picture's size. Smaller than the
    // corners together, the corners shrink to fit.
    virtual void setPreferredSize(const Size& size);
    virtual Size getPreferredSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override;
    virtual void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return m_capInsets; }

    void setColor(const Color3B& color) override;
    void setOpacity(std::uint8_t opacity) override;
    virtual void setBlendFunc(BlendFunc blend) { m_blend = blend; }
    virtual BlendFunc getBlendFunc() const { return m_blend; }
    Texture2D* getTexture() const { return m_texture; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void rebuild();

    Texture2D* m_texture = nullptr;     // retained; null draws nothing
    ShaderProgram* m_program = nullptr; // retained: the textured program
    Rect m_rect;                        // part of the texture used, pixels, y down
    Rect m_capInsets;                   // centre part within m_rect
    BlendFunc m_blend;                  // blend used to draw
    Quad m_quads[9];                    // local-space parts, rows bottom to top
    int m_quadCount = 0;                // parts with an area
};

} // namespace engine
