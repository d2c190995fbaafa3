// A sprite frame: a texture and the rectangle of it that a sprite shows.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // A new, autoreleased frame; the rectangle is in the texture's pixels, origin at its top-left.
    // Null when the texture is null.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // The frame of a rectangle of an image file (through the texture cache); null when the file
    // gives no texture.
    static SpriteFrame* create(const std::string& file, const Rect& rect);

    ~SpriteFrame() override;

    Texture2D* getTexture() const { return m_texture; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return m_rect; }
    void setRect(const Rect& rect) { m_rect = rect; }
    // The size the sprite takes (the rectangle's).
    Size getOriginalSize() const { return m_rect.size; }

private:
    SpriteFrame() = default;

    Texture2D* m_texture = nullptr; // retained
    Rect m_rect;                    // part of the texture, in pixels, y down from the top
};

} // namespace engine
