// The library's render texture.
#include "DRULib/DRURenderTexture.h"

#include <GLES2/gl2.h>

#include <cmath>

#include "engine/platform/Director.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLState.h"
#include "engine/scene/Sprite.h"

// Creates off-screen render targets whose size is given in points and turned into pixels by the
// director's content scale. The shorter create calls fill in defaults and lead to the last one,
// which builds the object, runs the initialiser and returns an autoreleased texture, or null if
// that fails.
DRURenderTexture* DRURenderTexture::create(int w, int h) { return create(w, h, engine::PixelFormat::RGBA8888, 0); }

DRURenderTexture* DRURenderTexture::create(int w, int h, engine::PixelFormat format) { return create(w, h, format, 0); }

DRURenderTexture* DRURenderTexture::create(int w, int h, engine::PixelFormat format, unsigned depthStencilFormat) {
    auto* texture = new DRURenderTexture();
    if (!texture->initWithWidthAndHeight(w, h, format, depthStencilFormat)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool DRURenderTexture::initWithWidthAndHeight(int w, int h, engine::PixelFormat format, unsigned depthStencilFormat) {
    // Format and depth-stencil value are only recorded for the getters; the base initialiser below
    // receives just the size.
    m_eFormat = format;
    m_nDepthStencilFormat = depthStencilFormat;
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    // Rounds to the nearest pixel: 101 points at scale 1.5 are 151.5, so 152.
    const int width = static_cast<int>(std::lround(static_cast<float>(w) * scale));
    const int height = static_cast<int>(std::lround(static_cast<float>(h) * scale));
    // Whatever framebuffer and renderbuffer are bound now are bound again afterwards.
    GLint framebuffer = 0, renderbuffer = 0;
    // GL state can be queried only with a current context.
    const bool context = engine::GLContext::currentId() != 0;
    if (context) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    }
    if (!engine::RenderTexture::initWithWidthAndHeight(width, height)) return false;
    if (engine::Sprite* sprite = getSprite()) sprite->setBlendFunc(engine::BlendFunc::premultiplied());
    if (context) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer));
    }
    return true;
}
