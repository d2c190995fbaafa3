// The texture cache: one texture per picture, shared by every sprite that shows it.
#include "engine/render/TextureCache.h"

#include <algorithm>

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

Texture2D* TextureCache::addImage(const std::string& path) { return loadImage(path, true); }

Texture2D* TextureCache::addImageOutsidePages(const std::string& path) { return loadImage(path, false); }

namespace {
// Key suffix of a picture's texture of its own, beside its paged one.
const char* const kOutsidePagesKey = " (outside pages)";
} // namespace

Texture2D* TextureCache::loadImage(const std::string& path, bool paged) {
    if (path.empty()) {
        log("TextureCache: empty image name");
        return nullptr;
    }
    checkSearchRoots();
    const std::string name = paged ? path : path + kOutsidePagesKey;
    // Sprites ask for the same few names over and over (every part of an animation, every avatar
    // swap): answer those without touching the file system.
    auto known = m_byName.find(name);
    if (known != m_byName.end()) return known->second;
    auto missed = m_missing.find(name);
    if (missed != m_missing.end()) {
        // Logged when it was first missed. A texture cached under its key since then still answers,
        // as it would have through the search.
        auto found = m_textures.find(missed->second);
        return found == m_textures.end() ? nullptr : found->second.get();
    }
    std::string full = resolveFilePath(path);
    std::string key = full.empty() ? path : full;
    if (!paged) key += kOutsidePagesKey;
    auto found = m_textures.find(key);
    if (found != m_textures.end()) {
        m_byName.emplace(name, found->second.get());
        return found->second.get();
    }
    Image image;
    RefPtr<Texture2D> texture;
    if (image.initWithImageFile(full.empty() ? path : full)) {
        texture = RefPtr<Texture2D>(new Texture2D());
        texture->release(); // the RefPtr holds the only reference
        const int w = image.getWidth(), h = image.getHeight();
        // Only the asset pack's pictures, named relative to the search roots: a file named by its
        // full path (written or fetched at run time, or a tool's) keeps a texture of its own.
        const bool fits = paged && path[0] != '/' && image.hasAlpha() && Texture2D::getDefaultAlphaPixelFormat() == PixelFormat::RGBA8888 &&
                          w <= kMaxPagedSide && h <= kMaxPagedSide &&
                          w * h <= (kMaxPagedSide / 2) * (kMaxPagedSide / 2);
        int x = 0, y = 0;
        Texture2D* page = fits ? placeInPage(w, h, x, y) : nullptr;
        // The decoded pixels move into the texture: a scene's load holds each picture once.
        bool ok = page ? texture->initWithImageInPageTaken(image, page, x, y) : texture->initWithImageTaken(image);
        if (!ok) texture.reset();
    }
    if (!texture) {
        log("TextureCache: no texture for \"%s\"", path.c_str());
        m_missing.emplace(name, std::move(key));
        return nullptr;
    }
    m_textures[key] = texture;
    m_byName.emplace(name, texture.get());
    return texture.get();
}

bool TextureCache::placeInSkyline(Page& page, int cw, int ch, int& x, int& y) {
    int bestTop = kPageSide + 1, bestIndex = -1, bestY = 0;
    for (std::size_t i = 0; i < page.skyline.size(); ++i) {
        const int left = page.skyline[i].x;
        if (left + cw > kPageSide) break;
        // The cell rests on the highest span under its columns.
        int rest = 0;
        for (std::size_t j = i; j < page.skyline.size() && page.skyline[j].x < left + cw; ++j)
            rest = std::max(rest, page.skyline[j].y);
        if (rest + ch <= kPageSide && rest + ch < bestTop) {
            bestTop = rest + ch;
            bestIndex = static_cast<int>(i);
            bestY = rest;
        }
    }
    if (bestIndex < 0) return false;
    x = page.skyline[static_cast<std::size_t>(bestIndex)].x;
    y = bestY;
    // The cell's columns become one span at its bottom; spans it covers shrink or go.
    std::vector<Span> next;
    next.reserve(page.skyline.size() + 2);
    for (const Span& span : page.skyline) {
        const int spanEnd = span.x + span.width;
        if (spanEnd <= x || span.x >= x + cw) {
            next.push_back(span);
            continue;
        }
        if (span.x < x) next.push_back(Span{span.x, x - span.x, span.y});
        if (span.x <= x) next.push_back(Span{x, cw, bestTop});
        if (spanEnd > x + cw) next.push_back(Span{x + cw, spanEnd - (x + cw), span.y});
    }
    // Neighbours at one height are one span.
    page.skyline.clear();
    for (const Span& span : next) {
        if (!page.skyline.empty() && page.skyline.back().y == span.y) page.skyline.back().width += span.width;
        else page.skyline.push_back(span);
    }
    return true;
}

