// Interface sprites and textures, and the purge of unused cached resources.
#include "core/ResourceManager.h"

#include <algorithm>

#include "core/FileManager.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "java/JniBridge.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

// Serves the interface code with sprites and textures, taken either from plain image files or from
// numbered archives on external storage. One shared instance does the work; the storage root sits
// outside it in a process-wide string that createZipFromSpr reads on each call, so another root
// has to be set before the first archive picture is asked for. The purge empties the engine caches
// first and then runs the registered trims in the order they were added.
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
    for (void (*purge)() : m_vecSpriteDataPurge) purge();
}

void ResourceManager::addSpriteDataPurge(void (*purge)()) {
    // A null or already registered function is ignored, so safeMemory calls each trim once per
    // purge.
    if (purge && std::find(m_vecSpriteDataPurge.begin(), m_vecSpriteDataPurge.end(), purge) == m_vecSpriteDataPurge.end())
        m_vecSpriteDataPurge.push_back(purge);
}

namespace {

std::string& externalStorageRoot() {
    static auto* root = new std::string("/sdcard/"); // lives for the process
    return *root;
}

} // namespace

void ResourceManager::setExternalStorageRoot(const std::string& root) { externalStorageRoot() = root; }

const std::string& ResourceManager::getExternalStorageRoot() { return externalStorageRoot(); }

// Pack numbers count from 0 and archive names from 1: pack 0 with name "a.png" reads the entry
// "Source_1/a.png" of "/sdcard/Source_1.zip" under the default root.
engine::Sprite* ResourceManager::createZipFromSpr(const char* name, SPR_STATE pack, bool jpeg) {
    const int n = static_cast<int>(pack);
    if (!name || n < 0 || n > 2) {
        engine::log("createZipFromSpr: no resource pack %d", n);
        return nullptr;
    }
    const std::string folder = "Source_" + std::to_string(n + 1);
    const std::string archive = getExternalStorageRoot() + folder + ".zip";
    engine::Texture2D* texture = FileManager::getTextureFromZip(folder + "/" + name, archive, true, jpeg);
    m_pLastSprite = texture ? engine::Sprite::createWithTexture(texture) : engine::Sprite::create();
    return m_pLastSprite;
}

std::string ResourceManager::getSDCardPath() {
    std::string path;
    if (!JniBridge::callString("JniSDCardPath", "()Ljava/lang/String;", path)) return std::string();
    return path;
}
