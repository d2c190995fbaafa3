// The texture cache: one texture per picture, shared by every sprite that shows it.
#include "engine/render/TextureCache.h"

#include "FileBytes.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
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
    checkSearchRoots();
    // Sprites ask for the same few names over and over (every part of an animation, every avatar
    // swap): answer those without touching the file system.
    auto known = m_byName.find(path);
    if (known != m_byName.end()) return known->second;
    auto missed = m_missing.find(path);
    if (missed != m_missing.end()) {
        // Logged when it was first missed. A texture cached under its key since then still answers,
        // as it would have through the search.
        auto found = m_textures.find(missed->second);
        return found == m_textures.end() ? nullptr : found->second.get();
    }
    std::string full = resolveFilePath(path);
    std::string key = full.empty() ? path : full;
    auto found = m_textures.find(key);
    if (found != m_textures.end()) {
        m_byName.emplace(path, found->second.get());
        return found->second.get();
    }
    Image image;
    RefPtr<Texture2D> texture;
    if (image.initWithImageFile(full.empty() ? path : full)) {
        texture = RefPtr<Texture2D>(new Texture2D());
        texture->release(); // the RefPtr holds the only reference
        if (!texture->initWithImage(&image)) texture.reset();
    }
    if (!texture) {
        log("TextureCache: no texture for \"%s\"", path.c_str());
        m_missing.emplace(path, std::move(key));
        return nullptr;
    }
    m_textures[key] = texture;
    m_byName.emplace(path, texture.get());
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
    RefPtr<Texture2D>& slot = m_textures[key];
    // Names that led to the texture it replaces must find the new one.
    if (slot && slot.get() != texture) forgetTexture(slot.get());
    slot = RefPtr<Texture2D>(texture);
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto found = m_textures.find(key);
    if (found != m_textures.end()) return found->second.get();
    if (m_rootsGeneration == FileUtils::getInstance().getSearchRootsGeneration()) {
        auto known = m_byName.find(key);
        if (known != m_byName.end()) return known->second;
    }
    found = m_textures.find(keyForPath(key));
    return found == m_textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    forgetTexture(texture);
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture) it = m_textures.erase(it);
        else ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto found = m_textures.find(key);
    if (found == m_textures.end()) found = m_textures.find(keyForPath(key));
    if (found == m_textures.end()) return;
    forgetTexture(found->second.get());
    m_textures.erase(found);
}

void TextureCache::removeUnusedTextures() {
    forgetNames();
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // The cache's own reference is the only one left: no sprite or frame uses it.
        if (it->second->retainCount() == 1) it = m_textures.erase(it);
        else ++it;
    }
}

void TextureCache::removeAllTextures() {
    forgetNames();
    m_textures.clear();
}

void TextureCache::checkSearchRoots() {
    std::uint64_t generation = FileUtils::getInstance().getSearchRootsGeneration();
    if (generation == m_rootsGeneration) return;
    // A name may now resolve under another root, and a missing picture may now be found.
    forgetNames();
    m_rootsGeneration = generation;
}

void TextureCache::forgetTexture(const Texture2D* texture) {
    for (auto it = m_byName.begin(); it != m_byName.end();) {
        if (it->second == texture) it = m_byName.erase(it);
        else ++it;
    }
}

void TextureCache::forgetNames() {
    m_byName.clear();
    m_missing.clear();
}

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
