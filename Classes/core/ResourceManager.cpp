// Interface sprites and textures, and the purge of unused cached resources.
#include "core/ResourceManager.h"

#include "engine/platform/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

ResourceManager* ResourceManager::getInstance() {
    static ResourceManager instance;
    return &instance;
}

engine::Sprite* ResourceManager::createSpr(const char* file) {
    m_pLastSprite = file ? engine::Sprite::create(file) : nullptr;
    return m_pLastSprite;
}

engine::Texture2D* ResourceManager::createTexture2D(const char* file) {
    m_pLastTexture = file ? engine::TextureCache::getInstance().addImage(file) : nullptr;
    return m_pLastTexture;
}

void ResourceManager::safeMemory() {
    // Frames hold their textures, so frames go first. Only what nothing else holds is dropped: the
    // new scene's sprites keep their textures and frames.
    engine::SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    engine::TextureCache::getInstance().removeUnusedTextures();
    engine::Director::getInstance()->purgeCachedData();
}
