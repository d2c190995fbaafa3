// Building parsed animation files: textures through the texture cache, one frame node per frame
// with its part sprites and hit rectangles, animations of shared frames, the avatar table.
#include "Manager/SpriteManager.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/FileManager.h"
#include "Manager/FrameNode.h"
#include "Manager/HueSprite.h"
#include "core/LanguageMgr.h"
#include "Manager/PXHueSprite.h"
#include "Manager/STSpriteData.h"
#include "Manager/SpriteFileReader.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace {

// The assertion line names the reader's source the way the game's logs always have.
constexpr const char* kSourcePath = "Classes/Manager/SpriteManager";
constexpr int kAssertLine = 104;

constexpr std::uint32_t kGlSrcAlpha = 0x0302;
constexpr std::uint32_t kGlOne = 1;

engine::Dictionary* cache(bool create) {
    static engine::Dictionary* dictionary = nullptr;
    if (!dictionary && create) {
        dictionary = engine::Dictionary::create();
        dictionary->retain();
    }
    return dictionary;
}

// A new part sprite of the class the hue type asks for, holding one reference that the caller
// hands to the frame; a missing picture (null texture) gives a part that draws nothing. Parts are
// not autoreleased: the frame holds them at once, and a file has hundreds.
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

// Opacity of a part from the high nibble of its alpha byte, in tenths; nibbles above 10 are opaque.
std::uint8_t partOpacity(std::uint8_t alpha) {
    int tenths = alpha >> 4;
    return static_cast<std::uint8_t>(std::min(255, tenths * 255 / 10));
}

void build(const SpriteFileLayout& layout, int hueType, STSpriteData* data) {
    int language = LanguageMgr::getInstance()->getLanguageType();
    std::vector<engine::Texture2D*> textures(layout.vecImageId.size(), nullptr);
    std::vector<bool> loaded(layout.vecImageId.size(), false);
    engine::TextureCache& textureCache = engine::TextureCache::getInstance();
    // One texture lookup per image, however many modules cut it.
    auto textureOf = [&](int image) {
        if (!loaded[static_cast<size_t>(image)]) {
            int picture = SpriteManager::languagePicture(layout.vecImageId[static_cast<size_t>(image)], language);
            textures[static_cast<size_t>(image)] = textureCache.addImage(SpriteManager::picturePath(picture));
            loaded[static_cast<size_t>(image)] = true;
        }
        return textures[static_cast<size_t>(image)];
    };

    std::vector<FrameNode*> frames;
    frames.reserve(layout.vecFrame.size());
    for (const SpriteFileFrame& f : layout.vecFrame) {
        FrameNode* node = FrameNode::frameNode();
        node->reserveChildren(f.nPartCount);
        for (std::uint32_t i = 0; i < f.nPartCount; ++i) {
            const SpriteFilePart& p = layout.vecPart[f.nFirstPart + i];
            const SpriteFileModule& m = layout.vecModule[static_cast<size_t>(p.nModuleIdx)];
            bool additive = (p.nFlags & 0x08) != 0;
            engine::Sprite* part = newPart(hueType, additive, textureOf(m.nImageIdx), m.rect);
            if (!part) continue;
            part->setTag(m.nImageIdx);
            part->setOpacity(partOpacity(p.nAlpha));
            if (p.nFlags & 0x01) part->setFlipX(true);
            if (additive) part->setBlendFunc(engine::BlendFunc{kGlSrcAlpha, kGlOne});
            part->setPosition(engine::Point(p.nX, -p.nY));
            part->setAnchorPoint(engine::Point(0.0f, 1.0f));
            node->addChild(part);
            part->release(); // the frame holds it
            part->getNodeToParentTransform();
        }
        node->reserveAreas(f.nAreaCount[SPRITE_AREA_OBJECT] + f.nAreaCount[SPRITE_AREA_ATTACK] +
                           f.nAreaCount[SPRITE_AREA_DAMAGE]);
        const int kinds[SPRITE_AREA_KINDS] = {SPRITE_AREA_OBJECT, SPRITE_AREA_ATTACK, SPRITE_AREA_DAMAGE};
        for (int kind : kinds) {
            for (std::uint32_t i = 0; i < f.nAreaCount[kind]; ++i) {
                const engine::Rect& r = layout.vecArea[f.nFirstArea[kind] + i];
                // Stored with y growing downwards from the top edge; the node's y grows upwards.
                engine::Rect area(r.origin.x, -r.origin.y - r.size.height, r.size.width, r.size.height);
                if (kind == SPRITE_AREA_OBJECT) node->addObjectArea(area);
                else if (kind == SPRITE_AREA_ATTACK) node->addAttackArea(area);
                else node->addDamageArea(area);
            }
        }
        node->getNodeToParentTransform();
        frames.push_back(node);
    }

    for (const std::vector<int>& entries : layout.vecAni) {
        engine::Array* ani = engine::Array::createWithCapacity(entries.size());
        for (int frame : entries) ani->addObject(frames[static_cast<size_t>(frame)]);
        data->addAni(ani);
    }
    for (const AvatarInfo& info : layout.vecAvatar) data->addAvatarInfo(info);
}

} // namespace

