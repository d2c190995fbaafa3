// The process-wide texture cache: textures by file name or by a given key, purge of unused ones.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Image;

class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture of an image file, loaded on first use. A name asked for before is answered from
    // a memo of names with one lookup, without searching the asset folders again. Null (and a log
    // line) when the file is missing or not a picture; such a name is remembered, and answered
    // with null without a search or a log line, until the search roots change or the cache is
    // purged (removeUnusedTextures, removeAllTextures).
    //
    // The asset pack's pictures (names relative to the search roots) that carry alpha and have at
    // most kMaxPagedSide a side (and a quarter of that squared) are packed into shared pages of
    // kPageSide x kPageSide, so sprites of different pictures batch into one draw; their textures
    // map a picture's pixels to its page's coordinates (Texture2D::texCoordU). Larger pictures,
    // opaque ones, files named by a full path and all pictures under a 16-bit default format get
    // a texture of their own.
    Texture2D* addImage(const std::string& path);
    // The picture's texture kept out of the pages, for nodes that draw it with their own GL calls
    // sampling its whole 0..1 range, or that need its own sampling. Cached apart from addImage's.
    Texture2D* addImageOutsidePages(const std::string& path);
    static constexpr int kPageSide = 2048;
    static constexpr int kMaxPagedSide = 1024;
    // Pages in use (held by the cache or by a member still alive).
    std::size_t getPageCount() const { return m_pages.size(); }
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
    // Every cached texture with its key (memory reports).
    void forEachEntry(const std::function<void(const std::string& key, const Texture2D& texture)>& visit) const;
    // A page as a memory report sees it: its texture, and the places members left, not yet taken.
    struct PageReport {
        const Texture2D* texture;
        std::size_t freePlaces;
        long long freeArea; // pixels of those places
    };
    std::vector<PageReport> describePages() const;
    // Bytes the cached textures take in GL memory.
    std::size_t getTotalBytes() const;

private:
    TextureCache() = default;
    ~TextureCache();
    std::string keyForPath(const std::string& path) const;
    // Empties the memo of names when the search roots changed since it was filled.
    void checkSearchRoots();
    // Drops every memo entry that names the texture (it is leaving the cache or being replaced).
    void forgetTexture(const Texture2D* texture);
    // Empties the memo of names, misses included.
    void forgetNames();
    Texture2D* loadImage(const std::string& path, bool paged);
    // A free place for a w x h picture (plus its padding) in a page, a new page when none has one.
    Texture2D* placeInPage(int width, int height, int& x, int& y);
    // Drops pages no member uses any more.
    void dropEmptyPages();
    // A member is going: its place (padding included) in its page takes the next pictures.
    void freePlace(const Texture2D& member);

    // The page's skyline: left to right, spans of columns and the first free row below each (cells
    // are placed where their bottom ends highest, so a page's members take as few rows as they can,
    // and a page's GL storage as few bytes).
    struct Span {
        int x, width, y;
    };
    struct Place {
        int x, y, width, height; // a free rectangle of a page, in pixels
    };
    struct Page {
        RefPtr<Texture2D> texture; // the page (members hold it too)
        std::vector<Span> skyline;
        std::vector<Place> free;   // places of members that went, for the next pictures
    };
    // Places a cw x ch cell in the page: its top-left corner, or false when it does not fit.
    static bool placeInSkyline(Page& page, int cw, int ch, int& x, int& y);
    // Joins free places that share a whole edge into one.
    static void mergeFreePlaces(Page& page);

    std::map<std::string, RefPtr<Texture2D>> m_textures;  // key -> texture held by the cache
    std::unordered_map<std::string, Texture2D*> m_byName; // name as given -> its texture in m_textures
    std::unordered_map<std::string, std::string> m_missing; // name that gave no texture -> the key it
                                                            // would be cached under
    std::uint64_t m_rootsGeneration = 0;                  // search roots the memo was filled under
    std::vector<Page> m_pages;                            // pages pictures are packed into
};

} // namespace engine
