// Character-atlas labels: text to cells of the map, drawn as one batch.
#include "engine/scene/AtlasLabel.h"

#include "engine/base/Log.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

// Turns a string into textured quads, one for each byte that has a cell in a grid image, and
// submits them in a single call. initWithString stores the texture, cell size and first character
// code and then calls rebuild, as do setString, setColor and setOpacity, because the quads carry
// colour as well as position. The quads stay in the label's own space and draw moves copies of
// them into world space, so moving the label needs no rebuild. The label holds its own references
// to the texture and program until it is destroyed.
AtlasLabel* AtlasLabel::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startChar) {
    auto* label = new AtlasLabel();
    if (!label->initWithString(text, charMapFile, itemWidth, itemHeight, startChar)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

AtlasLabel::~AtlasLabel() {
    if (m_texture) m_texture->release();
    if (m_program) m_program->release();
}

bool AtlasLabel::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startChar) {
    if (!Node::init()) return false;
    // rebuild divides the texture size by these two values, so zero must be refused before they
    // are stored.
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("AtlasLabel: cell size %dx%d for \"%s\" is not positive", itemWidth, itemHeight, charMapFile.c_str());
        return false;
    }
    setAnchorPoint(Point(0.5f, 0.5f));
    Texture2D* texture = TextureCache::getInstance().addImage(charMapFile);
    if (!texture) log("AtlasLabel: \"%s\" gives no texture; the label draws nothing", charMapFile.c_str());
    // The new texture is retained before the old one is released, so a repeated init with the same
    // texture cannot drop its last reference in between.
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    if (!m_program) {
        m_program = ShaderCache::getInstance().programForKey(ShaderCache::kPositionTextureColor);
        if (m_program) m_program->retain();
    }
    m_blend = texture ? texture->defaultBlendFunc() : BlendFunc::premultiplied();
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startChar;
    m_text = text;
    rebuild();
    return true;
}

void AtlasLabel::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    rebuild();
}

void AtlasLabel::setColor(const Color3B& color) {
    Node::setColor(color);
    rebuild();
}

void AtlasLabel::setOpacity(std::uint8_t opacity) {
    Node::setOpacity(opacity);
    rebuild();
}

void AtlasLabel::rebuild() {
    m_quads.clear();
    int columns = 0, rows = 0;
    if (m_texture) {
        columns = m_texture->getPixelsWide() / m_itemWidth;
        rows = m_texture->getPixelsHigh() / m_itemHeight;
    }
    const int cells = columns * rows;
    const Color4B color = quadColor(getColor(), getOpacity(), !m_texture || m_texture->hasPremultipliedAlpha());
    const float w = float(m_itemWidth), h = float(m_itemHeight);
    // Reading bytes as unsigned keeps values from 128 up positive. A multi-byte UTF-8 character is
    // looked up one byte at a time.
    for (unsigned char ch : m_text) {
        int index = int(ch) - m_startChar;
        // A 64x32 pixel texture with 16x16 cells has 4 columns and 8 cells; with start 48, the
        // byte 53 gives index 5, so column 1, row 1. Without a texture there are 0 cells, so every
        // byte is skipped here, before the division by columns.
        if (index < 0 || index >= cells) continue;
        // The offset counts quads made so far, not bytes read, so a skipped byte leaves no gap.
        float x = float(m_quads.size()) * w;
        // The cell's corners in the coordinates of the GL texture drawn (its own, or its page's).
        const float cx = float((index % columns) * m_itemWidth), cy = float((index / columns) * m_itemHeight);
        float u0 = m_texture->texCoordU(cx), u1 = m_texture->texCoordU(cx + w);
        float v0 = m_texture->texCoordV(cy), v1 = m_texture->texCoordV(cy + h);
        Quad q;
        q.tl = {x, h, 0, color, u0, v0};
        q.bl = {x, 0, 0, color, u0, v1};
        q.tr = {x + w, h, 0, color, u1, v0};
        q.br = {x + w, 0, 0, color, u1, v1};
        m_quads.push_back(q);
    }
    setContentSize(Size(float(m_quads.size()) * w, h));
}

void AtlasLabel::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_quads.empty() || !m_texture) return;
    auto* gl = dynamic_cast<GLRenderer*>(&renderer);
    if (!gl) return;
    m_world.resize(m_quads.size());
    for (std::size_t i = 0; i < m_quads.size(); ++i) m_world[i] = transformQuad(m_quads[i], nodeToWorld);
    gl->drawQuads(m_world.data(), m_world.size(), m_texture, m_program, m_blend);
}

} // namespace engine
