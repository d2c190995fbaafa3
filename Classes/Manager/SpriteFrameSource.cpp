// Building a frame node from the kept bytes of its file: part sprites of the hue type's class,
// placed and blended as stored, and the frame's hit rectangles.
#include "Manager/SpriteFrameSource.h"

#include <algorithm>

#include "Manager/DRUBlendSprite.h"
#include "Manager/FrameNode.h"
#include "Manager/HueSprite.h"
#include "Manager/PXHueSprite.h"
#include "Manager/SpriteManager.h"
#include "engine/base/ByteBuffer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr std::uint32_t kGlSrcAlpha = 0x0302;
constexpr std::uint32_t kGlOne = 1;

// A new part sprite of the class the hue type asks for, holding one reference that the caller
// hands to the frame; a missing picture (null texture) gives a part that draws nothing. Parts are
// not autoreleased: the frame holds them at once.
engine::Sprite* newPart(int hueType, bool additive, engine::Texture2D* texture, const engine::Rect& rect) {
    engine::Sprite* part = nullptr;
    switch (hueType) {
    case SpriteManager::kHueWhiteAlpha: part = new PXHueSprite(); break;
    case SpriteManager::kHueButAdditive: part = additive ? new engine::Sprite() : new HueSprite(); break;
    case SpriteManager::kHueJust:
    case SpriteManager::kHueAll: part = new HueSprite(); break;
    default: part = new engine::Sprite(); break;
    }
    if (!part->initWithTexture(texture, rect)) {
        delete part;
        return nullptr;
    }
    return part;
}

// A new part of the second reader: always a blend sprite.
engine::Sprite* newBlendPart(engine::Texture2D* texture, const engine::Rect& rect) {
    auto* part = new DRUBlendSprite();
    if (!part->initWithTexture(texture, rect)) {
        delete part;
        return nullptr;
    }
    return part;
}

// Opacity of a part from the high nibble of its alpha byte, in tenths; nibbles above 10 are opaque.
std::uint8_t partOpacity(std::uint8_t alpha) {
    int tenths = alpha >> 4;
    return static_cast<std::uint8_t>(std::min(255, tenths * 255 / 10));
}

} // namespace

SpriteFrameSource::SpriteFrameSource(engine::ByteBuffer* bytes, SpriteFileIndex&& index, int hueType, int languageType)
    : m_pBytes(bytes), m_index(std::move(index)), m_nHueType(hueType), m_nLanguageType(languageType) {
    if (m_pBytes) m_pBytes->retain();
}

SpriteFrameSource::SpriteFrameSource(engine::ByteBuffer* bytes, int hueType, int languageType)
    : m_pBytes(bytes), m_nHueType(hueType), m_nLanguageType(languageType) {
    if (m_pBytes) m_pBytes->retain();
}

SpriteFrameSource::SpriteFrameSource(engine::ByteBuffer* bytes, SpriteFileIndex&& index, SecondReader second)
    : m_pBytes(bytes), m_index(std::move(index)), m_nHueType(SpriteManager::kHueAll), m_nLanguageType(10),
      m_bSecond(true), m_bFromZip(second.fromZip) {
    if (m_pBytes) m_pBytes->retain();
}

SpriteFrameSource::~SpriteFrameSource() {
    for (ImageTexture& image : m_vecTexture) {
        if (image.texture) image.texture->release();
    }
    if (m_pBytes) m_pBytes->release();
}

std::vector<const engine::Texture2D*> SpriteFrameSource::heldTextures() const {
    std::vector<const engine::Texture2D*> held;
    for (const ImageTexture& image : m_vecTexture) {
        if (image.texture) held.push_back(image.texture);
    }
    return held;
}

