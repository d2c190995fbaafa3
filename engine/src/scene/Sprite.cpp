// Sprites: texture rectangle to quad, tint and opacity, flips, and the batched draw.
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

namespace {
// Turns a rectangle of a texture into a quad of four corners with positions, texture coordinates
// and colour, and hands it to the GLRenderer. The factories pass their init result to finish,
// which deletes a failed sprite and autoreleases a good one, and the init methods lead to
// initWithTexture with a rectangle. After that, setters rebuild just the parts of the quad they
// affect, so draw has only to transform a ready quad. The sprite holds a reference to its texture
// and to its shader program. Having no texture is a valid state in which nothing is drawn.
template <class T>
T* finish(T* object, bool ok) {
    if (!ok) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}
} // namespace

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    return finish(sprite, sprite->init());
}

Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new Sprite();
    return finish(sprite, sprite->initWithFile(file));
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* sprite = new Sprite();
    return finish(sprite, sprite->initWithFile(file, rect));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new Sprite();
    return finish(sprite, sprite->initWithTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* sprite = new Sprite();
    return finish(sprite, sprite->initWithTexture(texture, rect));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* sprite = new Sprite();
    return finish(sprite, sprite->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    // A lookup that yields null passes through, as createWithSpriteFrame answers null with null.
    return createWithSpriteFrame(SpriteFrameCache::getInstance().spriteFrameByName(name));
}

Sprite::Sprite() = default;

Sprite::~Sprite() {
    if (m_texture) m_texture->release();
    if (m_program) m_program->release();
}

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_flipX = m_flipY = false;
    // Initialising again forgets a blend set by hand, so the texture's default applies once more.
    m_blendSetByHand = false;
    m_blend = BlendFunc::premultiplied();
    setShaderProgram(ShaderCache::getInstance().spriteProgram());
    // What setTexture and setTextureRect would leave, with the quad built once: animation files
    // make hundreds of sprites at a time.
    if (texture != m_texture) {
        if (texture) texture->retain();
        if (m_texture) m_texture->release();
        m_texture = texture;
    }
    if (texture) m_blend = texture->defaultBlendFunc();
    m_rect = rect;
    setContentSize(rect.size);
    // The three updates read m_texture, m_rect and the flips, so they come after all of those are
    // set.
    updateQuadPositions();
    updateQuadTexCoords();
    updateQuadColor();
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    // A missing texture is logged but is not a failure: the caller still gets a usable sprite, of
    // zero size, that can be given a texture later.
    if (!texture) log("Sprite: \"%s\" gives no texture; the sprite draws nothing", file.c_str());
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) log("Sprite: \"%s\" gives no texture; the sprite draws nothing", file.c_str());
    // Here the sprite keeps the size of the rectangle asked for, even when the file gave no
    // texture.
    return initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    return initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == m_texture) return;
    bool hadNone = m_texture == nullptr;
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    // The blend follows the texture unless setBlendFunc has fixed it.
    if (!m_blendSetByHand) m_blend = texture ? texture->defaultBlendFunc() : BlendFunc::premultiplied();
    // A sprite that had no texture and still has the default size takes the whole picture. Any
    // other keeps its rectangle, and only the texture coordinates are worked out again, because
    // they depend on the new texture.
    if (hadNone && texture && m_rect.size == Size()) {
        Rect whole;
        whole.size = texture->getContentSize();
        setTextureRect(whole);
    } else {
        updateQuadTexCoords();
    }
    // The corner colour depends on whether the texture has premultiplied alpha, so it can change
    // with the texture.
    updateQuadColor();
}

void Sprite::setTextureRect(const Rect& rect) {
    m_rect = rect;
    setContentSize(rect.size);
    updateQuadPositions();
    updateQuadTexCoords();
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // setTexture may choose the whole picture as the rectangle; the frame's own rectangle comes
    // second and replaces it.
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == m_texture && frame->getRect() == m_rect;
}

