// Render textures: framebuffer set-up per context, begin/end through the renderer's target stack.
#include "engine/scene/RenderTexture.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Lets nodes be drawn into a texture that a vertically flipped child sprite then shows. Init makes
// only the texture and the sprite; ensureFramebuffer makes the GL framebuffer at first use and
// makes a new one when the current context is no longer the remembered one. begin pushes that
// framebuffer on the renderer's target stack, drawNode draws into it, and end pops it. m_drawing
// ties the three together: it is set only once the framebuffer is ready, so after a failed begin
// both drawNode and end do nothing.
RenderTexture* RenderTexture::create(int width, int height) {
    auto* texture = new RenderTexture();
    if (!texture->initWithWidthAndHeight(width, height)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

RenderTexture::~RenderTexture() {
    // A framebuffer name means something only in the context that made it. Under another context
    // the same number could belong to a different object, so it is not deleted there.
    if (m_framebuffer != 0 && m_contextId == GLContext::currentId()) {
        // Queued draws go out first, while a framebuffer they may be aimed at still exists.
        GLRenderer::getInstance().flush();
        GLuint name = m_framebuffer;
        glDeleteFramebuffers(1, &name);
    }
    // Gives up the reference taken by new in initWithWidthAndHeight; the sprite retained the
    // texture for itself.
    if (m_texture) m_texture->release();
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (!Node::init()) return false;
    auto* texture = new Texture2D();
    if (!texture->initEmpty(width, height)) {
        texture->release();
        return false;
    }
    m_texture = texture;
    setContentSize(texture->getContentSize());
    m_sprite = Sprite::createWithTexture(texture);
    // The framebuffer's first row is the bottom of what was drawn; the sprite reads rows from the top.
    m_sprite->setFlipY(true);
    m_sprite->setAnchorPoint(Point(0, 0));
    addChild(m_sprite);
    return true;
}

bool RenderTexture::ensureFramebuffer() {
    std::uint32_t context = GLContext::currentId();
    if (context == 0) return false;
    if (m_framebuffer != 0 && m_contextId == context) return true;
    std::uint32_t textureName = m_texture->getName();
    if (textureName == 0) return false;
    GLint previous = 0;
    // The binding is saved here and put back after the check, so making a framebuffer while
    // another target is in use does not redirect the drawing under way.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureName, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // On failure m_framebuffer and m_contextId keep their old values, so the next call tries
    // again.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("RenderTexture: framebuffer of %dx%d incomplete (0x%04x)", m_texture->getPixelsWide(),
            m_texture->getPixelsHigh(), status);
        glDeleteFramebuffers(1, &framebuffer);
        return false;
    }
    m_framebuffer = framebuffer;
    m_contextId = context;
    return true;
}

void RenderTexture::begin() {
    // One end pops one target, so a second push here would be left on the stack.
    if (m_drawing) {
        log("RenderTexture: begin inside begin");
        return;
    }
    if (!ensureFramebuffer()) return;
    m_drawing = true;
    GLRenderer::getInstance().pushRenderTarget(m_framebuffer, m_texture->getPixelsWide(), m_texture->getPixelsHigh());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // begin returns nothing, so the flag tells whether it worked. Without this test a failed begin
    // would let the clear wipe whatever target is bound.
    if (!m_drawing) return;
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void RenderTexture::end() {
    if (!m_drawing) return;
    m_drawing = false;
    GLRenderer::getInstance().popRenderTarget();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::drawNode(Node* node) {
    if (!node || !m_drawing) return;
    // The node is placed in the texture's own space, whatever its parent is.
    node->visit(GLRenderer::getInstance(), AffineTransform::identity());
}

Image* RenderTexture::readPixels() {
    if (!ensureFramebuffer()) return nullptr;
    auto& renderer = GLRenderer::getInstance();
    // Pushes and pops its own target without touching m_drawing, so no begin is needed before
    // reading.
    renderer.pushRenderTarget(m_framebuffer, m_texture->getPixelsWide(), m_texture->getPixelsHigh());
    Image* image = renderer.readPixels(0, 0, m_texture->getPixelsWide(), m_texture->getPixelsHigh());
    renderer.popRenderTarget();
    return image;
}

} // namespace engine