int SpriteManager::languagePicture(int picture, int languageType) {
    static const int kTextPictures[] = {1065, 1081, 1082, 1083, 1084, 1088, 2010, 2028, 2030, 2031, 2032};
    if (languageType == 10) return picture; // Korean: the pictures as they are
    for (int p : kTextPictures) {
        if (p == picture) return picture + (languageType == 11 ? 20000 : 10000);
    }
    return picture;
}

std::string SpriteManager::picturePath(int picture) {
    // Built by hand: formatting through printf costs more than the cache lookup it feeds.
    char digits[16];
    std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, picture);
    std::string path;
    path.reserve(static_cast<size_t>(end.ptr - digits) + 11);
    path.append("Sprite/").append(digits, end.ptr).append(".png");
    return path;
}

STSpriteData* SpriteManager::parseData(const engine::ByteBuffer* bytes, const std::string& name, int hueType) {
    STSpriteData* data = STSpriteData::SpriteData();
    data->setFileName(name);
    data->setIsUseHue(hueType != kHueNone);
    // Kept from parse to parse (files are parsed on the engine thread only, one at a time), so the
    // records of a file need no allocation once a file as large has been read.
    static SpriteFileLayout layout;
    if (!SpriteFileReader::read(bytes, layout)) {
        engine::logAssertFailed(kSourcePath, "loadFile", kAssertLine);
        return data;
    }
    build(layout, hueType, data);
    return data;
}

STSpriteData* SpriteManager::loadFile(const std::string& name, int hueType) {
    engine::Dictionary* dictionary = cache(true);
    if (auto* hit = static_cast<STSpriteData*>(dictionary->objectForKey(name))) return hit;
    engine::ByteBuffer* bytes = FileManager::getData("Sprite/" + name);
    STSpriteData* data = parseData(bytes, name, hueType);
    bytes->release();
    dictionary->setObject(data, name);
    return data;
}

STSpriteData* SpriteManager::cachedData(const std::string& name) {
    engine::Dictionary* dictionary = cache(false);
    return dictionary ? static_cast<STSpriteData*>(dictionary->objectForKey(name)) : nullptr;
}

void SpriteManager::removeSpriteData(const std::string& name) {
    if (engine::Dictionary* dictionary = cache(false)) dictionary->removeObjectForKey(name);
}

void SpriteManager::removeSpriteData(STSpriteData* data) {
    if (data) removeSpriteData(std::string(data->getFileName()));
}

void SpriteManager::removeUnusedSpriteData() {
    engine::Dictionary* dictionary = cache(false);
    if (!dictionary) return;
    for (const std::string& key : dictionary->allKeys()) {
        engine::Ref* data = dictionary->objectForKey(key);
        if (data && data->retainCount() == 1) dictionary->removeObjectForKey(key);
    }
}

void SpriteManager::AllDeleteData() {
    if (engine::Dictionary* dictionary = cache(false)) dictionary->removeAllObjects();
}
