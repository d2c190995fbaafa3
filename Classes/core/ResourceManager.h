// Sprites and textures for the interface code, and the cache purge that follows every scene change.
#pragma once

#include <string>
#include <vector>

#include "core/GameTypes.h"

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
    // A trim of an animation cache that safeMemory runs last (the second animation cache adds its
    // own when it is made); added once however often it is asked.
    void addSpriteDataPurge(void (*purge)());

    // A sprite of the picture `name` inside resource pack 0, 1 or 2: the entry "Source_<n>/" + name
    // of the archive "Source_<n>.zip" on external storage, decoded as JPEG when `jpeg` is set, else
    // as PNG. A missing picture gives a sprite that draws nothing; another pack gives null (logged).
    engine::Sprite* createZipFromSpr(const char* name, SPR_STATE pack, bool jpeg);
    // The external-storage path Java's "JniSDCardPath" reports; empty when the request fails.
    std::string getSDCardPath();
    // The folder the archives on external storage are under ("/sdcard/"; tests set their own),
    // ending in "/".
    static void setExternalStorageRoot(const std::string& root);
    static const std::string& getExternalStorageRoot();

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

private:
    ResourceManager() = default;
    ~ResourceManager() = default;

    engine::Texture2D* m_pLastTexture = nullptr; // made by createTexture2D; not owned, never read
    engine::Sprite* m_pLastSprite = nullptr;     // made by createSpr; not owned, never read
    std::vector<void (*)()> m_vecSpriteDataPurge; // animation cache trims, in the order added
};
