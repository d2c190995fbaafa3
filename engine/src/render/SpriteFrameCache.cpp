// Named sprite frames shared across the game.
#include "engine/render/SpriteFrameCache.h"

#include "engine/base/Log.h"

namespace engine {

// Keeps sprite frames by name for the whole process, holding one reference to each, so a frame
// outlives its creator until it is replaced, removed or purged as unused.
SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache(); // lives for the process
    return *instance;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    m_frames[name] = RefPtr<SpriteFrame>(frame);
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto found = m_frames.find(name);
    if (found == m_frames.end()) {
        log("SpriteFrameCache: no frame named \"%s\"", name.c_str());
        return nullptr;
    }
    return found->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { m_frames.erase(name); }

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 means the map's own reference is the last one. erase returns the next
        // iterator, since the erased one is no longer valid to advance.
        if (it->second->retainCount() == 1) it = m_frames.erase(it);
        else ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() { m_frames.clear(); }

} // namespace engine
