// The process-wide cache of named sprite frames, with the purge of frames nothing else holds.
#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Stores (retains) a frame under a name, replacing what was there.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame under the name, or null (with a log line).
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames that only the cache holds (a frame a sprite displays stays).
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    std::size_t getFrameCount() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;

    std::map<std::string, RefPtr<SpriteFrame>> m_frames; // name -> frame held by the cache
};

} // namespace engine
