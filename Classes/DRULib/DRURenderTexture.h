// The engine's render texture with the library's own initialiser: sized in points times the content
// scale, shown by a sprite that blends premultiplied, the framebuffer bindings left as found.
// Nothing in the game creates one.
#pragma once

#include "engine/render/Texture2D.h"
#include "engine/scene/RenderTexture.h"

class DRURenderTexture : public engine::RenderTexture {
public:
    static DRURenderTexture* create(int w, int h);
    static DRURenderTexture* create(int w, int h, engine::PixelFormat format);
    static DRURenderTexture* create(int w, int h, engine::PixelFormat format, unsigned depthStencilFormat);

    virtual bool initWithWidthAndHeight(int w, int h, engine::PixelFormat format, unsigned depthStencilFormat);
    using engine::RenderTexture::initWithWidthAndHeight;

    engine::PixelFormat getFormat() const { return m_eFormat; }
    unsigned getDepthStencilFormat() const { return m_nDepthStencilFormat; }

private:
    engine::PixelFormat m_eFormat = engine::PixelFormat::RGBA8888; // as asked (the texture is 32-bit)
    unsigned m_nDepthStencilFormat = 0;                            // as asked; 0 for none
};