Texture2D* TextureCache::placeInPage(int width, int height, int& x, int& y) {
    const int pad = Texture2D::kPagePadding;
    const int cw = width + 2 * pad, ch = height + 2 * pad;
    // The place a member left that fits it with the least area to spare: scenes load and drop the
    // same pictures over and over, and without this every visit would fill pages anew.
    Page* bestPage = nullptr;
    std::size_t bestPlace = 0;
    for (Page& page : m_pages) {
        for (std::size_t i = 0; i < page.free.size(); ++i) {
            const Place& p = page.free[i];
            if (p.width < cw || p.height < ch) continue;
            const long long area = static_cast<long long>(p.width) * p.height;
            if (!bestPage || area < static_cast<long long>(bestPage->free[bestPlace].width) * bestPage->free[bestPlace].height) {
                bestPage = &page;
                bestPlace = i;
            }
        }
    }
    if (bestPage) {
        const Place p = bestPage->free[bestPlace];
        bestPage->free.erase(bestPage->free.begin() + static_cast<std::ptrdiff_t>(bestPlace));
        // What is left of the place, to the right and below, stays free.
        if (p.width > cw) bestPage->free.push_back(Place{p.x + cw, p.y, p.width - cw, ch});
        if (p.height > ch) bestPage->free.push_back(Place{p.x, p.y + ch, p.width, p.height - ch});
        x = p.x + pad;
        y = p.y + pad;
        return bestPage->texture.get();
    }
    for (Page& page : m_pages) {
        if (!placeInSkyline(page, cw, ch, x, y)) continue;
        x += pad;
        y += pad;
        return page.texture.get();
    }
    Page page;
    page.texture = RefPtr<Texture2D>(new Texture2D());
    page.texture->release();
    if (!page.texture->initPage(kPageSide, kPageSide)) return nullptr;
    page.skyline.push_back(Span{0, kPageSide, 0});
    if (!placeInSkyline(page, cw, ch, x, y)) return nullptr;
    m_pages.push_back(std::move(page));
    x += pad;
    y += pad;
    return m_pages.back().texture.get();
}

void TextureCache::freePlace(const Texture2D& member) {
    const Texture2D* owner = member.getPage();
    if (!owner) return;
    for (Page& page : m_pages) {
        if (page.texture.get() != owner) continue;
        const int pad = Texture2D::kPagePadding;
        page.free.push_back(Place{member.getPageX() - pad, member.getPageY() - pad, member.getPixelsWide() + 2 * pad,
                                  member.getPixelsHigh() + 2 * pad});
        mergeFreePlaces(page);
        return;
    }
}

void TextureCache::mergeFreePlaces(Page& page) {
    // A place is split into the cell taken, the rest of its row and the rest below; once the cell
    // and its neighbours are all free again they join back, so the page can take a picture as
    // large as the one that left. Without this a page's places only ever got smaller, and pictures
    // that fit none of them went below the others: a long run's pages grew to their full height.
    std::vector<Place>& free = page.free;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < free.size() && !merged; ++i) {
            for (std::size_t j = 0; j < free.size() && !merged; ++j) {
                if (i == j) continue;
                Place& a = free[i];
                const Place& b = free[j];
                if (a.y == b.y && a.height == b.height && a.x + a.width == b.x) {
                    a.width += b.width; // side by side
                } else if (a.x == b.x && a.width == b.width && a.y + a.height == b.y) {
                    a.height += b.height; // one above the other
                } else {
                    continue;
                }
                free.erase(free.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
        }
    }
}

void TextureCache::dropEmptyPages() {
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        // Only the cache holds it: every member is gone.
        if (it->texture->retainCount() == 1) it = m_pages.erase(it);
        else ++it;
    }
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
        if (it->second->retainCount() == 1) {
            freePlace(*it->second);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
    dropEmptyPages();
}

void TextureCache::removeAllTextures() {
    forgetNames();
    m_textures.clear();
    // Pages still used by live sprites' textures stay with them; none takes new pictures.
    m_pages.clear();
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

void TextureCache::forEachEntry(const std::function<void(const std::string&, const Texture2D&)>& visit) const {
    for (const auto& entry : m_textures) visit(entry.first, *entry.second);
}

std::vector<TextureCache::PageReport> TextureCache::describePages() const {
    std::vector<PageReport> pages;
    for (const Page& page : m_pages) {
        long long area = 0;
        for (const Place& place : page.free) area += static_cast<long long>(place.width) * place.height;
        pages.push_back(PageReport{page.texture.get(), page.free.size(), area});
    }
    return pages;
}

std::size_t TextureCache::getTotalBytes() const {
    std::size_t total = 0;
    for (const auto& entry : m_textures) total += entry.second->getByteSize();
    return total;
}

} // namespace engine