void Sprite::setFlipX(bool flip) {
    if (flip == m_flipX) return;
    // A flip swaps texture coordinates only. Corner positions, content size and the node's
    // transform stay as they are, so children are not mirrored.
    m_flipX = flip;
    updateQuadTexCoords();
}

void Sprite::setFlipY(bool flip) {
    if (flip == m_flipY) return;
    m_flipY = flip;
    updateQuadTexCoords();
}

void Sprite::setColor(const Color3B& color) {
    Node::setColor(color);
    updateQuadColor();
}

void Sprite::setOpacity(std::uint8_t opacity) {
    if (opacity == getOpacity()) return; // the quad already carries it
    Node::setOpacity(opacity);
    updateQuadColor();
}

void Sprite::setBlendFunc(BlendFunc blend) {
    m_blend = blend;
    // Keeps a later setTexture from replacing this blend with the texture's default.
    m_blendSetByHand = true;
}

void Sprite::setShaderProgram(ShaderProgram* program) {
    if (program == m_program) return;
    if (program) program->retain();
    if (m_program) m_program->release();
    m_program = program;
}

// Corners are in the node's own space with the lower left at zero. Only the rectangle's size
// counts here; its origin matters to the texture coordinates alone.
void Sprite::updateQuadPositions() {
    float w = m_rect.size.width, h = m_rect.size.height;
    m_quad.bl.x = 0;
    m_quad.bl.y = 0;
    m_quad.br.x = w;
    m_quad.br.y = 0;
    m_quad.tl.x = 0;
    m_quad.tl.y = h;
    m_quad.tr.x = w;
    m_quad.tr.y = h;
}

void Sprite::updateQuadTexCoords() {
    // Old coordinates may stay while there is no texture, since draw skips such a sprite and
    // setTexture recomputes them when one arrives.
    if (!m_texture) return;
    if (m_texture->getPixelsWide() <= 0 || m_texture->getPixelsHigh() <= 0) return;
    // In the coordinates of the GL texture drawn: the picture's own, or its place in a page.
    float left = m_texture->texCoordU(m_rect.origin.x);
    float right = m_texture->texCoordU(m_rect.origin.x + m_rect.size.width);
    // The rectangle's y counts down from the top of the picture while the quad's y goes up, so
    // origin.y belongs to the top corners.
    float top = m_texture->texCoordV(m_rect.origin.y);
    float bottom = m_texture->texCoordV(m_rect.origin.y + m_rect.size.height);
    // For a rectangle at x 32 and 64 wide, left is the coordinate of 32 and right that of 96;
    // flipped, the left corners read at 96 and the right ones at 32.
    if (m_flipX) std::swap(left, right);
    if (m_flipY) std::swap(top, bottom);
    m_quad.tl.u = left;
    m_quad.tl.v = top;
    m_quad.bl.u = left;
    m_quad.bl.v = bottom;
    m_quad.tr.u = right;
    m_quad.tr.v = top;
    m_quad.br.u = right;
    m_quad.br.v = bottom;
}

void Sprite::updateQuadColor() {
    // No texture counts as premultiplied, in line with the blend such a sprite starts with.
    Color4B color = quadColor(getColor(), getOpacity(), !m_texture || m_texture->hasPremultipliedAlpha());
    m_quad.tl.color = m_quad.bl.color = m_quad.tr.color = m_quad.br.color = color;
}

Quad Sprite::transformedQuad(const AffineTransform& t) const { return transformQuad(m_quad, t); }

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture || m_rect.size.width == 0 || m_rect.size.height == 0) return;
    auto* gl = dynamic_cast<GLRenderer*>(&renderer);
    if (!gl) return;
    // The quad is passed as a transformed copy, so m_quad stays in node space and serves again for
    // the next draw.
    gl->drawQuad(transformedQuad(nodeToWorld), m_texture, m_program, m_blend);
}

} // namespace engine
