// Counting the live textures by owner for the host's memory reports.
#include "app/HostCensus.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "Manager/STSpriteData.h"
#include "Manager/SpriteManager.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {

// Joins three views of texture memory into a report: the texture cache's entries, the animation
// files' holdings and the list of live textures. take() gathers them into one Census whose maps
// are keyed by texture address, and summary() and details() walk the live list and look each
// texture up in those maps. The pointers are plain and keep nothing alive, so a Census has to be
// used up before a texture in it can be freed. Each report takes its own snapshot.
struct Census {
    std::map<const engine::Texture2D*, std::string> cacheKey;            // texture -> its cache key
    std::map<const engine::Texture2D*, std::vector<std::string>> heldBy; // texture -> animation files
    std::vector<const engine::Texture2D*> live;
    std::vector<engine::TextureCache::PageReport> pages;
    std::size_t animationFiles = 0;
    std::size_t builtFrames = 0;
};

Census take() {
    Census census;
    engine::TextureCache::getInstance().forEachEntry(
        [&](const std::string& key, const engine::Texture2D& texture) { census.cacheKey[&texture] = key; });
    SpriteManager::forEachCached([&](const std::string& name, STSpriteData* data) {
        // Counted before the null check, so a cached name without data still counts as an
        // animation file but adds no frames or textures.
        ++census.animationFiles;
        if (!data) return;
        census.builtFrames += data->getBuiltFrameCount();
        // A texture shared by several animation files collects a name from each, while
        // heldBy.size() still counts it once.
        for (const engine::Texture2D* texture : data->heldTextures()) census.heldBy[texture].push_back(name);
    });
    engine::Texture2D::forEachLive([&](const engine::Texture2D& texture) { census.live.push_back(&texture); });
    census.pages = engine::TextureCache::getInstance().describePages();
    return census;
}

// Gives 0 for a texture that has no GL storage of its own, so a sum over the live list counts
// storage at the texture that holds it.
std::size_t glBytes(const engine::Texture2D& texture) {
    return texture.holdsOwnGLStorage() ? texture.getByteSize() : 0;
}

// The first matching test wins, so the order is part of the meaning: a page is "page" even when it
// is in the cache, and a cached texture is "cached-own" or "cached-member" even when animation
// files hold it too.
const char* ownerOf(const Census& census, const engine::Texture2D& texture) {
    if (texture.isPage()) return "page";
    if (census.cacheKey.count(&texture)) return texture.getPage() ? "cached-member" : "cached-own";
    if (census.heldBy.count(&texture)) return texture.getPage() ? "animation-member" : "animation-own";
    if (texture.hasPixelMaker()) return "label";
    if (texture.isRenderTarget()) return "target";
    return texture.getPage() ? "other-member" : "other";
}

// Rounds up to whole kB: 0 bytes give 0, 1 byte gives 1, 1024 give 1 and 1025 give 2. Each figure
// is rounded by itself, so printed parts can add up to more than the printed total.
std::string kb(std::size_t bytes) { return std::to_string((bytes + 1023) / 1024); }

} // namespace

std::string HostCensus::summary() {
    const Census census = take();
    std::size_t total = 0, pageBytes = 0, ownBytes = 0, labelBytes = 0, targetBytes = 0, otherBytes = 0;
    std::size_t cached = 0, members = 0, labels = 0, targets = 0, others = 0, outsideCache = 0;
    for (const engine::Texture2D* texture : census.live) {
        const std::size_t bytes = glBytes(*texture);
        // Every texture's bytes go to the total and to exactly one of the page, own, label, target
        // and other sums, so those five add up to the total before rounding. A new branch must
        // keep this.
        total += bytes;
        const bool inCache = census.cacheKey.count(texture) != 0;
        // Counted ahead of the owner branches, so a held texture outside the cache is included
        // here whichever branch takes its bytes.
        if (!inCache && census.heldBy.count(texture)) ++outsideCache;
        if (texture->isPage()) {
            pageBytes += bytes;
        } else if (inCache) {
            ++cached;
            if (texture->getPage()) ++members;
            ownBytes += bytes;
        } else if (texture->hasPixelMaker()) {
            ++labels;
            labelBytes += bytes;
        } else if (texture->isRenderTarget()) {
            ++targets;
            targetBytes += bytes;
        } else if (!census.heldBy.count(texture)) {
            ++others;
            otherBytes += bytes;
        } else {
            // Held by an animation file but not in the cache: the bytes join "own" while the
            // cached count stays put, so "own" can exceed what the cached textures hold.
            ownBytes += bytes;
        }
    }
    std::string pages;
    for (const auto& page : census.pages) {
        if (!pages.empty()) pages += ", ";
        // Two pages might read "300/512 free 2, 100/256": rows used over storage rows, with free
        // places shown when there are some.
        pages += std::to_string(page.texture->getPageRowsUsed()) + "/" + std::to_string(page.texture->getPageStorageRows());
        if (page.freePlaces > 0) pages += " free " + std::to_string(page.freePlaces);
    }
    char line[1024];
    // snprintf stops at the buffer's size and still ends the string, so a very long page list
    // shortens the line instead of overrunning it. The temporary strings behind c_str() live until
    // this call ends.
    std::snprintf(line, sizeof line,
                  "textures %zu gl %s kB | pages %zu (rows %s) %s kB | cached %zu own %s kB members %zu | "
                  "animation files %zu frames %zu held %zu (outside the cache %zu) | labels %zu %s kB | "
                  "targets %zu %s kB | other %zu %s kB",
                  census.live.size(), kb(total).c_str(), census.pages.size(), pages.c_str(), kb(pageBytes).c_str(), cached,
                  kb(ownBytes).c_str(), members, census.animationFiles, census.builtFrames, census.heldBy.size(),
                  outsideCache, labels, kb(labelBytes).c_str(), targets, kb(targetBytes).c_str(), others,
                  kb(otherBytes).c_str());
    return line;
}

std::string HostCensus::details() {
    const Census census = take();
    std::vector<std::string> lines;
    for (const engine::Texture2D* texture : census.live) {
        std::string line = ownerOf(census, *texture);
        line += " " + kb(glBytes(*texture)) + " kB refs " + std::to_string(texture->retainCount()) + " ";
        // The name falls back in steps: the cache key, then the texture's own path, then its pixel
        // size, such as "256x128".
        auto key = census.cacheKey.find(texture);
        if (key != census.cacheKey.end()) line += key->second;
        else if (!texture->getPath().empty()) line += texture->getPath();
        else line += std::to_string(texture->getPixelsWide()) + "x" + std::to_string(texture->getPixelsHigh());
        if (texture->isPage()) {
            line += " rows " + std::to_string(texture->getPageRowsUsed()) + "/" + std::to_string(texture->getPageStorageRows());
        }
        auto held = census.heldBy.find(texture);
        if (held != census.heldBy.end()) {
            line += " held by";
            for (const std::string& name : held->second) line += " " + name;
        }
        lines.push_back(std::move(line));
    }
    // Lines compare as text. The owner word comes first and so groups them, but sizes within a
    // group are not in numeric order: "page 1024 kB" sorts before "page 64 kB". The summary is put
    // in front afterwards, so it stays the first line.
    std::sort(lines.begin(), lines.end());
    std::string text = summary() + "\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}
