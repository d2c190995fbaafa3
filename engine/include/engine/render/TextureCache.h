// The process-wide texture cache: textures by file name or by a given key, purge of unused ones.
#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Image;

class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture of an image file, loaded on first use. Null (and a log line) when the file is
    // missing or not a picture; nothing is cached then.
    Texture2D* addImage(const std::string& path);
    // A texture made from a decoded image, cached under `key`; an existing entry under the key
    // is returned as it is.
    Texture2D* addImage(const Image* image, const std::string& key);
    // Caches a texture the caller made (retained) under `key`, replacing what was there.
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* textureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures that nothing but the cache holds; a texture a live sprite holds stays.
    void removeUnusedTextures();
    void removeAllTextures();
    // Uploads every cached texture again (after the context was re-created).
    void reloadAllTextures();

    std::size_t getTextureCount() const { return m_textures.size(); }
    // Bytes the cached textures take in GL memory.
    std::size_t getTotalBytes() const;

private:
    TextureCache() = default;
    ~TextureCache();
    std::string keyForPath(const std::string& path) const;

    std::map<std::string, RefPtr<Texture2D>> m_textures; // key -> texture held by the cache
};

} // namespace engine
