// Sprites and textures for the interface code, and the cache purge that follows every scene change.
#pragma once

namespace engine {
class Sprite;
class Texture2D;
} // namespace engine

class ResourceManager {
public:
    static ResourceManager* getInstance();

    // A new (autoreleased) sprite of an image file; a missing picture gives a sprite that draws nothing.
    engine::Sprite* createSpr(const char* file);
    // The texture of an image file through the engine's texture cache (loaded when not cached).
    engine::Texture2D* createTexture2D(const char* file);
    // Drops what only the caches hold: sprite frames, textures, the director's cached data and the
    // interface animation cache's unused entries. Whatever a live node holds stays.
    void safeMemory();

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

private:
    ResourceManager() = default;
    ~ResourceManager() = default;

    engine::Texture2D* m_pLastTexture = nullptr; // made by createTexture2D; not owned, never read
    engine::Sprite* m_pLastSprite = nullptr;     // made by createSpr; not owned, never read
};