engine::Texture2D* SpriteFrameSource::textureOf(int image) {
    const auto i = static_cast<std::size_t>(image);
    if (m_vecTexture.empty()) m_vecTexture.resize(static_cast<std::size_t>(m_index.nImageCount));
    if (i >= m_vecTexture.size()) return nullptr;
    ImageTexture& entry = m_vecTexture[i];
    if (!entry.looked && m_bSecond) {
        entry.looked = true;
        if (m_bFromZip) return nullptr;
        // The second reader loads its pictures at 16 bits and leaves the format as it found it.
        const engine::PixelFormat prior = engine::Texture2D::getDefaultAlphaPixelFormat();
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA4444);
        entry.texture = engine::TextureCache::getInstance().addImage(SpriteManager::picturePath(SpriteFileReader::imageIdAt(m_pBytes, m_index, image)));
        engine::Texture2D::setDefaultAlphaPixelFormat(prior);
        if (entry.texture) entry.texture->retain();
    }
    if (!entry.looked) {
        entry.looked = true;
        int picture = SpriteManager::languagePicture(SpriteFileReader::imageIdAt(m_pBytes, m_index, image), m_nLanguageType);
        entry.texture = engine::TextureCache::getInstance().addImage(SpriteManager::picturePath(picture));
        if (entry.texture) entry.texture->retain();
    }
    return entry.texture;
}

FrameNode* SpriteFrameSource::buildFrame(std::size_t frame) {
    if (frame >= getFrameCount()) return nullptr;
    const int moduleCount = m_index.nModuleCount;
    // One record for every file's frames, kept to spare allocations (frames are built on the engine
    // thread, one at a time).
    static SpriteFileFrameRecord record;
    const std::uint32_t at = frame == m_nNextFrame && m_nNextFrameAt != SpriteFileReader::kNoRecord
                                 ? m_nNextFrameAt
                                 : SpriteFileReader::frameAt(m_pBytes, m_index, static_cast<int>(frame));
    if (!SpriteFileReader::readFrameAt(m_pBytes, at, moduleCount, record)) return nullptr;
    m_nNextFrame = frame + 1;
    m_nNextFrameAt = record.nNextAt;
    const SpriteFileFrame& f = record.frame;
    // Made with the caller's reference alone: nothing goes through the autorelease pool.
    auto* node = new FrameNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->reserveChildren(f.nPartCount);
    for (const SpriteFilePart& p : record.vecPart) {
        const SpriteFileModule m = SpriteFileReader::moduleAt(m_pBytes, m_index, p.nModuleIdx);
        bool additive = m_bSecond ? (p.nFlags & ~0x01) != 0 : (p.nFlags & 0x08) != 0;
        engine::Sprite* part = m_bSecond ? newBlendPart(textureOf(m.nImageIdx), m.rect)
                                         : newPart(m_nHueType, additive, textureOf(m.nImageIdx), m.rect);
        if (!part) continue;
        part->setTag(m.nImageIdx);
        part->setOpacity(partOpacity(p.nAlpha));
        if (p.nFlags & 0x01) part->setFlipX(true);
        if (additive) part->setBlendFunc(engine::BlendFunc{kGlSrcAlpha, kGlOne});
        part->setPosition(engine::Point(p.nX, -p.nY));
        part->setAnchorPoint(engine::Point(0.0f, 1.0f));
        node->addChild(part);
        part->release(); // the frame holds it
        if (!m_bSecond) part->getNodeToParentTransform();
    }
    node->reserveAreas(f.nAreaCount[SPRITE_AREA_OBJECT] + f.nAreaCount[SPRITE_AREA_ATTACK] +
                       f.nAreaCount[SPRITE_AREA_DAMAGE]);
    for (int kind = 0; kind < SPRITE_AREA_KINDS; ++kind) {
        for (std::uint32_t i = 0; i < f.nAreaCount[kind]; ++i) {
            const engine::Rect& r = record.vecArea[f.nFirstArea[kind] + i];
            // Stored with y growing downwards from the top edge; the node's y grows upwards.
            engine::Rect area(r.origin.x, -r.origin.y - r.size.height, r.size.width, r.size.height);
            if (kind == SPRITE_AREA_OBJECT) node->addObjectArea(area);
            else if (kind == SPRITE_AREA_ATTACK) node->addAttackArea(area);
            else node->addDamageArea(area);
        }
    }
    if (!m_bSecond) node->getNodeToParentTransform();
    return node;
}
