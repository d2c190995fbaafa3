// The texture cache: one texture per picture, shared by every sprite that shows it.
#include "engine/render/TextureCache.h"

#include "FileBytes.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache(); // lives for the process
    return *instance;
}

TextureCache::~TextureCache() = default;

std::string TextureCache::keyForPath(const std::string& path) const {
    std::string full = resolveFilePath(path);
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log("TextureCache: empty image name");
        return nullptr;
    }
    std::string key = keyForPath(path);
    auto found = m_textures.find(key);
    if (found != m_textures.end()) return found->second.get();
    Image image;
    if (!image.initWithImageFile(path)) {
        log("TextureCache: no texture for \"%s\"", path.c_str());
        return nullptr;
    }
    RefPtr<Texture2D> texture(new Texture2D());
    texture->release(); // the RefPtr holds the only reference
    if (!texture->initWithImage(&image)) return nullptr;
    m_textures[key] = texture;
    return texture.get();
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    if (key.empty()) {
        log("TextureCache: empty key for an image");
        return nullptr;
    }
    auto found = m_textures.find(key);
    if (found != m_textures.end()) return found->second.get();
    if (!image || image->isEmpty()) {
        log("TextureCache: no picture for \"%s\"", key.c_str());
        return nullptr;
    }
    RefPtr<Texture2D> texture(new Texture2D());
    texture->release();
    if (!texture->initWithImage(image)) return nullptr;
    m_textures[key] = texture;
    return texture.get();
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture || key.empty()) return;
    m_textures[key] = RefPtr<Texture2D>(texture);
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto found = m_textures.find(key);
    if (found == m_textures.end()) found = m_textures.find(keyForPath(key));
    return found == m_textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture) it = m_textures.erase(it);
        else ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (m_textures.erase(key) == 0) m_textures.erase(keyForPath(key));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // The cache's own reference is the only one left: no sprite or frame uses it.
        if (it->second->retainCount() == 1) it = m_textures.erase(it);
        else ++it;
    }
}

void TextureCache::removeAllTextures() { m_textures.clear(); }

void TextureCache::reloadAllTextures() {
    for (auto& entry : m_textures) {
        if (!entry.second->reload()) log("TextureCache: \"%s\" could not be reloaded", entry.first.c_str());
    }
}

std::size_t TextureCache::getTotalBytes() const {
    std::size_t total = 0;
    for (const auto& entry : m_textures) total += entry.second->getByteSize();
    return total;
}

} // namespace engine
