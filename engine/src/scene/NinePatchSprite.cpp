// Nine-patch sprites: the nine parts' geometry and their one batched draw.
#include "engine/scene/NinePatchSprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

// Stretches a picture to any size while its corners keep their size, by cutting it into a three by
// three grid. Creation ends in initWithTexture, which stores the source rect and cap insets and
// calls rebuild; changes of size, insets, colour or opacity call rebuild again. rebuild writes up
// to nine quads in the sprite's own space, and draw transforms copies of them into the world and
// submits them together. Without a texture the sprite still exists but has no quads.
NinePatchSprite* NinePatchSprite::create(const std::string& file) { return create(file, Rect(), Rect()); }

NinePatchSprite* NinePatchSprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) log("NinePatchSprite: \"%s\" gives no texture; it draws nothing", file.c_str());
    return createWithTexture(texture, rect, capInsets);
}

NinePatchSprite* NinePatchSprite::createWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    auto* sprite = new NinePatchSprite();
    if (!sprite->initWithTexture(texture, rect, capInsets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

NinePatchSprite::~NinePatchSprite() {
    if (m_texture) m_texture->release();
    if (m_program) m_program->release();
}

bool NinePatchSprite::initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    // Retaining first matters when the same texture is passed again: releasing first might free
    // it.
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    if (!m_program) {
        m_program = ShaderCache::getInstance().programForKey(ShaderCache::kPositionTextureColor);
        if (m_program) m_program->retain();
    }
    m_blend = texture ? texture->defaultBlendFunc() : BlendFunc::premultiplied();
    m_rect = rect;
    // A rect of zero size stands for the whole texture, and its origin is then dropped as well.
    if (texture && rect.size == Size()) m_rect = Rect(Point(), texture->getContentSize());
    m_capInsets = capInsets;
    // The qualified call skips this class's own setContentSize and its rebuild, so the quads are
    // built once, when all the fields are in place.
    Node::setContentSize(m_rect.size);
    rebuild();
    return true;
}

void NinePatchSprite::setPreferredSize(const Size& size) { setContentSize(size); }

void NinePatchSprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    rebuild();
}

void NinePatchSprite::setCapInsets(const Rect& capInsets) {
    m_capInsets = capInsets;
    rebuild();
}

void NinePatchSprite::setColor(const Color3B& color) {
    Node::setColor(color);
    rebuild();
}

void NinePatchSprite::setOpacity(std::uint8_t opacity) {
    Node::setOpacity(opacity);
    rebuild();
}

void NinePatchSprite::rebuild() {
    // The count is reset before the early return, so a sprite that cannot be built draws nothing
    // instead of its old quads.
    m_quadCount = 0;
    if (!m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0) return;
    const float rw = m_rect.size.width, rh = m_rect.size.height;
    Rect caps = m_capInsets;
    // Insets without an area fall back to equal thirds: a 90x60 picture gets a centre of 30x20
    // that starts at (30, 20).
    if (caps.size.width <= 0 || caps.size.height <= 0) caps = Rect(rw / 3, rh / 3, rw / 3, rh / 3);
    // The centre must lie inside the picture.
    float cx0 = std::clamp(caps.getMinX(), 0.0f, rw), cx1 = std::clamp(caps.getMaxX(), cx0, rw);
    // The lower bound of the second clamp is the result of the first, which keeps the cuts in
    // order. On a height of 60, insets from 50 to 80 become 50 and 60, leaving no bottom row.
    float cy0 = std::clamp(caps.getMinY(), 0.0f, rh), cy1 = std::clamp(caps.getMaxY(), cy0, rh);
    // Source columns and rows in the picture (y down from its top).
    const float srcX[4] = {0, cx0, cx1, rw};
    const float srcY[4] = {0, cy0, cy1, rh};

    const Size size = getContentSize();
    float left = cx0, right = rw - cx1, top = cy0, bottom = rh - cy1;
    // Too small for the corners: they shrink in proportion and the centre vanishes.
    if (left + right > size.width && left + right > 0) {
        // Side columns of 30 each in a width of 40 give k = 2/3, so both become 20 and meet in the
        // middle with no centre column between them.
        float k = size.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > size.height && top + bottom > 0) {
        float k = size.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // Destination columns left to right and rows top to bottom, in points (y up).
    const float dstX[4] = {0, left, size.width - right, size.width};
    // The rows run from the top down, so they pair with srcY although y grows upwards here. With
    // height 100, top 20 and bottom 15 the edges are 100, 80, 15 and 0.
    const float dstY[4] = {size.height, size.height - top, bottom, 0};

    const Color4B color = quadColor(getColor(), getOpacity(), m_texture->hasPremultipliedAlpha());

    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float x0 = dstX[col], x1 = dstX[col + 1];
            float yTop = dstY[row], yBottom = dstY[row + 1];
            // Parts without area are left out, so the count can be below nine, and the quads are
            // packed in the order they are made.
            if (x1 - x0 <= 0 || yTop - yBottom <= 0) continue;
            // The cuts are relative to the source rect, so its origin is added before the lookup.
            float u0 = m_texture->texCoordU(m_rect.origin.x + srcX[col]);
            float u1 = m_texture->texCoordU(m_rect.origin.x + srcX[col + 1]);
            float v0 = m_texture->texCoordV(m_rect.origin.y + srcY[row]);
            float v1 = m_texture->texCoordV(m_rect.origin.y + srcY[row + 1]);
            Quad& q = m_quads[m_quadCount++];
            q.tl = {x0, yTop, 0, color, u0, v0};
            q.bl = {x0, yBottom, 0, color, u0, v1};
            q.tr = {x1, yTop, 0, color, u1, v0};
            q.br = {x1, yBottom, 0, color, u1, v1};
        }
    }
}

void NinePatchSprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_quadCount == 0) return;
    auto* gl = dynamic_cast<GLRenderer*>(&renderer);
    if (!gl) return;
    // Nine is enough because rebuild makes at most one quad for each grid part.
    Quad world[9];
    for (int i = 0; i < m_quadCount; ++i) world[i] = transformQuad(m_quads[i], nodeToWorld);
    gl->drawQuads(world, static_cast<std::size_t>(m_quadCount), m_texture, m_program, m_blend);
}

} // namespace engine
